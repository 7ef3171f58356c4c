// Where a frame lands once kept inside the screen's available area, and centred on
// a window or a screen: plain rectangles, worked out by hand. The windows that use
// these are checked in their own tests.

#include "Placement.h"

#include <QtTest>

namespace {

// 800 × 600 with a 32-pixel panel along the top.
const QRect Zone(0, 32, 800, 568);

} // namespace

class Tst_Placement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dans_la_zone_data();
    void dans_la_zone();
    void centre_sur_data();
    void centre_sur();
};

void Tst_Placement::dans_la_zone_data()
{
    QTest::addColumn<QRect>("cadre");
    QTest::addColumn<QRect>("attendu");

    QTest::newRow("already inside: stays put") << QRect(100, 100, 300, 200) << QRect(100, 100, 300, 200);
    // The area spans x 0 to 800 and y 32 to 600, ends excluded; a frame that fills it exactly must
    // not count as beyond an edge.
    QTest::newRow("touching every edge: stays put") << Zone << Zone;
    QTest::newRow("beyond the right edge: moved left")
        << QRect(600, 100, 300, 200) << QRect(500, 100, 300, 200);
    QTest::newRow("beyond the bottom edge: moved up")
        << QRect(100, 500, 300, 200) << QRect(100, 400, 300, 200);
    QTest::newRow("left of the screen: moved right") << QRect(-50, 100, 300, 200) << QRect(0, 100, 300, 200);
    QTest::newRow("under the top panel: moved down") << QRect(100, 0, 300, 200) << QRect(100, 32, 300, 200);
    // Each axis moves by its own excess: 700 + 300 is 200 past 800, giving x 500, and 550 + 200 is
    // 150 past 600, giving y 400.
    QTest::newRow("out by a corner: moved both ways")
        << QRect(700, 550, 300, 200) << QRect(500, 400, 300, 200);
    // Bringing the right edge in would put x at 800 - 1000 = -200; the left edge wins, so the
    // excess stays on the right.
    QTest::newRow("wider than the area: its left edge on the area's")
        << QRect(300, 100, 1000, 200) << QRect(0, 100, 1000, 200);
    QTest::newRow("larger than the area: its title bar stays in reach")
        << QRect(-20, -20, 1000, 700) << QRect(0, 32, 1000, 700);
    QTest::newRow("never resized") << QRect(790, 590, 30, 40) << QRect(770, 560, 30, 40);
}

void Tst_Placement::dans_la_zone()
{
    QFETCH(QRect, cadre);
    QFETCH(QRect, attendu);
    QCOMPARE(Placement::Dans_Zone(cadre, Zone), attendu);
}

void Tst_Placement::centre_sur_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::addColumn<QRect>("sur"); // the window (or area) to centre on
    QTest::addColumn<QRect>("attendu");

    QTest::newRow("a box on a window in the middle")
        << QSize(200, 100) << QRect(200, 200, 400, 232) << QRect(300, 266, 200, 100);
    // center() rounds to a whole pixel, here (399, 315). Of the 342 columns 170 lie before that
    // point, and of the 532 rows 265, hence (229, 50).
    QTest::newRow("a window on the area's own centre")
        << QSize(342, 532) << Zone << QRect(229, 50, 342, 532);
    QTest::newRow("a box on a window against the right edge: kept inside")
        << QSize(300, 100) << QRect(620, 200, 180, 200) << QRect(500, 250, 300, 100);
    // The window's centre is (399, 39), so the box would start at y = 39 - 49 = -10; only y is
    // corrected, to 32.
    QTest::newRow("a box on a window half under the top panel: kept below it")
        << QSize(300, 100) << QRect(250, 0, 300, 80) << QRect(250, 32, 300, 100);
    // Centred, the top would be at 315 - 349 = -34; it is brought to 32 and the bottom runs past
    // the area.
    QTest::newRow("a window taller than the area: its top on the area's")
        << QSize(342, 700) << Zone << QRect(229, 32, 342, 700);
}

void Tst_Placement::centre_sur()
{
    QFETCH(QSize, taille);
    QFETCH(QRect, sur);
    QFETCH(QRect, attendu);
    QCOMPARE(Placement::Centre_Sur(taille, sur.center(), Zone), attendu);
}

// Only rectangle arithmetic runs here, so no application object is created.
QTEST_APPLESS_MAIN(Tst_Placement)
#include "tst_placement.moc"

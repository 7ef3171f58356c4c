// The receiver's bars repaint only around the thumb when a frame moves them: what is on
// screen afterwards must still be exactly the bar drawn afresh, and a bar that paints
// every pixel itself must leave its parent unpainted, while one that does not must not.

#include "Barre_Trame.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// Counts the paint events a widget receives.
class Compteur_Peintures : public QObject
{
public:
    explicit Compteur_Peintures(QWidget &cible) { cible.installEventFilter(this); }
    int nombre = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++nombre;
        return false;
    }
};

} // namespace

class Tst_Barre_Trame : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ecran_egal_au_dessin_data();
    void ecran_egal_au_dessin();
    void defilement_qui_suit_la_fin();
    void parent_epargne_data();
    void parent_epargne();

private:
    // What the screen holds of the bar, against the window drawn afresh there.
    static bool Ecran_Egal_Au_Dessin(QWidget &fenetre, QScrollBar &barre);
};

void Tst_Barre_Trame::initTestCase()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
}

bool Tst_Barre_Trame::Ecran_Egal_Au_Dessin(QWidget &fenetre, QScrollBar &barre)
{
    const QPoint coin = barre.mapTo(&fenetre, QPoint(0, 0));
    const QImage ecran = fenetre.screen()
                             ->grabWindow(fenetre.winId(), coin.x(), coin.y(), barre.width(), barre.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage dessin =
        fenetre.grab(QRect(coin, barre.size())).toImage().convertToFormat(QImage::Format_RGB32);
    return !ecran.isNull() && ecran == dessin;
}

void Tst_Barre_Trame::ecran_egal_au_dessin_data()
{
    QTest::addColumn<QList<int>>("valeurs");
    QTest::newRow("one step right") << QList<int>{100, 101};
    QTest::newRow("far right then far left") << QList<int>{20, 230, 5};
    QTest::newRow("to each end and back") << QList<int>{128, 0, 128, 255, 128};
    QTest::newRow("many small moves") << QList<int>{60, 62, 64, 63, 61, 90, 91, 40};
}

void Tst_Barre_Trame::ecran_egal_au_dessin()
{
    QFETCH(QList<int>, valeurs);
    QWidget fenetre;
    fenetre.resize(340, 60);
    auto *barre = new Barre_Trame(&fenetre);
    barre->setGeometry(16, 20, 305, 17);
    barre->setRange(0, 255);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    for (const int valeur : valeurs) {
        barre->setValue(valeur);
        QTRY_VERIFY2(Ecran_Egal_Au_Dessin(fenetre, *barre), qPrintable(QStringLiteral("at %1").arg(valeur)));
    }
}

// The reception area's bar: its range grows at each read and its value follows the end;
// the user may scroll back, and a cleared area empties the range.
void Tst_Barre_Trame::defilement_qui_suit_la_fin()
{
    QWidget fenetre;
    fenetre.resize(60, 200);
    auto *barre = new Barre_Trame(Qt::Vertical, &fenetre);
    barre->setGeometry(20, 16, 17, 153);
    barre->setRange(0, 0);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    const QList<std::pair<int, int>> etapes{{3, 3},   {8, 8}, {40, 40}, {41, 41},   {41, 20},  {60, 20},
                                            {60, 60}, {0, 0}, {12, 12}, {400, 400}, {401, 401}};
    for (const auto &[maximum, valeur] : etapes) {
        barre->setMaximum(maximum);
        barre->setValue(valeur);
        QTRY_VERIFY2(Ecran_Egal_Au_Dessin(fenetre, *barre),
                     qPrintable(QStringLiteral("at %1 of %2").arg(valeur).arg(maximum)));
    }
}

void Tst_Barre_Trame::parent_epargne_data()
{
    QTest::addColumn<QString>("feuille_de_style");
    QTest::addColumn<bool>("parent_peint");
    QTest::newRow("style that paints the whole bar") << QString() << false;
    QTest::newRow("bar with a see-through background")
        << QStringLiteral("QScrollBar { background: transparent; }") << true;
}

void Tst_Barre_Trame::parent_epargne()
{
    QFETCH(QString, feuille_de_style);
    QFETCH(bool, parent_peint);
    QWidget fenetre;
    fenetre.resize(340, 60);
    auto *barre = new Barre_Trame(&fenetre);
    barre->setStyleSheet(feuille_de_style);
    barre->setGeometry(16, 20, 305, 17);
    barre->setRange(0, 255);
    barre->setValue(10);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    QTRY_VERIFY(Ecran_Egal_Au_Dessin(fenetre, *barre));

    Compteur_Peintures peintures_fenetre(fenetre), peintures_barre(*barre);
    barre->setValue(200);
    QTRY_VERIFY(peintures_barre.nombre > 0);
    QTRY_VERIFY(Ecran_Egal_Au_Dessin(fenetre, *barre));
    QCOMPARE(peintures_fenetre.nombre > 0, parent_peint);
}

QTEST_MAIN(Tst_Barre_Trame)
#include "tst_barre_trame.moc"

// The help window's faces: MS Sans Serif where the system has it, otherwise
// Liberation Sans (Arial's widths), never the system's wider default sans face,
// which would push the help file's lines past the box (tst_aide checks they fit).

#include "Frm_Aide.h"

#include <QtTest>
#include <QtWidgets>

class Tst_Police_Aide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faces_data();
    void faces();
};

void Tst_Police_Aide::faces_data()
{
    QTest::addColumn<QString>("objet"); // empty: the window itself
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("gras");
    QTest::newRow("the window's face") << "" << 9.75 << false;
    QTest::newRow("the text box's face") << "Text1" << 12.0 << true;
}

void Tst_Police_Aide::faces()
{
    QFETCH(QString, objet);
    QFETCH(qreal, points);
    QFETCH(bool, gras);

    Frm_Aide aide;
    QWidget *w = objet.isEmpty() ? static_cast<QWidget *>(&aide) : aide.findChild<QWidget *>(objet);
    QVERIFY(w);
    const QFontInfo face(w->font());
    const QStringList installees = QFontDatabase::families();
    const QString attendue = installees.contains(QStringLiteral("MS Sans Serif"))
                                 ? QStringLiteral("MS Sans Serif")
                             : installees.contains(QStringLiteral("Microsoft Sans Serif"))
                                 ? QStringLiteral("Microsoft Sans Serif")
                                 : QStringLiteral("Liberation Sans");
    QVERIFY2(installees.contains(attendue), "fonts-liberation2 is not installed");
    QCOMPARE(face.family(), attendue);
    QCOMPARE(w->font().pointSizeF(), points);
    QCOMPARE(face.bold(), gras);
}

QTEST_MAIN(Tst_Police_Aide)
#include "tst_police_aide.moc"

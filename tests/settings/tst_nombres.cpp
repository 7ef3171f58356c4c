/*
 * Checks four functions of Nombres against tables of cases: reading a number from text, two
 * roundings to 16 bits, and the text shown for an integer. Each _data method fills rows that the
 * method of the same base name fetches by column name, so the names and types on both sides must
 * agree. The locale test has no table: it changes the process-wide locales, calls the same
 * functions and sets the locales back.
 */
#include "Nombres.h"

#include <QtTest>

#include <limits>

#include <clocale>

class Tst_Nombres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_nombre_data();
    void lecture_nombre();
    void lecture_nombre_sous_locale_francaise();
    void arrondis_data();
    void arrondis();
    void forme_affichage_data();
    void forme_affichage();
};

void Tst_Nombres::lecture_nombre_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<double>("attendu");

    QTest::newRow("plain digits") << "12" << 12.0;
    QTest::newRow("blank before") << " 12" << 12.0;
    QTest::newRow("many blanks before") << "    7" << 7.0;
    QTest::newRow("letters after") << "12abc" << 12.0;
    QTest::newRow("letters only") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blanks only") << "   " << 0.0;
    QTest::newRow("negative") << "-3" << -3.0;
    QTest::newRow("explicit plus") << "+4" << 4.0;
    QTest::newRow("sign alone") << "-" << 0.0;
    QTest::newRow("decimal point") << "2.5" << 2.5;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("second point ends the number") << "1.2.3" << 1.2;
    QTest::newRow("comma is not a decimal mark") << "2,5" << 2.0;
    QTest::newRow("blank inside ends the number") << "1 2" << 1.0;
    QTest::newRow("huge stays a number") << "99999999" << 99999999.0;
    // The text is 1 followed by 309 zeros, or 1e309, while the largest double is about 1.8e308.
    QTest::newRow("past the largest double is infinite, not 0")
        << QString(u'1' + QString(309, u'0')) << std::numeric_limits<double>::infinity();
    QTest::newRow("negative past the largest double")
        << QString(QStringLiteral("-9") + QString(400, u'9')) << -std::numeric_limits<double>::infinity();
}

void Tst_Nombres::lecture_nombre()
{
    QFETCH(QString, texte);
    QFETCH(double, attendu);
    QCOMPARE(Nombres::Lecture_Nombre(texte), attendu);
}

void Tst_Nombres::lecture_nombre_sous_locale_francaise()
{
    // A French desktop writes 2,5; the stored and typed texts still use a point.
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    // Two locales are switched because they are separate: QLocale's default guides Qt's own
    // conversions, setlocale those of the C library. A reading that followed either one could stop
    // at the point and give 2 for 2.5.
    std::setlocale(LC_ALL, "fr_FR.UTF-8");
    QCOMPARE(Nombres::Lecture_Nombre(u"2.5"), 2.5);
    QCOMPARE(Nombres::Forme_Affichage(-1234), QStringLiteral("-1234"));
    // Both locales belong to the process, so they are put back for the tests that run next.
    std::setlocale(LC_ALL, "C");
    QLocale::setDefault(QLocale::c());
}

void Tst_Nombres::arrondis_data()
{
    QTest::addColumn<double>("valeur");
    QTest::addColumn<int>("pair");      // half to even; 99999 means "does not fit"
    QTest::addColumn<int>("inferieur"); // floor; 99999 means "does not fit"

    QTest::newRow("2.5") << 2.5 << 2 << 2;
    QTest::newRow("3.5") << 3.5 << 4 << 3;
    QTest::newRow("-2.5") << -2.5 << -2 << -3;
    QTest::newRow("2.7") << 2.7 << 3 << 2;
    // The nearest whole number to -0.4 is 0, but the floor goes down to -1.
    QTest::newRow("-0.4") << -0.4 << 0 << -1;
    QTest::newRow("largest 16-bit") << 32767.0 << 32767 << 32767;
    QTest::newRow("smallest 16-bit") << -32768.0 << -32768 << -32768;
    QTest::newRow("one past the largest") << 32768.0 << 99999 << 99999;
    // The two roundings part at the edge: the tie 32767.5 goes to the even 32768, which does not
    // fit, while the floor 32767 does. The next row mirrors it: -32768.5 ties to the even -32768,
    // but its floor is -32769.
    QTest::newRow("rounds up past the largest") << 32767.5 << 99999 << 32767;
    QTest::newRow("floors below the smallest") << -32768.5 << -32768 << 99999;
}

void Tst_Nombres::arrondis()
{
    QFETCH(double, valeur);
    QFETCH(int, pair);
    QFETCH(int, inferieur);
    // 99999 lies outside the 16-bit range, so it can stand for an empty result without hiding a
    // real one.
    const auto attendu = [](int v) {
        return v == 99999 ? std::optional<qint16>() : std::optional<qint16>(qint16(v));
    };
    QCOMPARE(Nombres::Arrondi_Pair_16(valeur), attendu(pair));
    QCOMPARE(Nombres::Arrondi_Inferieur_16(valeur), attendu(inferieur));
}

void Tst_Nombres::forme_affichage_data()
{
    QTest::addColumn<qint64>("nombre");
    QTest::addColumn<QString>("attendu");
    // A number that is not negative gets a blank where the minus sign would stand.
    QTest::newRow("zero") << qint64(0) << " 0";
    QTest::newRow("positive") << qint64(5) << " 5";
    QTest::newRow("negative") << qint64(-3) << "-3";
}

void Tst_Nombres::forme_affichage()
{
    QFETCH(qint64, nombre);
    QFETCH(QString, attendu);
    QCOMPARE(Nombres::Forme_Affichage(nombre), attendu);
}

QTEST_APPLESS_MAIN(Tst_Nombres)
#include "tst_nombres.moc"

// What is known of each series read in the text lines: last value and unit, least,
// greatest and mean, count and time of the last value, over reads cut anywhere and
// mixed with frames; the reset; each series' rate and freshness.

#include "Valeurs_Texte.h"

#include <QtTest>

namespace {

struct Morceau
{
    QByteArray octets;
    qint64 instant;               // of its first byte; each next byte one ms later
    QList<qsizetype> trames = {}; // where frames begin in it
};

void Envoyer(Valeurs_Texte &valeurs, const Morceau &morceau)
{
    valeurs.Ajouter(morceau.octets, morceau.trames,
                    [&morceau](qsizetype position) { return morceau.instant + position; });
}

// "nom: derniere unite [min..max] moyenne ×nombre @instant" for each series.
QStringList Decrire(const Valeurs_Texte &valeurs)
{
    QStringList textes;
    for (const Valeurs_Texte::Serie &s : valeurs.Series()) {
        textes << QStringLiteral("%1: %2%3 [%4..%5] %6 ×%7 @%8")
                      .arg(s.nom)
                      .arg(s.derniere)
                      .arg(s.unite.isEmpty() ? QString() : u' ' + s.unite)
                      .arg(s.minimum)
                      .arg(s.maximum)
                      .arg(s.Moyenne())
                      .arg(s.nombre)
                      .arg(s.instant);
    }
    return textes;
}

const QByteArray Trame = QByteArray::fromHex("FF000340");

} // namespace

Q_DECLARE_METATYPE(QList<Morceau>)

class Tst_Valeurs_Texte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comptes_data();
    void comptes();
    void remise_a_zero();
    void fraicheur_data();
    void fraicheur();
};

void Tst_Valeurs_Texte::comptes_data()
{
    QTest::addColumn<QList<Morceau>>("morceaux");
    QTest::addColumn<QStringList>("series");

    QTest::newRow("two series on each line, counted over three lines")
        << QList<Morceau>{{"dist:40,batt:7.4V\r\n", 1000},
                          {"dist:44,batt:7.2V\r\n", 2000},
                          {"dist:42,batt:7.3V\r\n", 3000}}
        << QStringList{"dist: 42 [40..44] 42 ×3 @3000", "batt: 7.3 V [7.2..7.4] 7.3 ×3 @3000"};
    QTest::newRow("the unit is the last value's")
        << QList<Morceau>{{"t=12ms\n", 1000}, {"t=3\n", 2000}} << QStringList{"t: 3 [3..12] 7.5 ×2 @2000"};
    QTest::newRow("a line cut between two reads is dated by its first byte")
        << QList<Morceau>{{"x:1\nx:", 1000}, {"2\n", 5000}} << QStringList{"x: 2 [1..2] 1.5 ×2 @1004"};
    QTest::newRow("frames sent with println between the lines give nothing")
        << QList<Morceau>{{Trame + "\r\nv:5\r\n" + Trame + "\r\n", 1000, {0, 11}},
                          {Trame + "\r\n", 2000, {0}}}
        << QStringList{"v: 5 [5..5] 5 ×1 @1006"};
    QTest::newRow("plain text and a malformed line count nothing")
        << QList<Morceau>{{"a:1\nDémarrage du robot v1.2\na:\x01zz\n", 1000}, {"a:-3\n", 2000}}
        << QStringList{"a: -3 [-3..1] -1 ×2 @2000"};
}

void Tst_Valeurs_Texte::comptes()
{
    QFETCH(QList<Morceau>, morceaux);
    QFETCH(QStringList, series);

    Valeurs_Texte valeurs;
    for (const Morceau &morceau : morceaux)
        Envoyer(valeurs, morceau);
    QCOMPARE(Decrire(valeurs), series);
}

// The counts start again; the series stay, in their order, and their first value after
// the reset is their least and greatest.
void Tst_Valeurs_Texte::remise_a_zero()
{
    Valeurs_Texte valeurs;
    Envoyer(valeurs, {"a:100,b:-100\n", 1000});
    Envoyer(valeurs, {"b:-50\n", 1100});
    const quint64 avant = valeurs.Generation();
    valeurs.Remettre_A_Zero(1500);
    QVERIFY(valeurs.Generation() != avant);
    QCOMPARE(Decrire(valeurs), (QStringList{"a: 0 [0..0] 0 ×0 @-1", "b: 0 [0..0] 0 ×0 @-1"}));
    QVERIFY(!valeurs.Etat(0, 1600).depuis_ms);
    Envoyer(valeurs, {"b:5\n", 2000});
    Envoyer(valeurs, {"b:7\n", 2100});
    QCOMPARE(Decrire(valeurs), (QStringList{"a: 0 [0..0] 0 ×0 @-1", "b: 7 [5..7] 6 ×2 @2100"}));
    // Its rhythm starts again too: one gap since the reset is too few to judge it by.
    QVERIFY(!valeurs.Etat(1, 9000).periode_ms);
}

void Tst_Valeurs_Texte::fraicheur_data()
{
    QTest::addColumn<int>("lignes");
    QTest::addColumn<int>("lignes_par_lecture");
    QTest::addColumn<qint64>("apres_ms"); // after the last line
    QTest::addColumn<double>("valeurs_s");
    QTest::addColumn<qint64>("periode_ms");
    QTest::addColumn<bool>("figee");

    // A line every 100 ms from t = 10 s on.
    QTest::newRow("a line every 100 ms, just read") << 200 << 1 << qint64(0) << 10.0 << qint64(100) << false;
    QTest::newRow("silent for three periods: not yet stale")
        << 200 << 1 << qint64(300) << 10.0 << qint64(100) << false;
    QTest::newRow("silent for over three periods: stale")
        << 200 << 1 << qint64(301) << 10.0 << qint64(100) << true;
    QTest::newRow("silent for a minute: no rate left")
        << 200 << 1 << qint64(60000) << 0.0 << qint64(100) << true;
    QTest::newRow("three lines a read: the gap between reads is the period")
        << 201 << 3 << qint64(0) << 10.0 << qint64(300) << false;
}

void Tst_Valeurs_Texte::fraicheur()
{
    QFETCH(int, lignes);
    QFETCH(int, lignes_par_lecture);
    QFETCH(qint64, apres_ms);
    QFETCH(double, valeurs_s);
    QFETCH(qint64, periode_ms);
    QFETCH(bool, figee);

    Valeurs_Texte valeurs(0);
    qint64 instant = 10000;
    for (int i = 0; i < lignes; i += lignes_par_lecture) {
        QByteArray octets;
        for (int k = 0; k < lignes_par_lecture; ++k)
            octets += "d:" + QByteArray::number(i + k) + '\n';
        // Every line of a read came with the read's first chunk.
        valeurs.Ajouter(octets, {}, [instant](qsizetype) { return instant; });
        instant += 100 * lignes_par_lecture;
    }
    const qint64 derniere = instant - 100 * lignes_par_lecture;
    const Valeurs_Texte::Fraicheur etat = valeurs.Etat(0, derniere + apres_ms);
    QCOMPARE(etat.depuis_ms, std::optional<qint64>(apres_ms));
    QCOMPARE(etat.periode_ms, std::optional<qint64>(periode_ms));
    QCOMPARE(etat.figee, figee);
    QVERIFY2(qAbs(etat.valeurs_s - valeurs_s) < 0.51, qPrintable(QString::number(etat.valeurs_s)));
}

QTEST_GUILESS_MAIN(Tst_Valeurs_Texte)
#include "tst_valeurs_texte.moc"

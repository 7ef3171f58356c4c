// When each block reached the reception area: the block that holds a character, the time
// since the block before, the French sentence of the tooltip, and blocks forgotten with
// their text.

#include "Arrivees_Blocs.h"
#include "Contenu_Zone.h"
#include "Decodeur.h"

#include <QDateTime>
#include <QtTest>

namespace {

// 15:04:05.223 local time, plus `ms`.
qint64 Heure(qint64 ms)
{
    return QDateTime(QDate(2026, 12, 26), QTime(15, 4, 5, 223)).toMSecsSinceEpoch() + ms;
}

// Three blocks: 4 bytes at 0, 2 bytes at 12, 1 byte at 18.
Arrivees_Blocs Trois_Blocs(qint64 troisieme = 12'400)
{
    Arrivees_Blocs blocs;
    blocs.Ajouter(0, Heure(0), 4);
    blocs.Ajouter(12, Heure(103), 2);
    blocs.Ajouter(18, Heure(troisieme), 1);
    return blocs;
}

} // namespace

class Tst_Arrivees_Blocs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bloc_sous_un_caractere_data();
    void bloc_sous_un_caractere();
    void oublies_avec_leur_texte();
    void borne_avec_la_zone();
};

void Tst_Arrivees_Blocs::bloc_sous_un_caractere_data()
{
    QTest::addColumn<qint64>("troisieme"); // when the third block came, after the first
    QTest::addColumn<qint64>("position");
    QTest::addColumn<QString>("bulle"); // empty: no block

    const QString premier =
        QStringLiteral("Bloc de 4 octets reçu à 15:04:05.223, le premier depuis que la zone a été vidée");
    const QString deuxieme =
        QStringLiteral("Bloc de 2 octets reçu à 15:04:05.326, 103 ms après le précédent");
    QTest::newRow("before any block") << qint64(12'400) << qint64(-1) << QString();
    QTest::newRow("first character") << qint64(12'400) << qint64(0) << premier;
    QTest::newRow("last character of the first block") << qint64(12'400) << qint64(11) << premier;
    QTest::newRow("first character of the second") << qint64(12'400) << qint64(12) << deuxieme;
    QTest::newRow("gap in seconds, a decimal comma")
        << qint64(12'400) << qint64(18)
        << QStringLiteral("Bloc d'un octet reçu à 15:04:17.623, 12,3 s après le précédent");
    QTest::newRow("gap in minutes")
        << qint64(200'103) << qint64(19)
        << QStringLiteral("Bloc d'un octet reçu à 15:07:25.326, 3 min 20 s après le précédent");
    QTest::newRow("just under ten seconds")
        << qint64(10'102) << qint64(18)
        << QStringLiteral("Bloc d'un octet reçu à 15:04:15.325, 9999 ms après le précédent");
}

void Tst_Arrivees_Blocs::bloc_sous_un_caractere()
{
    QFETCH(qint64, troisieme);
    QFETCH(qint64, position);
    QFETCH(QString, bulle);

    const Arrivees_Blocs blocs = Trois_Blocs(troisieme);
    const std::optional<Arrivees_Blocs::Arrivee> arrivee = blocs.A(position);
    QCOMPARE(arrivee ? Arrivees_Blocs::Decrire(*arrivee) : QString(), bulle);
}

// The block that still holds the first character kept stays, with its gap; a clear makes
// the next block the first again.
void Tst_Arrivees_Blocs::oublies_avec_leur_texte()
{
    Arrivees_Blocs blocs = Trois_Blocs();
    blocs.Oublier_Avant(13);
    QCOMPARE(blocs.Nombre(), 2);
    QVERIFY(!blocs.A(5));
    QCOMPARE(blocs.A(13)->ecart, 103);
    blocs.Oublier_Avant(1'000);
    QCOMPARE(blocs.Nombre(), 1); // the last block holds everything after it
    QCOMPARE(blocs.A(1'000)->debut, 18);

    blocs.Vider();
    QVERIFY(!blocs.A(0));
    blocs.Ajouter(0, Heure(20'000), 3);
    QCOMPARE(blocs.A(0)->ecart, -1);
}

// Fed as the area is, far past its bound: the blocks kept stay as few as the text kept
// needs, and the first character shown is always told of.
void Tst_Arrivees_Blocs::borne_avec_la_zone()
{
    Contenu_Zone contenu(300);
    const QString bloc = Decodeur::Format_Hexa(QByteArray(10, '\x41')); // 30 characters
    for (int i = 0; i < 10'000; ++i)
        if (contenu.Recevoir(bloc, Heure(100 * i)))
            contenu.Montrer(bloc);
    QVERIFY2(contenu.Arrivees().Nombre() <= 2 * 300 / bloc.size() + 1,
             qPrintable(QString::number(contenu.Arrivees().Nombre())));
    QVERIFY(contenu.Arrivee(0).startsWith(QStringLiteral("Bloc de 10 octets reçu à ")));
    QVERIFY(contenu.Arrivee(0).endsWith(QStringLiteral(", 100 ms après le précédent")));
    QCOMPARE(contenu.Arrivee(contenu.Lignes().Longueur()), QString());

    contenu.Vider();
    QVERIFY(contenu.Recevoir(bloc, Heure(0)));
    contenu.Montrer(bloc);
    QVERIFY(contenu.Arrivee(0).endsWith(QStringLiteral("le premier depuis que la zone a été vidée")));
}

QTEST_APPLESS_MAIN(Tst_Arrivees_Blocs)
#include "tst_arrivees_blocs.moc"

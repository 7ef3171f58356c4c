// How healthy the line is, counted from values: what became of the frames of scripted
// blocks (read by the real scans, as the receive cycle reads them), in all and per bar,
// the rates over their windows, a bar going stale, and the reset.
#include "Sante_Liaison.h"

#include <QtTest>

using Decodeur::Regle_Decodage;
using Comptes = Sante_Liaison::Trames_Comptees;

namespace {

// What the receive cycle does with one block: the counts see it, then the scan the rule
// names reads it, and the counts see its frames.
class Cycle
{
public:
    explicit Cycle(Sante_Liaison &sante, Regle_Decodage regle = Regle_Decodage::Blocs)
        : m_sante(sante)
        , m_regle(regle)
    {
    }

    void Lire(const QByteArray &bloc, Sante_Liaison::Instant instant)
    {
        m_sante.Bloc(bloc, instant, m_regle);
        QList<Decodeur::Trame_Vue> vues;
        const auto noter = [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); };
        const auto barre = [](int, int) {};
        if (m_regle == Regle_Decodage::Blocs) {
            QByteArray tampon = bloc;
            Decodeur::Decoder_Trames(tampon, barre, noter);
        } else {
            Decodeur::Decoder_Flux(m_flux, bloc, barre, noter);
        }
        m_sante.Trames(vues, instant);
    }

private:
    Sante_Liaison &m_sante;
    Regle_Decodage m_regle;
    Decodeur::Etat_Flux m_flux;
};

QList<qint64> En_Liste(const Comptes &c)
{
    QList<qint64> liste;
    for (qint64 Comptes::*champ : Sante_Liaison::Champs_Trames)
        liste << c.*champ;
    return liste;
}

} // namespace

class Tst_Sante_Liaison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sort_des_trames_data();
    void sort_des_trames();
    void debits();
    void barre_figee();
    void remise_a_zero();
};

void Tst_Sante_Liaison::sort_des_trames_data()
{
    QTest::addColumn<Regle_Decodage>("regle");
    QTest::addColumn<QList<QByteArray>>("blocs");
    // vues, appliquées, suivies, précédées, index 7, coupées
    QTest::addColumn<QList<qint64>>("toutes");
    QTest::addColumn<QList<qint64>>("vues_par_barre");
    QTest::addColumn<qint64>("hors_trames");

    const auto h = [](const char *hexa) { return QByteArray::fromHex(hexa); };
    const Regle_Decodage blocs = Regle_Decodage::Blocs;
    QTest::newRow("a frame alone acts") << blocs << QList{h("FF000340")} << QList<qint64>{1, 1, 0, 0, 0, 0}
                                        << QList<qint64>{0, 0, 0, 1, 0, 0, 0, 0} << qint64(0);
    QTest::newRow("a frame followed by another")
        << blocs << QList{h("FF000280FF000340")} << QList<qint64>{2, 1, 1, 0, 0, 0}
        << QList<qint64>{0, 0, 1, 1, 0, 0, 0, 0} << qint64(0);
    QTest::newRow("a frame after a text byte")
        << blocs << QList{h("41FF000280")} << QList<qint64>{1, 0, 0, 1, 0, 0}
        << QList<qint64>{0, 0, 1, 0, 0, 0, 0, 0} << qint64(1);
    QTest::newRow("a frame for bar 7 alone")
        << blocs << QList{h("FF000710")} << QList<qint64>{1, 0, 0, 0, 1, 0}
        << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 1} << qint64(0);
    QTest::newRow("a frame split across two blocks")
        << blocs << QList{h("FF0005"), h("10")} << QList<qint64>{1, 0, 0, 0, 0, 1}
        << QList<qint64>{0, 0, 0, 0, 0, 1, 0, 0} << qint64(0);
    QTest::newRow("text, a split frame, then a frame after it")
        << blocs << QList{h("4142FF00"), h("0340FF000105")} << QList<qint64>{2, 0, 0, 1, 0, 1}
        << QList<qint64>{0, 1, 0, 1, 0, 0, 0, 0} << qint64(2);
    QTest::newRow("a frame whose value is a marker is no split start")
        << blocs << QList{h("FF0003FF"), h("000210")} << QList<qint64>{1, 1, 0, 0, 0, 0}
        << QList<qint64>{0, 0, 0, 1, 0, 0, 0, 0} << qint64(3);
    QTest::newRow("a marker and a wrong second byte are noise")
        << blocs << QList{h("FF01"), h("0340")} << QList<qint64>{0, 0, 0, 0, 0, 0}
        << QList<qint64>{0, 0, 0, 0, 0, 0, 0, 0} << qint64(4);
    QTest::newRow("the continuous scan completes a split frame itself")
        << Regle_Decodage::Continu << QList{h("41FF0003"), h("40FF000710")}
        << QList<qint64>{2, 1, 0, 0, 1, 0} << QList<qint64>{0, 0, 0, 1, 0, 0, 0, 1} << qint64(1);
}

void Tst_Sante_Liaison::sort_des_trames()
{
    QFETCH(Regle_Decodage, regle);
    QFETCH(QList<QByteArray>, blocs);
    QFETCH(QList<qint64>, toutes);
    QFETCH(QList<qint64>, vues_par_barre);
    QFETCH(qint64, hors_trames);

    Sante_Liaison sante;
    Cycle cycle(sante, regle);
    qint64 octets = 0;
    for (int i = 0; i < blocs.size(); ++i) {
        cycle.Lire(blocs[i], 100 * (i + 1));
        octets += blocs[i].size();
    }
    QCOMPARE(En_Liste(sante.Toutes_Trames()), toutes);
    QList<qint64> vues;
    Comptes somme;
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre) {
        const Comptes &c = sante.Trames_Barre(barre);
        vues << c.vues;
        QCOMPARE(c.vues, c.appliquees + c.suivies + c.precedees + c.hors_portee + c.coupees);
    }
    QCOMPARE(vues, vues_par_barre);
    QCOMPARE(sante.Octets_Hors_Trames(), hors_trames);
    QCOMPARE(sante.Octets(), octets);
    QCOMPARE(sante.Blocs(), qint64(blocs.size()));
}

// 64 bytes every 100 ms for 10 s, then silence: the short window empties within a
// second, the long one over ten; a fresh count is never divided by less than a second.
void Tst_Sante_Liaison::debits()
{
    Sante_Liaison sante(0);
    const QByteArray bloc(64, 'a');
    for (qint64 t = 0; t <= 300; t += 100)
        sante.Bloc(bloc, t, Regle_Decodage::Blocs);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Courte_Ms, 300).octets_s, 256.0);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, 300).blocs_s, 4.0);

    for (qint64 t = 400; t <= 10'000; t += 100)
        sante.Bloc(bloc, t, Regle_Decodage::Blocs);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Courte_Ms, 10'000).octets_s, 640.0);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Courte_Ms, 10'000).blocs_s, 10.0);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, 10'000).octets_s, 640.0);
    QCOMPARE(sante.Plus_Grand_Bloc(), qint64(64));

    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Courte_Ms, 12'500).octets_s, 0.0);
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, 12'500).blocs_s, 7.5);
    QCOMPARE(sante.Depuis_Dernier_Octet(12'500), std::optional<qint64>(2500));
}

// A bar fed every 200 ms is stale once 600 ms pass without a frame; one fed twice is not
// judged; one never set says so.
void Tst_Sante_Liaison::barre_figee()
{
    Sante_Liaison sante(0);
    Cycle cycle(sante);
    for (int i = 0; i < 5; ++i)
        cycle.Lire(QByteArray::fromHex("FF0002") + char(10 * i), 200 * i);
    // One late frame does not change its usual period.
    cycle.Lire(QByteArray::fromHex("FF000263"), 2000);

    Sante_Liaison::Etat_Barre etat = sante.Barre(2, 2600);
    QCOMPARE(etat.valeur, std::optional<int>(0x63));
    QCOMPARE(etat.periode_ms, std::optional<qint64>(200));
    QVERIFY(!etat.figee);
    etat = sante.Barre(2, 2601);
    QVERIFY(etat.figee);
    QCOMPARE(etat.depuis_ms, std::optional<qint64>(601));
    QCOMPARE(etat.trames_s, 6.0 / 2.601);

    // Two frames, one gap: too little to know its rhythm, so it is never called stale.
    cycle.Lire(QByteArray::fromHex("FF000101"), 0);
    cycle.Lire(QByteArray::fromHex("FF000102"), 100);
    const Sante_Liaison::Etat_Barre deux = sante.Barre(1, 60'000);
    QVERIFY(deux.valeur && !deux.periode_ms && !deux.figee);

    const Sante_Liaison::Etat_Barre jamais = sante.Barre(5, 2601);
    QVERIFY(!jamais.valeur && !jamais.depuis_ms && !jamais.figee);
    QCOMPARE(jamais.trames_s, 0.0);
}

// Every count goes back to zero; the bars keep what they show and how fresh it is.
void Tst_Sante_Liaison::remise_a_zero()
{
    Sante_Liaison sante(0);
    Cycle cycle(sante);
    cycle.Lire(QByteArray::fromHex("FF000340"), 100);
    cycle.Lire(QByteArray::fromHex("FF000340"), 200);
    cycle.Lire(QByteArray::fromHex("FF000341"), 300);
    cycle.Lire(QByteArray::fromHex("FF00"), 500); // a frame begun, dropped by the reset

    const Compteurs_Noyau::Compteurs depart{1, 2, 3, 4, 5};
    sante.Remettre_A_Zero(1000, depart);
    QCOMPARE(sante.Octets(), qint64(0));
    QCOMPARE(sante.Blocs(), qint64(0));
    QCOMPARE(sante.Plus_Grand_Bloc(), qint64(0));
    QCOMPARE(En_Liste(sante.Toutes_Trames()), QList<qint64>(6, 0));
    QCOMPARE(sante.Octets_Hors_Trames(), qint64(0));
    QCOMPARE(sante.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, 1000).octets_s, 0.0);
    QCOMPARE(sante.Compteurs_Depart(), std::optional(depart));
    const Sante_Liaison::Etat_Barre barre = sante.Barre(3, 1000);
    QCOMPARE(barre.valeur, std::optional<int>(0x41));
    QCOMPARE(barre.depuis_ms, std::optional<qint64>(700));
    QVERIFY(barre.figee);
    QCOMPARE(barre.trames_s, 0.0);
    QCOMPARE(sante.Depuis_Dernier_Octet(1000), std::optional<qint64>(500));

    cycle.Lire(QByteArray::fromHex("0340"), 1100);
    QCOMPARE(sante.Toutes_Trames().coupees, qint64(0));
    QCOMPARE(sante.Octets_Hors_Trames(), qint64(2));
}

QTEST_APPLESS_MAIN(Tst_Sante_Liaison)
#include "tst_sante_liaison.moc"

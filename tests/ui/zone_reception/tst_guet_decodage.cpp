// When the scan by blocks lets none of many frames act: how many frames, over how long,
// which frames count, what withdraws the offer, and the sentence that says why.
#include "Guet_Decodage.h"

#include <QtTest>

using Decodeur::Regle_Decodage;
using Decodeur::Sort_Trame;

namespace {

// One read a period, each with its frames, all of one fate and bar.
struct Lectures
{
    int nombre;
    int trames_par_lecture;
    qint64 periode_ms;
    Sort_Trame sort;
    int index = 3;
    Regle_Decodage regle = Regle_Decodage::Blocs;
};

void Lire(Guet_Decodage &guet, const Lectures &l, qint64 &instant)
{
    for (int n = 0; n < l.nombre; ++n, instant += l.periode_ms) {
        QList<Decodeur::Trame_Vue> trames;
        for (int t = 0; t < l.trames_par_lecture; ++t)
            trames.append({6 * t, l.index, 64, l.sort, l.regle});
        guet.Lecture(l.regle, trames, instant, instant + 100);
    }
}

} // namespace

Q_DECLARE_METATYPE(QList<Lectures>)

class Tst_Guet_Decodage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void proposition_data();
    void proposition();
    void texte();
};

void Tst_Guet_Decodage::proposition_data()
{
    QTest::addColumn<QList<Lectures>>("lectures");
    QTest::addColumn<qint64>("vues"); // -1: no offer

    const Sort_Trame suivie = Sort_Trame::Suivie_D_Octets;
    QTest::newRow("println frames for 5 s are offered the continuous scan")
        << QList<Lectures>{{51, 2, 100, suivie}} << qint64(102);
    QTest::newRow("many frames, but not yet for 5 s") << QList<Lectures>{{45, 4, 100, suivie}} << qint64(-1);
    QTest::newRow("5 s, but fewer than 20 frames") << QList<Lectures>{{19, 1, 300, suivie}} << qint64(-1);
    QTest::newRow("a frame that acts withdraws the offer and starts the count again")
        << QList<Lectures>{{51, 2, 100, suivie}, {1, 1, 100, Sort_Trame::Appliquee}, {40, 2, 100, suivie}}
        << qint64(-1);
    QTest::newRow("the count goes on after a frame acted")
        << QList<Lectures>{{20, 2, 100, suivie}, {1, 1, 100, Sort_Trame::Appliquee}, {51, 1, 100, suivie}}
        << qint64(51);
    QTest::newRow("never under the continuous scan")
        << QList<Lectures>{{51, 2, 100, suivie, 3, Regle_Decodage::Continu}} << qint64(-1);
    QTest::newRow("frames for bar 7 act under no rule: no offer")
        << QList<Lectures>{{51, 2, 100, Sort_Trame::Barre_Hors_Portee, 7}} << qint64(-1);
    QTest::newRow("reads without frames between do not break the count")
        << QList<Lectures>{{10, 2, 100, suivie}, {20, 0, 100, suivie}, {21, 1, 100, suivie}} << qint64(41);
}

void Tst_Guet_Decodage::proposition()
{
    QFETCH(QList<Lectures>, lectures);
    QFETCH(qint64, vues);

    Guet_Decodage guet;
    qint64 instant = 1'000'000;
    for (const Lectures &l : lectures)
        Lire(guet, l, instant);
    const auto offre = guet.Proposition();
    QCOMPARE(offre ? offre->vues : -1, vues);
    if (offre)
        QVERIFY(offre->duree_ms >= Guet_Decodage::Duree_Min_Ms);
}

// The sentence names the count, the time and why the frames did not act; the reason is
// that of most of them.
void Tst_Guet_Decodage::texte()
{
    Guet_Decodage guet;
    qint64 instant = 0;
    Lire(guet, {51, 2, 100, Sort_Trame::Suivie_D_Octets}, instant);
    QCOMPARE(Guet_Decodage::Texte(*guet.Proposition()),
             QStringLiteral("102 trames vues en 5 s sans déplacer de barre, suivies d'autres octets dans le "
                            "même bloc : le robot les envoie peut-être avec println."));
    Lire(guet, {60, 2, 100, Sort_Trame::Precedee_D_Octets}, instant);
    QVERIFY(Guet_Decodage::Texte(*guet.Proposition()).contains(QStringLiteral("précédées d'autres octets")));
    guet.Oublier();
    QVERIFY(!guet.Proposition());
}

QTEST_APPLESS_MAIN(Tst_Guet_Decodage)
#include "tst_guet_decodage.moc"

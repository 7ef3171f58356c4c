// The continuous scan, on streams cut into read blocks by hand, beside what the scan by
// blocks makes of the same blocks; then on many random streams cut at random places,
// against a literal reading of the whole stream at once.

#include "Decodeur.h"
#include "Decodeur_Reference.h"

#include <QRandomGenerator>
#include <QtTest>

using Decodeur_Reference::Appels;
using Sort = Decodeur::Sort_Trame;

// A frame read by the continuous scan: the block it was reported with, its marker's
// position there (negative when it began in earlier blocks), and what it did.
struct Vue_Flux
{
    // Counted from 0 over the whole list, empty blocks included: in the row with empty blocks the
    // frame completes in block 3.
    int bloc;
    qsizetype position;
    int index;
    int valeur;
    Sort sort;
    friend bool operator==(const Vue_Flux &, const Vue_Flux &) = default;
};
using Vues_Flux = QList<Vue_Flux>;
using Blocs = QList<QByteArray>;

namespace {

QByteArray Octets(const char *hexa)
{
    return QByteArray::fromHex(hexa);
}

struct Resultat
{
    Appels appels;
    Vues_Flux vues;
    QByteArray reste;
};

// Feeds the blocks in order to one scan state. Bar moves and frame views are gathered separately,
// since a frame may be viewed without moving a bar.
Resultat Decoder_En_Continu(const Blocs &blocs)
{
    Resultat resultat;
    // Must stay outside the loop: a new state for each block would lose the bytes carried over.
    Decodeur::Etat_Flux etat;
    for (int b = 0; b < blocs.size(); ++b) {
        Decodeur::Decoder_Flux(
            etat, blocs.at(b),
            [&resultat](int index, int valeur) {
                resultat.appels.append({index, valeur});
            },
            [&resultat, b](const Decodeur::Trame_Vue &v) {
                // A failed QCOMPARE returns from this lambda only: the test is marked as failed,
                // but the view is not appended and the scan goes on.
                QCOMPARE(v.regle, Decodeur::Regle_Decodage::Continu);
                resultat.vues.append({b, v.position, v.index, v.valeur, v.sort});
            });
    }
    resultat.reste = etat.Reste();
    return resultat;
}

// As the receive cycle has always done: each block read replaces the buffer, and is
// scanned alone.
Appels Decoder_Par_Blocs(const Blocs &blocs)
{
    Appels appels;
    for (const QByteArray &bloc : blocs) {
        QByteArray Tampon = bloc;
        Decodeur::Decoder_Trames(Tampon, [&appels](int index, int valeur) {
            appels.append({index, valeur});
        });
    }
    return appels;
}

} // namespace

Q_DECLARE_METATYPE(Vues_Flux)
Q_DECLARE_METATYPE(Blocs)

namespace QTest {
// QCOMPARE picks up this specialisation to print both lists when they differ. It has to stand
// before the comparisons that use it.
template <>
char *toString(const Vues_Flux &vues)
{
    QStringList morceaux;
    for (const Vue_Flux &v : vues)
        morceaux << QStringLiteral("bloc %1 @%2 barre %3 <- %4 (%5)")
                        .arg(v.bloc)
                        .arg(v.position)
                        .arg(v.index)
                        .arg(v.valeur)
                        .arg(int(v.sort));
    // QTest frees the returned text with delete[], so it must be a heap copy; qstrdup makes one.
    return qstrdup(qPrintable(morceaux.join(QStringLiteral(", "))));
}
} // namespace QTest

class Tst_Decodeur_Flux : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest runs a slot named with _data before the test of that name. Both tests share the same
    // rows and each fetches only the columns it checks.
    void Flux_En_Continu_data() { Table_Flux(); }
    void Flux_En_Continu();
    void Flux_Par_Blocs_data() { Table_Flux(); }
    void Flux_Par_Blocs();
    void Sans_Recepteur_Ni_Observateur();
    void Coupures_Au_Hasard();

private:
    // One table of streams for both rules.
    static void Table_Flux();
};

void Tst_Decodeur_Flux::Table_Flux()
{
    QTest::addColumn<Blocs>("blocs");
    QTest::addColumn<Appels>("continu");   // the bars the continuous scan moves
    QTest::addColumn<Vues_Flux>("vues");   // and the frames it reports
    QTest::addColumn<QByteArray>("reste"); // what it carries after the last block
    // In this column a block moves a bar only when its length is a multiple of four and its last
    // four bytes are a frame; earlier frames in the block do not act. So 12 bytes holding three
    // frames give only the third, and 6 bytes holding one frame give none.
    QTest::addColumn<Appels>("par_blocs"); // the bars the scan by blocks moves

    const QByteArray rien;
    QTest::newRow("lone frame") << Blocs{Octets("FF 00 03 40")} << Appels{{3, 64}}
                                << Vues_Flux{{0, 0, 3, 64, Sort::Appliquee}} << rien << Appels{{3, 64}};
    QTest::newRow("frame followed by CR LF")
        << Blocs{Octets("FF 00 03 40 0D 0A")} << Appels{{3, 64}} << Vues_Flux{{0, 0, 3, 64, Sort::Appliquee}}
        << rien << Appels{};
    QTest::newRow("frames each followed by CR LF, one block")
        << Blocs{Octets("FF 00 01 10 0D 0A FF 00 02 20 0D 0A FF 00 01 30 0D 0A")}
        << Appels{{1, 16}, {2, 32}, {1, 48}}
        << Vues_Flux{{0, 0, 1, 16, Sort::Appliquee},
                     {0, 6, 2, 32, Sort::Appliquee},
                     {0, 12, 1, 48, Sort::Appliquee}}
        << rien << Appels{};
    QTest::newRow("text then a frame")
        << Blocs{QByteArray("pret\r\n") + Octets("FF 00 05 C8")} << Appels{{5, 200}}
        << Vues_Flux{{0, 6, 5, 200, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("frames back to back in one block")
        << Blocs{Octets("FF 00 01 01 FF 00 02 02 FF 00 03 03")} << Appels{{1, 1}, {2, 2}, {3, 3}}
        << Vues_Flux{{0, 0, 1, 1, Sort::Appliquee},
                     {0, 4, 2, 2, Sort::Appliquee},
                     {0, 8, 3, 3, Sort::Appliquee}}
        << rien << Appels{{3, 3}};
    QTest::newRow("the same bar twice keeps both values in order")
        << Blocs{Octets("FF 00 04 0A FF 00 04 0B")} << Appels{{4, 10}, {4, 11}}
        << Vues_Flux{{0, 0, 4, 10, Sort::Appliquee}, {0, 4, 4, 11, Sort::Appliquee}} << rien
        << Appels{{4, 11}};
    // The marker is the last byte of block 0, one before the start of block 1, hence position -1.
    QTest::newRow("frame split after its marker")
        << Blocs{Octets("41 FF"), Octets("00 02 80 42")} << Appels{{2, 128}}
        << Vues_Flux{{1, -1, 2, 128, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("frame split after three bytes")
        << Blocs{Octets("FF 00 03"), Octets("40")} << Appels{{3, 64}}
        << Vues_Flux{{1, -3, 3, 64, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("frame split over three blocks")
        << Blocs{Octets("FF"), Octets("00"), Octets("06 07")} << Appels{{6, 7}}
        << Vues_Flux{{2, -2, 6, 7, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("split frame then a whole one in the same block")
        << Blocs{Octets("0D 0A FF 00"), Octets("01 10 0D 0A FF 00 02 20 0D 0A")} << Appels{{1, 16}, {2, 32}}
        << Vues_Flux{{1, -2, 1, 16, Sort::Appliquee}, {1, 4, 2, 32, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("end of a stream waiting for the rest of a frame")
        << Blocs{Octets("FF 00 01 10 FF 00")} << Appels{{1, 16}} << Vues_Flux{{0, 0, 1, 16, Sort::Appliquee}}
        << Octets("FF 00") << Appels{};
    QTest::newRow("0xFF as the value byte")
        << Blocs{Octets("FF 00 00 FF FF 00 01 FF")} << Appels{{0, 255}, {1, 255}}
        << Vues_Flux{{0, 0, 0, 255, Sort::Appliquee}, {0, 4, 1, 255, Sort::Appliquee}} << rien
        << Appels{{1, 255}};
    // The FF at offset 3 is used up as the value 255. Read again as a marker, it would give a
    // second frame, bar 2 to 16.
    QTest::newRow("a marker taken as a value is not a marker again")
        << Blocs{Octets("FF 00 03 FF 00 02 10")} << Appels{{3, 255}}
        << Vues_Flux{{0, 0, 3, 255, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("0xFF as the value byte at the end of a block")
        << Blocs{Octets("FF 00 03"), Octets("FF"), Octets("FF 00 04 05")} << Appels{{3, 255}, {4, 5}}
        << Vues_Flux{{1, -3, 3, 255, Sort::Appliquee}, {2, 0, 4, 5, Sort::Appliquee}} << rien
        << Appels{{4, 5}};
    QTest::newRow("two markers, the second starts the frame")
        << Blocs{Octets("FF FF 00 02 80")} << Appels{{2, 128}} << Vues_Flux{{0, 1, 2, 128, Sort::Appliquee}}
        << rien << Appels{};
    // The carried FF 00 needs an index next but gets FF. The start is given up, and that same FF
    // must still be tried as a marker, at 0.
    QTest::newRow("a false start at the end of a block does not hide the frame after it")
        << Blocs{Octets("FF 00"), Octets("FF 00 02 80")} << Appels{{2, 128}}
        << Vues_Flux{{1, 0, 2, 128, Sort::Appliquee}} << rien << Appels{{2, 128}};
    // Of the three bytes FF FF 00 only the last two can start a frame, so the position in block 1
    // is -2 and not -3.
    QTest::newRow("a marker inside a carried start begins the frame")
        << Blocs{Octets("FF FF 00"), Octets("03 40")} << Appels{{3, 64}}
        << Vues_Flux{{1, -2, 3, 64, Sort::Appliquee}} << rien << Appels{};
    // Index 7 still takes up its four bytes, so the next frame is at 4, but the receiver is not
    // called for it.
    QTest::newRow("index 7 is seen and does not act")
        << Blocs{Octets("FF 00 07 10 FF 00 03 40")} << Appels{{3, 64}}
        << Vues_Flux{{0, 0, 7, 16, Sort::Barre_Hors_Portee}, {0, 4, 3, 64, Sort::Appliquee}} << rien
        << Appels{{3, 64}};
    QTest::newRow("index 7 split across blocks")
        << Blocs{Octets("FF 00 07"), Octets("10")} << Appels{}
        << Vues_Flux{{1, -3, 7, 16, Sort::Barre_Hors_Portee}} << rien << Appels{};
    // With 08 refused as an index, the FF at 3 is a marker, not a value. Skipping four bytes here
    // would miss bar 1.
    QTest::newRow("index 8 is no frame, what follows it is read")
        << Blocs{Octets("FF 00 08 FF 00 01 02")} << Appels{{1, 2}}
        << Vues_Flux{{0, 3, 1, 2, Sort::Appliquee}} << rien << Appels{};
    QTest::newRow("second byte not zero")
        << Blocs{Octets("FF 01 03 40")} << Appels{} << Vues_Flux{} << rien << Appels{};
    // Compare with FF 00 at the end of a stream, which is carried: here 09 already rules a frame
    // out, so the remainder is empty.
    QTest::newRow("a start that cannot become a frame is not carried")
        << Blocs{Octets("41 FF 00 09")} << Appels{} << Vues_Flux{} << rien << Appels{};
    QTest::newRow("empty blocks change nothing")
        << Blocs{QByteArray(), Octets("FF 00"), QByteArray(), Octets("05 06")} << Appels{{5, 6}}
        << Vues_Flux{{3, -2, 5, 6, Sort::Appliquee}} << rien << Appels{};
}

void Tst_Decodeur_Flux::Flux_En_Continu()
{
    QFETCH(Blocs, blocs);
    QFETCH(Appels, continu);
    QFETCH(Vues_Flux, vues);
    QFETCH(QByteArray, reste);

    const Resultat resultat = Decoder_En_Continu(blocs);
    QCOMPARE(resultat.appels, continu);
    QCOMPARE(resultat.vues, vues);
    QCOMPARE(resultat.reste, reste);
}

void Tst_Decodeur_Flux::Flux_Par_Blocs()
{
    // The default rule is untouched by the continuous one beside it.
    QFETCH(Blocs, blocs);
    QFETCH(Appels, par_blocs);

    QCOMPARE(Decoder_Par_Blocs(blocs), par_blocs);
}

void Tst_Decodeur_Flux::Sans_Recepteur_Ni_Observateur()
{
    Decodeur::Etat_Flux etat;
    Decodeur::Decoder_Flux(etat, Octets("FF 00 03 40 FF 00"), {});
    QCOMPARE(etat.Reste(), Octets("FF 00"));
    int appels = 0;
    // 01 02 completes the carried FF 00. One call, not two, shows that the frame read without a
    // receiver is not kept and delivered later.
    Decodeur::Decoder_Flux(etat, Octets("01 02"), [&appels](int, int) { ++appels; });
    QCOMPARE(appels, 1);
    QCOMPARE(etat.longueur, 0);
}

void Tst_Decodeur_Flux::Coupures_Au_Hasard()
{
    // However a stream is cut into blocks, the continuous scan moves the bars as a
    // literal reading of the whole stream does.
    QRandomGenerator alea(20261226);
    // Bytes are weighted toward those a frame is made of: 35% FF, 25% 00, 25% from 0 to 8, 15%
    // anything. The 8 lies just past the last index of a frame, so refused starts come up too.
    const auto octet = [&alea]() -> char {
        const int tirage = int(alea.bounded(100));
        if (tirage < 35)
            return '\xFF';
        if (tirage < 60)
            return '\x00';
        if (tirage < 85)
            return char(alea.bounded(9));
        return char(alea.bounded(256));
    };
    int appels_total = 0;
    for (int essai = 0; essai < 20000; ++essai) {
        QByteArray flux;
        const int longueur = int(alea.bounded(60));
        while (flux.size() < longueur)
            flux.append(alea.bounded(3) == 0 ? Octets("FF 00") + char(alea.bounded(8)) + octet()
                                             : QByteArray(1, octet()));
        Blocs blocs;
        // Sizes run from 0 to 6, so empty blocks occur and a frame may be spread over several
        // blocks. The minimum keeps the last block within the stream; an empty stream gives no
        // block.
        for (qsizetype debut = 0; debut < flux.size();) {
            const qsizetype taille = std::min<qsizetype>(alea.bounded(7), flux.size() - debut);
            blocs.append(flux.mid(debut, taille));
            debut += taille;
        }
        const Appels attendus = Decodeur_Reference::Decoder_Flux(flux);
        const Resultat coupe = Decoder_En_Continu(blocs);
        // The uncut stream is checked as well, so the reference has to agree with both ways of
        // feeding the scan.
        if (coupe.appels != attendus || Decoder_En_Continu({flux}).appels != attendus)
            QFAIL(qPrintable(QStringLiteral("stream %1 cut in %2 blocks: %3 bar moves, expected %4")
                                 .arg(QString::fromLatin1(flux.toHex(' ')))
                                 .arg(blocs.size())
                                 .arg(coupe.appels.size())
                                 .arg(attendus.size())));
        appels_total += int(attendus.size());
    }
    // Guards against a run that proves nothing: if the streams held hardly any frames, empty lists
    // would compare equal. 20000 streams must give more than 10000 moves.
    QVERIFY2(appels_total > 10000, qPrintable(QString::number(appels_total)));
}

// No application object is created. The .moc include is needed because the Q_OBJECT class is
// defined in a .cpp file.
QTEST_APPLESS_MAIN(Tst_Decodeur_Flux)
#include "tst_decodeur_flux.moc"

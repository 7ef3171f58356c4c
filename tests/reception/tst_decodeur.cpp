// The hexadecimal dump and the frame scan, on hand-picked chunks and against a
// slow, literal rendering of the scan on many random chunks.

#include "Decodeur.h"
#include "Decodeur_Reference.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <clocale>
#include <cstdio>
#include <string>

using Decodeur_Reference::Appel;
using Decodeur_Reference::Appels;
using Sort = Decodeur::Sort_Trame;
using Decodeur_Reference::Vue;
using Decodeur_Reference::Vues;
// Lets a list of Vue be a column of a test table, through addColumn and QFETCH.
Q_DECLARE_METATYPE(Vues)

namespace QTest {
// Used by QCOMPARE to print two lists that differ. The text is duplicated with qstrdup because
// QtTest releases it with delete[]; a pointer into the temporary QByteArray would dangle.
template <>
char *toString(const Vues &vues)
{
    QStringList morceaux;
    for (const Vue &v : vues)
        morceaux << QStringLiteral("@%1 barre %2 <- %3 (%4)")
                        .arg(v.position)
                        .arg(v.index)
                        .arg(v.valeur)
                        .arg(int(v.sort));
    return qstrdup(qPrintable(morceaux.join(QStringLiteral(", "))));
}
} // namespace QTest

namespace {

// "FF 00 03 40" -> the four bytes; blanks are only for reading.
QByteArray Octets(const char *hexa)
{
    // fromHex skips whatever is not a hexadecimal digit, so a mistyped letter shortens the chunk
    // instead of raising an error. Zero bytes are kept, since the QByteArray carries its own
    // length.
    return QByteArray::fromHex(hexa);
}

QByteArray Repete(char octet, qsizetype nombre)
{
    return QByteArray(nombre, octet);
}

QString Decrire(const Appels &appels)
{
    QStringList morceaux;
    for (const Appel &appel : appels)
        morceaux << QStringLiteral("barre %1 <- %2").arg(appel.first).arg(appel.second);
    return QLatin1Char('[') + morceaux.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Switches Qt's default locale, and the C library's when fr_FR.UTF-8 is
// installed, to French for the lifetime of the object.
class Locale_Francaise
{
public:
    Locale_Francaise()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        const char *actuelle = std::setlocale(LC_ALL, nullptr);
        // Copied before the next setlocale call, which may overwrite the string the pointer
        // designates.
        m_Ancienne_C = actuelle ? actuelle : "C";
        // When the locale is not installed, setlocale returns null and leaves the C locale as it
        // was; the Qt half of the switch still holds.
        m_C_Francaise = std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr;
    }
    ~Locale_Francaise()
    {
        std::setlocale(LC_ALL, m_Ancienne_C.c_str());
        QLocale::setDefault(m_Ancienne_Qt);
    }
    // A copy would restore the old locales a second time, at the end of its own life.
    Locale_Francaise(const Locale_Francaise &) = delete;
    Locale_Francaise &operator=(const Locale_Francaise &) = delete;

    bool C_Francaise() const { return m_C_Francaise; }

private:
    // Needs no line in the constructor: a default-constructed QLocale takes the current default,
    // and members are built before the constructor's body calls setDefault.
    QLocale m_Ancienne_Qt;
    std::string m_Ancienne_C;
    bool m_C_Francaise = false;
};

} // namespace

// Qt Test runs the private slots in turn; where a slot has a twin ending in _data, the twin runs
// first to build the table and the slot then runs once per row. The scan is checked three ways: by
// hand-written rows, against the reference on random chunks, and through its observer.
class Tst_Decodeur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Decoder_Trames_data();
    void Decoder_Trames();
    void Decoder_Trames_Sans_Recepteur();
    void Decoder_Trames_Contre_Reference();
    void Trames_Vues_data();
    void Trames_Vues();
    void Format_Hexa_data();
    void Format_Hexa();
    void Format_Hexa_Locale_Francaise_data();
    void Format_Hexa_Locale_Francaise();
};

// Each row gives a chunk, what the scan must leave of it and the bar calls it must make. Four
// bytes starting at a marker are cut together with all that precedes them, and a frame moves its
// bar only when it is exactly what remains. So in "41 42 43 FF 00 01 10 FF 00 05 20" the first cut
// drops seven bytes, and the last four set bar 5 to 32.
void Tst_Decodeur::Decoder_Trames_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QByteArray>("reste");
    QTest::addColumn<Appels>("appels");

    const QByteArray vide;
    QTest::newRow("lone frame sets its bar") << Octets("FF 00 03 40") << vide << Appels{{3, 64}};
    QTest::newRow("0xFF as the value byte") << Octets("FF 00 00 FF") << vide << Appels{{0, 255}};
    QTest::newRow("bar 6, the last one a frame reaches")
        << Octets("FF 00 06 80") << vide << Appels{{6, 128}};
    QTest::newRow("second byte not zero") << Octets("FF 01 03 40") << vide << Appels{};
    QTest::newRow("second byte 0x80") << Octets("FF 80 03 40") << vide << Appels{};
    QTest::newRow("bar 7 is out of reach") << Octets("FF 00 07 10") << vide << Appels{};
    QTest::newRow("bar index 0x80 is out of reach") << Octets("FF 00 80 10") << vide << Appels{};
    QTest::newRow("bar index 0xFF is out of reach") << Octets("FF 00 FF 10") << vide << Appels{};
    QTest::newRow("second byte 0xFF after the marker") << Octets("FF FF 00 01") << vide << Appels{};
    QTest::newRow("false start then a lone frame")
        << Octets("FF 00 02 80 FF 00 03 40") << vide << Appels{{3, 64}};
    QTest::newRow("junk, a frame, then a lone frame")
        << Octets("41 42 43 FF 00 01 10 FF 00 05 20") << vide << Appels{{5, 32}};
    QTest::newRow("of three frames only the last acts")
        << Octets("FF 00 01 01 FF 00 02 02 FF 00 03 03") << vide << Appels{{3, 3}};
    QTest::newRow("frame followed by one byte") << Octets("FF 00 02 80 41") << Octets("41") << Appels{};
    // The marker is at the second place and the chunk has five bytes, so the frame is cut along
    // with the 41 before it and moves nothing.
    QTest::newRow("byte before the frame") << Octets("41 FF 00 02 80") << vide << Appels{};
    // A marker needs three bytes after it to be read; with fewer, nothing is cut and the chunk
    // stays whole.
    QTest::newRow("marker with two bytes after it") << Octets("FF 00 02") << Octets("FF 00 02") << Appels{};
    QTest::newRow("marker one byte too late to count")
        << Octets("41 42 FF 00 02") << Octets("41 42 FF 00 02") << Appels{};
    // The first cut takes FF 00 03 FF, the second marker included as a value; the 00 02 10 left
    // holds no marker.
    QTest::newRow("second marker read as the first frame's value")
        << Octets("FF 00 03 FF 00 02 10") << Octets("00 02 10") << Appels{};
    QTest::newRow("frame followed by a frame's first half")
        << Octets("FF 00 01 10 FF 00") << Octets("FF 00") << Appels{};
    QTest::newRow("no marker at all") << Octets("00 01 02 03 40") << Octets("00 01 02 03 40") << Appels{};
    QTest::newRow("empty chunk") << vide << vide << Appels{};
    // Runs of FF go four by four: 8 leaves 4, then nothing; 9 leaves 5, then 1, too short to be
    // read. 100001 is 25000 times 4, plus 1. No bar moves because the byte after the marker is FF,
    // not 0.
    QTest::newRow("eight 0xFF bytes") << Repete('\xFF', 8) << vide << Appels{};
    QTest::newRow("nine 0xFF bytes leave one") << Repete('\xFF', 9) << Octets("FF") << Appels{};
    QTest::newRow("100001 0xFF bytes leave one") << Repete('\xFF', 100001) << Octets("FF") << Appels{};
    QTest::newRow("frames after 40000 bytes, beyond 16-bit counts")
        << Repete('\x41', 40000) + Octets("FF 00 02 80 FF 00 03 40") << vide << Appels{{3, 64}};
    QTest::newRow("40000 bytes left after a frame")
        << Octets("FF 00 02 80") + Repete('\x41', 40000) << Repete('\x41', 40000) << Appels{};
}

// Runs one row on a copy, since the scan consumes its buffer. The receiver looks at that same
// buffer during the call, which shows whether it was emptied before the bar was set and not merely
// by the end. A row without calls leaves the flag true.
void Tst_Decodeur::Decoder_Trames()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QByteArray, reste);
    QFETCH(Appels, appels);

    QByteArray Tampon = chunk;
    Appels recus;
    bool tampon_vide_a_chaque_appel = true;
    Decodeur::Decoder_Trames(Tampon, [&](int index, int valeur) {
        recus.append({index, valeur});
        tampon_vide_a_chaque_appel = tampon_vide_a_chaque_appel && Tampon.isEmpty();
    });

    QCOMPARE(Tampon, reste);
    QCOMPARE(recus, appels);
    QVERIFY2(tampon_vide_a_chaque_appel, "the buffer must be emptied before a bar is set");
}

void Tst_Decodeur::Decoder_Trames_Sans_Recepteur()
{
    // A frame that would act, with nothing bound to the bars: no call, no crash.
    QByteArray Tampon = Octets("FF 00 03 40");
    Decodeur::Decoder_Trames(Tampon, Decodeur::Recepteur_Barre{});
    // The frame is consumed even though nobody receives it.
    QVERIFY(Tampon.isEmpty());
}

// Runs each random chunk through the reference, the decoder alone and the decoder with an
// observer, each on its own copy because all three cut their buffer. Remainders, bar calls and
// frames seen must agree; the first difference ends the test with the chunk printed.
void Tst_Decodeur::Decoder_Trames_Contre_Reference()
{
    // The fixed seed makes a failing chunk come back on the next run of the same build. Adding or
    // removing a draw anywhere below changes the chunks that follow it.
    QRandomGenerator alea(20240611);

    // Bytes drawn mostly from markers and zeros, where the scan's decisions lie,
    // and from a few small alphabets that make frames and near-frames common.
    auto octet_biaise = [&alea]() -> char {
        // Out of 100 draws, about 40 give FF, 25 give 00, 15 a value from 0 to 7 and 20 any byte.
        const int tirage = int(alea.bounded(100));
        if (tirage < 40)
            return '\xFF';
        if (tirage < 65)
            return '\x00';
        if (tirage < 80)
            return char(alea.bounded(8));
        return char(alea.bounded(256));
    };
    // Whole frames, some aimed at bars out of reach, mixed with loose markers and
    // junk, so that cuts often fall on frame boundaries and frames get to act.
    auto morceau_de_trames = [&alea]() -> QByteArray {
        // Cases 2 and 3 both fall to the default, so half the pieces are frames. The index runs
        // from 0 to 8: up to 6 it can act, 7 is seen but out of reach, 8 is not a frame.
        switch (alea.bounded(4)) {
        case 0: return Octets("FF");
        case 1: return QByteArray(1, char(alea.bounded(256)));
        default: return Octets("FF 00") + char(alea.bounded(9)) + char(alea.bounded(256));
        }
    };
    const QList<QByteArray> alphabets = {
        Octets("FF 00"),
        Octets("FF 00 03"),
        Octets("FF 00 06 07 80"),
        Octets("FF"),
    };

    int chunks = 0;
    int appels_total = 0;
    int restes_non_vides = 0;
    int vues_total = 0;
    // The four alphabets, then the biased bytes, then the whole pieces: six sources of 8000 chunks
    // each.
    const int sources = int(alphabets.size()) + 2;
    for (int source = 0; source < sources; ++source) {
        for (int essai = 0; essai < 8000; ++essai) {
            // From 0 to 40 bytes, so empty chunks and ones too short for a frame come up too.
            const int longueur = int(alea.bounded(41));
            QByteArray chunk;
            chunk.reserve(longueur);
            while (chunk.size() < longueur) {
                if (source < alphabets.size()) {
                    const QByteArray &alphabet = alphabets.at(source);
                    chunk.append(alphabet.at(alea.bounded(int(alphabet.size()))));
                } else if (source == alphabets.size()) {
                    chunk.append(octet_biaise());
                } else {
                    // Whole pieces only, so that chunks often end on a frame.
                    const QByteArray morceau = morceau_de_trames();
                    // Stops short rather than cutting a piece. With a length of 10 and two frames
                    // drawn, a third would make 12, so the chunk stays at 8 and its last frame can
                    // still act.
                    if (chunk.size() + morceau.size() > longueur)
                        break;
                    chunk.append(morceau);
                }
            }

            QByteArray attendu = chunk;
            Appels appels_attendus;
            Vues vues_attendues;
            Decodeur_Reference::Decoder_Trames(attendu, appels_attendus, &vues_attendues);

            QByteArray Tampon = chunk;
            Appels recus;
            Decodeur::Decoder_Trames(Tampon, [&recus](int index, int valeur) {
                recus.append({index, valeur});
            });

            // Watching the scan must not change what it does, and must tell what it read.
            QByteArray Tampon_Observe = chunk;
            Appels recus_observe;
            Vues vues;
            Decodeur::Decoder_Trames(
                Tampon_Observe,
                [&recus_observe](int index, int valeur) {
                    recus_observe.append({index, valeur});
                },
                [&vues](const Decodeur::Trame_Vue &v) {
                    vues.append({v.position, v.index, v.valeur, v.sort});
                });
            // Two checks in one: the observer must leave the remainder and the calls unchanged,
            // and what it was told must match the reference's list, order included.
            if (Tampon_Observe != Tampon || recus_observe != recus || vues != vues_attendues)
                QFAIL(qPrintable(QStringLiteral("chunk %1: observed scan differs; seen %2, expected %3")
                                     .arg(QString::fromLatin1(chunk.toHex(' ')),
                                          QString::fromLatin1(QTest::toString(vues)),
                                          QString::fromLatin1(QTest::toString(vues_attendues)))));
            vues_total += int(vues.size());

            if (Tampon != attendu || recus != appels_attendus) {
                // The chunk is printed as spaced hexadecimal, which Octets reads back, so a
                // failing one can be pasted into Decoder_Trames_data as a row.
                const QString message =
                    QStringLiteral("chunk %1: left %2, expected %3; calls %4, expected %5")
                        .arg(QString::fromLatin1(chunk.toHex(' ')), QString::fromLatin1(Tampon.toHex(' ')),
                             QString::fromLatin1(attendu.toHex(' ')), Decrire(recus),
                             Decrire(appels_attendus));
                QFAIL(qPrintable(message));
            }
            ++chunks;
            appels_total += int(recus.size());
            restes_non_vides += Tampon.isEmpty() ? 0 : 1;
        }
    }

    // The comparison means something only if both outcomes came up often.
    QCOMPARE(chunks, sources * 8000);
    // These floors are totals over all six sources; with fewer tries or other odds they have to be
    // set anew.
    QVERIFY2(appels_total > 1000, qPrintable(QString::number(appels_total)));
    QVERIFY2(restes_non_vides > 1000, qPrintable(QString::number(restes_non_vides)));
    QVERIFY2(vues_total > 5000, qPrintable(QString::number(vues_total)));
}

// Positions count from 0 in the chunk as given, not in what earlier cuts left. In "FF 00 01 10 41
// 42 FF 00 05 20" the second marker is third in the six bytes left after the first cut, and is
// reported at 6. That frame ends the chunk but has junk before it, hence Precedee_D_Octets.
void Tst_Decodeur::Trames_Vues_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<Vues>("vues");

    QTest::newRow("lone frame acts") << Octets("FF 00 03 40") << Vues{{0, 3, 64, Sort::Appliquee}};
    QTest::newRow("of two frames the first is followed, the last acts")
        << Octets("FF 00 02 80 FF 00 03 40")
        << Vues{{0, 2, 128, Sort::Suivie_D_Octets}, {4, 3, 64, Sort::Appliquee}};
    QTest::newRow("index 7 is seen, out of reach")
        << Octets("FF 00 07 10") << Vues{{0, 7, 16, Sort::Barre_Hors_Portee}};
    // Up to 7 an index makes a frame worth reporting; from 8 on, the four bytes are cut without a
    // word to the observer.
    QTest::newRow("index 8 is no frame of ours") << Octets("FF 00 08 10") << Vues{};
    QTest::newRow("second byte not zero is no frame") << Octets("FF 01 03 40") << Vues{};
    QTest::newRow("frame followed by one byte")
        << Octets("FF 00 02 80 41") << Vues{{0, 2, 128, Sort::Suivie_D_Octets}};
    QTest::newRow("byte before the frame")
        << Octets("41 FF 00 02 80") << Vues{{1, 2, 128, Sort::Precedee_D_Octets}};
    QTest::newRow("a frame's half is not seen") << Octets("FF 00 02") << Vues{};
    QTest::newRow("a marker taken as a value is not seen again")
        << Octets("FF 00 03 FF 00 02 10") << Vues{{0, 3, 255, Sort::Suivie_D_Octets}};
    QTest::newRow("junk between two frames")
        << Octets("FF 00 01 10 41 42 FF 00 05 20")
        << Vues{{0, 1, 16, Sort::Suivie_D_Octets}, {6, 5, 32, Sort::Precedee_D_Octets}};
    QTest::newRow("frame after a non-frame at the start")
        << Octets("FF 01 02 03 FF 00 06 07") << Vues{{4, 6, 7, Sort::Appliquee}};
}

// The bar receiver is left empty, so the rows also show that the observer is told Appliquee with
// nothing bound to the bars.
void Tst_Decodeur::Trames_Vues()
{
    QFETCH(QByteArray, chunk);
    QFETCH(Vues, vues);

    QByteArray Tampon = chunk;
    Vues recues;
    Decodeur::Decoder_Trames(Tampon, {}, [&recues](const Decodeur::Trame_Vue &v) {
        recues.append({v.position, v.index, v.valeur, v.sort});
    });
    QCOMPARE(recues, vues);
}

// Every byte gives its digits and one blank, the last byte included, so the expected texts end
// with a blank.
void Tst_Decodeur::Format_Hexa_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("texte");

    QTest::newRow("empty chunk") << QByteArray() << QString();
    QTest::newRow("robot frame") << Octets("FF 00 03 40") << QStringLiteral("FF 0 3 40 ");
    QTest::newRow("line feed") << Octets("0A") << QStringLiteral("A ");
    QTest::newRow("lone NUL") << Octets("00") << QStringLiteral("0 ");
    QTest::newRow("NUL inside the chunk") << Octets("41 00 42 00") << QStringLiteral("41 0 42 0 ");
    QTest::newRow("one digit then two") << Octets("0F 10 01") << QStringLiteral("F 10 1 ");
    QTest::newRow("bytes 0x80 and above")
        << Octets("80 81 9F A0 C3 E9 FE FF") << QStringLiteral("80 81 9F A0 C3 E9 FE FF ");

    QByteArray tous;
    QString tous_texte;
    // An int counter, since an 8-bit one could not reach 256 and the loop would not end.
    for (int octet = 0; octet < 256; ++octet) {
        // Room for the longest token: two digits, the blank and the terminating NUL.
        char jeton[4];
        std::snprintf(jeton, sizeof jeton, "%X ", unsigned(octet));
        tous.append(char(octet));
        tous_texte += QLatin1String(jeton);
    }
    QTest::newRow("every byte value in order") << tous << tous_texte;

    QTest::newRow("70000 bytes, beyond 16-bit counts")
        << Repete('\xAB', 70000) << QStringLiteral("AB ").repeated(70000);
}

void Tst_Decodeur::Format_Hexa()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, texte);

    QCOMPARE(Decodeur::Format_Hexa(chunk), texte);
}

void Tst_Decodeur::Format_Hexa_Locale_Francaise_data()
{
    // The same rows serve under both locales, so a row added to Format_Hexa_data is tested in
    // French as well.
    Format_Hexa_data();
}

void Tst_Decodeur::Format_Hexa_Locale_Francaise()
{
    // Must be a named object: a temporary would put the old locales back at the end of this line.
    // Its destructor also restores them when a failed QCOMPARE returns early.
    const Locale_Francaise francaise;
    // Proof that the switch took: French writes a decimal comma.
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));
    // Tied to one row so that the notice appears once and not for each row; it follows that row's
    // name.
    if (!francaise.C_Francaise() && QByteArrayView(QTest::currentDataTag()) == "robot frame")
        qInfo("fr_FR.UTF-8 is not installed: only Qt's default locale is French here");

    // QFETCH reads the row now running, whichever slot asks, so the plain test can be called as it
    // is. It stays last because a failure inside it returns only from that call.
    Format_Hexa();
}

QTEST_APPLESS_MAIN(Tst_Decodeur)
#include "tst_decodeur.moc"

// What was received in rows of 16 bytes: offsets, padding, the ASCII column, each row's
// time, the frames marked (across a row's edge and across blocks), a new entry, the bound.
#include "Hexa_Recu.h"

#include <QDateTime>
#include <QtTest>

using Decodeur::Sort_Trame;
using Trames = QList<Decodeur::Trame_Vue>;

namespace {

// 12:00:00.000 today, plus `ms`.
qint64 Midi(qint64 ms = 0)
{
    // The rows show their time as a clock reading, so counting from local noon lets the tests
    // expect fixed text: Midi(250) reads "12:00:00.250" whatever the day.
    return QDateTime(QDate::currentDate(), QTime(12, 0)).toMSecsSinceEpoch() + ms;
}

// A block made of one part, so every byte in it has the same time; a test that needs two times in
// one block fills its own Octets_Horodates.
Octets_Horodates Bloc(const QByteArray &octets, qint64 instant = Midi())
{
    Octets_Horodates bloc;
    bloc.Ajouter(octets, instant);
    return bloc;
}

// A row's marks as {first column, byte count, bar, moved its bar}.
QList<QList<int>> Marques(const Hexa_Recu::Rangee &rangee)
{
    QList<QList<int>> marques;
    // Only the first `marques` entries of the array `marque` hold marks for this row, so the count
    // bounds the loop, not the array's size.
    for (int i = 0; i < rangee.marques; ++i) {
        const Hexa_Recu::Marque &m = rangee.marque[size_t(i)];
        marques.append({m.debut, m.longueur, m.index, m.appliquee ? 1 : 0});
    }
    return marques;
}

} // namespace

class Tst_Hexa_Recu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row
    // added there, so the two must be renamed together.
    void rangees_data();
    void rangees();
    void heure_de_chaque_rangee();
    void marques_data();
    void marques();
    void nouvelle_entree();
    void borne();
};

void Tst_Hexa_Recu::rangees_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QStringList>("lignes");

    // The blank width of a full row's byte column: 16 pairs and 15 separators, 47 characters. A
    // short row of n bytes has already written 3n - 1 of them, hence sliced(17) after six bytes
    // and sliced(11) after four.
    const QString vide(3 * Hexa_Recu::Par_Rangee - 1, u' ');
    QTest::newRow("a frame and a line break, padded to a full row")
        << (QByteArray::fromHex("FF000340") + "\r\n")
        << QStringList{"00000000  FF 00 03 40 0D 0A" + vide.sliced(17) + "  ...@\r\n"};
    QTest::newRow("twenty bytes make a full row and a short one")
        << QByteArray("abcdefghijklmnopqrst")
        << QStringList{"00000000  61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E 6F 70  abcdefghijklmnop",
                       "00000010  71 72 73 74" + vide.sliced(11) + "  qrst"};
    QTest::newRow("bytes from 0x80 on, DEL and controls are dots")
        << QByteArray("\x80\xFF\x7F\x1F ~", 6)
        << QStringList{"00000000  80 FF 7F 1F 20 7E" + vide.sliced(17) + "  .... ~"};
}

void Tst_Hexa_Recu::rangees()
{
    QFETCH(QByteArray, octets);
    QFETCH(QStringList, lignes);

    Hexa_Recu hexa;
    hexa.Ajouter(Bloc(octets), {});
    QStringList vues;
    for (const Hexa_Recu::Rangee &rangee : hexa.Rangees())
        vues << Hexa_Recu::Ligne(rangee, false).replace(u'\r', u'.').replace(u'\n', u'.');
    // The same replacement as on the rows read, so that the data can write CR and LF as themselves
    // in the ASCII column and still compare equal to dots.
    for (QString &ligne : lignes)
        ligne.replace(u'\r', u'.').replace(u'\n', u'.');
    QCOMPARE(vues, lignes);
    // Twelve characters of time and the two spaces that set it apart from the offset.
    QCOMPARE(Hexa_Recu::Ligne(hexa.Rangees().front(), true).left(14), QStringLiteral("12:00:00.000  "));
}

// A row is dated by its first byte, whichever part of the block brought it; a block that
// begins inside a row leaves the row its first time.
void Tst_Hexa_Recu::heure_de_chaque_rangee()
{
    Hexa_Recu hexa;
    Octets_Horodates bloc;
    bloc.Ajouter(QByteArray(10, 'a'), Midi(0));
    bloc.Ajouter(QByteArray(10, 'b'), Midi(250)); // bytes 10 to 19: the second row begins at 16
    hexa.Ajouter(bloc, {});
    // The second row holds 4 bytes, so 12 of these 20 complete it and the last 8 open the row at
    // offset 32, the first one dated 900.
    hexa.Ajouter(Bloc(QByteArray(20, 'c'), Midi(900)), {}); // fills the second row, makes a third
    QStringList heures;
    for (const Hexa_Recu::Rangee &rangee : hexa.Rangees())
        heures << Hexa_Recu::Heure(rangee);
    QCOMPARE(heures, (QStringList{"12:00:00.000", "12:00:00.250", "12:00:00.900"}));
}

void Tst_Hexa_Recu::marques_data()
{
    QTest::addColumn<QList<QByteArray>>("blocs");
    QTest::addColumn<QList<Trames>>("trames");
    QTest::addColumn<QList<QList<QList<int>>>>("marques"); // by row

    const QByteArray trame = QByteArray::fromHex("FF000340");
    // The frame covers bytes 14 to 17 and the edge falls at 16: two bytes at column 14, then two
    // at column 0.
    QTest::newRow("a frame across a row's edge is marked on both rows")
        << QList<QByteArray>{QByteArray(14, 'x') + trame + "\r\n"}
        << QList<Trames>{{{14, 3, 64, Sort_Trame::Suivie_D_Octets}}}
        << QList<QList<QList<int>>>{{{14, 2, 3, 0}}, {{0, 2, 3, 0}}};
    QTest::newRow("frames side by side in one row, one that acted")
        << QList<QByteArray>{trame + QByteArray::fromHex("FF000201")}
        << QList<Trames>{{{0, 3, 64, Sort_Trame::Suivie_D_Octets}, {4, 2, 1, Sort_Trame::Appliquee}}}
        << QList<QList<QList<int>>>{{{0, 4, 3, 0}, {4, 4, 2, 1}}};
    // A frame's position counts from the start of the block it is given with, so -1 is the last
    // byte of the block before, here column 15 of a row already full.
    QTest::newRow("a frame begun in the block before marks the row it began on")
        << QList<QByteArray>{QByteArray(15, 'x') + "\xFF", QByteArray::fromHex("000340")}
        << QList<Trames>{{}, {{-1, 3, 64, Sort_Trame::Appliquee}}}
        << QList<QList<QList<int>>>{{{15, 1, 3, 1}}, {{0, 3, 3, 1}}};
    // Four bytes from position 2 would end at column 5, but the row stops at column 3, so the mark
    // is 2 long.
    QTest::newRow("a frame cut short by the end of its block marks what came")
        << QList<QByteArray>{"ab" + trame.left(2)}
        << QList<Trames>{{{2, 3, 64, Sort_Trame::Suivie_D_Octets}}}
        << QList<QList<QList<int>>>{{{2, 2, 3, 0}}};
}

void Tst_Hexa_Recu::marques()
{
    QFETCH(QList<QByteArray>, blocs);
    QFETCH(QList<Trames>, trames);
    QFETCH(QList<QList<QList<int>>>, marques);

    Hexa_Recu hexa;
    for (qsizetype i = 0; i < blocs.size(); ++i)
        hexa.Ajouter(Bloc(blocs[i]), trames[i]);
    QList<QList<QList<int>>> vues;
    for (const Hexa_Recu::Rangee &rangee : hexa.Rangees())
        vues << Marques(rangee);
    QCOMPARE(vues, marques);
}

void Tst_Hexa_Recu::nouvelle_entree()
{
    Hexa_Recu hexa;
    hexa.Ajouter(Bloc(QByteArray(20, 'a')), {});
    // The second row is left at 4 bytes: what comes next opens a row of its own at offset 0
    // instead of filling it.
    hexa.Recommencer();
    hexa.Ajouter(Bloc(QByteArray(3, 'b'), Midi(5000)), {});
    QCOMPARE(hexa.Rangees().size(), size_t(3));
    QCOMPARE(Hexa_Recu::Decalage(hexa.Rangees()[1]), QStringLiteral("00000010"));
    QCOMPARE(hexa.Rangees()[1].longueur, 4);
    QCOMPARE(Hexa_Recu::Decalage(hexa.Rangees()[2]), QStringLiteral("00000000"));
    QCOMPARE(Hexa_Recu::Ascii(hexa.Rangees()[2]), QStringLiteral("bbb"));
    QCOMPARE(Hexa_Recu::Heure(hexa.Rangees()[2]), QStringLiteral("12:00:05.000"));
}

// Memory stays bounded however long the robot sends: the oldest rows go, and the count
// of those gone keeps every row's number.
void Tst_Hexa_Recu::borne()
{
    Hexa_Recu hexa(4);
    // Blocks of 10 bytes do not line up with rows of 16, so rows are also completed across blocks
    // while old ones are dropped. The 1000 bytes make 62 full rows and one of 8 bytes: 63 made, 59
    // gone, the last at offset 992.
    for (int i = 0; i < 100; ++i)
        hexa.Ajouter(Bloc(QByteArray(10, char('a' + i % 26))), {});
    QCOMPARE(hexa.Rangees().size(), size_t(4));
    QCOMPARE(hexa.Faites(), qint64(100 * 10 / 16) + 1);
    QCOMPARE(hexa.Retirees(), hexa.Faites() - 4);
    QCOMPARE(hexa.Rangees().back().decalage, qint64(62 * 16));
    QCOMPARE(hexa.Rangees().back().longueur, 1000 - 62 * 16);
}

QTEST_APPLESS_MAIN(Tst_Hexa_Recu)
#include "tst_hexa_recu.moc"

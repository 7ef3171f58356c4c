// The simulator's reading of the receiver's journals it replays: the block lines, the
// lines it refuses with their number, and a last line cut short by a full disk.

#include "Rejeu.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Robot;

namespace {

// QByteArray::fromHex skips characters that are not hexadecimal digits, so a space may group the
// digits: "0080 0A0D" gives the four bytes 00 80 0A 0D.
QByteArray Octets(const char *hexa)
{
    return QByteArray::fromHex(hexa);
}

// A journal read as the simulator reads the file it replays: checked whole, then
// block by block.
struct Lecture_Journal
{
    QList<Bloc_Journal> blocs;
    // Empty once the whole journal has been read. Otherwise it holds the reader's message, or the
    // helper's own when no temporary file could be written.
    QString erreur;
    // Kept apart from the error: a journal can be replayed to its end and still carry a warning.
    QString avertissement;
};

// Writes the text to a temporary file, since the reader opens a journal by its name, then collects
// blocks until there are no more. The folder is declared before the journal, so it is destroyed
// after it and the file outlives its reader.
Lecture_Journal Lire_Journal(QStringView texte)
{
    Lecture_Journal lecture;
    QTemporaryDir dossier;
    QFile fichier(dossier.filePath(QStringLiteral("journal.txt")));
    // The message set here matches none that the tests expect, so a disk problem fails a test of a
    // refused journal too, rather than passing for the refusal.
    if (!dossier.isValid() || !fichier.open(QIODevice::WriteOnly) || fichier.write(texte.toUtf8()) < 0) {
        lecture.erreur = QStringLiteral("<pas de fichier temporaire>");
        return lecture;
    }
    // Closing writes out what QFile still buffers; otherwise the reader, which opens the file by
    // name, could find it empty or short.
    fichier.close();
    const auto journal =
        Journal_A_Rejouer::Ouvrir(fichier.fileName(), lecture.erreur, lecture.avertissement);
    if (!journal)
        return lecture;
    // An empty optional ends the loop both at the end of the journal and on an error, so Erreur()
    // must be asked afterwards to tell the two apart. Blocks read before an error stay in the
    // list.
    while (std::optional<Bloc_Journal> bloc = journal->Suivant())
        lecture.blocs << *bloc;
    lecture.erreur = journal->Erreur();
    return lecture;
}

QStringList En_Hexa(const QList<Bloc_Journal> &blocs)
{
    QStringList hexa;
    for (const Bloc_Journal &bloc : blocs)
        hexa << QString::fromLatin1(bloc.octets.toHex(' ').toUpper());
    return hexa;
}

} // namespace

class Tst_Lecture_Journal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_journal()
    {
        // The milliseconds come from the third field, not from the clock time: 15:04:05.223 is 103
        // ms after the start at 15:04:05.120, but the last block's 86400000, a full day, does not
        // follow from its time. The other lines vary the form: lower-case digits, a carriage
        // return, leading blanks, a tab, doubled spaces, and the word "bloc" inside a comment.
        const Lecture_Journal lecture = Lire_Journal(
            u"# Orvanne 1.0.0, journal commencé le 2026-12-24 à 15:04:05.120 ; périphérique /dev/pts/3\n"
            u"bloc 15:04:05.223 103 FF 00 03 40\n"
            u"barre 3 = 64\n"
            u"\n"
            u"# 15:04:05.300 180 entrée en réception ; bloc 1 2 FF\n"
            u"bloc 15:04:05.480 360 ff 00\r\n"
            u"  bloc\t15:04:05.733  613 03 40   \n"
            u"bloc 23:59:59.999 86400000 00 80 0A 0D\n");
        QCOMPARE(lecture.erreur, QString());
        // A failed QCOMPARE leaves the function, so the loop below never indexes past the end of a
        // list.
        QCOMPARE(lecture.blocs.size(), 4);
        const QList<qint64> ms{103, 360, 613, 86'400'000};
        const QList<QByteArray> octets{Octets("FF000340"), Octets("FF00"), Octets("0340"),
                                       Octets("0080 0A0D")};
        for (qsizetype i = 0; i < lecture.blocs.size(); ++i) {
            QCOMPARE(lecture.blocs[i].ms, ms[i]);
            QCOMPARE(lecture.blocs[i].octets.toHex(' '), octets[i].toHex(' '));
            // An older journal's block is one piece, sent at its read time.
            QCOMPARE(lecture.blocs[i].Morceaux().size(), 1);
            QCOMPARE(lecture.blocs[i].Morceaux().first().ms, ms[i]);
        }
    }

    // A journal that says when the bytes of a block arrived: the block is replayed in
    // pieces, each at its arrival.
    void lecture_arrivees()
    {
        const Lecture_Journal lecture = Lire_Journal(u"# journal\n"
                                                     u"arrivees 0:95 2:98 5:101\n"
                                                     u"bloc 15:04:05.223 200 FF 00 03 40 0D 0A\n"
                                                     u"barre 3 = 64\n"
                                                     u"bloc 15:04:05.300 300 41\n");
        QCOMPARE(lecture.erreur, QString());
        QCOMPARE(lecture.blocs.size(), 2);
        // Each pair is the offset of a byte and its arrival time. With 0:95 2:98 5:101 over six
        // bytes, bytes 0 and 1 go at 95, bytes 2 to 4 at 98 and byte 5 at 101; the block's own 200
        // ms is not used.
        const QList<Bloc_Journal> morceaux = lecture.blocs[0].Morceaux();
        QCOMPARE(morceaux.size(), 3);
        const QList<qint64> ms{95, 98, 101};
        const QList<QByteArray> octets{Octets("FF00"), Octets("0340 0D"), Octets("0A")};
        for (qsizetype i = 0; i < morceaux.size(); ++i) {
            QCOMPARE(morceaux[i].ms, ms[i]);
            QCOMPARE(morceaux[i].octets.toHex(' '), octets[i].toHex(' '));
        }
        // The arrivals belong to the one block after them.
        QCOMPARE(lecture.blocs[1].Morceaux().size(), 1);
        QCOMPARE(lecture.blocs[1].Morceaux().first().ms, 300);
    }

    void lecture_journal_refusee_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("message");
        const QString debut = QStringLiteral("# journal\nbloc 15:04:05.223 103 FF 00 03 40\n");
        QTest::newRow("unknown word at the start of a line") << debut + "trame 15:04:05.300 180 FF"
                                                             << "ligne 3 : « trame » n'est ni « bloc »";
        QTest::newRow("reception area copied instead of a log")
            << QStringLiteral("FF 0 3 40 FF 0 5 C8 ") << "ligne 1 : « FF » n'est ni « bloc »";
        // This row has no line end either, but the time is already closed by a space: nothing
        // added after it could make the line well formed, so it is refused and not taken for a cut
        // one.
        QTest::newRow("time without milliseconds") << debut + "bloc 15:04:05 180 FF"
                                                   << "ligne 3 : heure « 15:04:05 »";
        // These two end in a line end: without one, the same text is a line cut short.
        QTest::newRow("missing milliseconds") << debut + "bloc 15:04:05.300\n"
                                              << "ligne 3 : «  » n'est pas un nombre";
        QTest::newRow("negative milliseconds") << debut + "bloc 15:04:05.300 -5 FF"
                                               << "ligne 3 : « -5 »";
        QTest::newRow("block without a byte") << debut + "bloc 15:04:05.300 180\n"
                                              << "ligne 3 : bloc sans octet";
        QTest::newRow("byte of a single digit") << debut + "bloc 15:04:05.300 180 FF 0 03"
                                                << "ligne 3 : « 0 » n'est pas un octet";
        QTest::newRow("byte of three digits") << debut + "bloc 15:04:05.300 180 FF0"
                                              << "« FF0 »";
        QTest::newRow("digit that is not hexadecimal") << debut + "bloc 15:04:05.300 180 FG"
                                                       << "« FG »";
        QTest::newRow("bar line without an equals sign") << debut + "barre 3 64"
                                                         << "ligne 3 : ligne de barre mal formée";
        QTest::newRow("bar line out of range") << debut + "barre 3 = 256"
                                               << "ligne 3 : ligne de barre";
        QTest::newRow("only comments") << QStringLiteral("# journal\n# vide\n") << "aucun bloc à rejouer";
        // Byte 0 would have no arrival time.
        QTest::newRow("arrivals not from the first byte")
            << debut + "arrivees 1:5\nbloc 15:04:05.300 180 FF 00\n"
            << "ligne 3 : ligne d'arrivées mal formée";
        // The times rise, 5, 6, 7; it is the offsets that go back, from 2 to 1.
        QTest::newRow("arrivals out of order")
            << debut + "arrivees 0:5 2:6 1:7\nbloc 15:04:05.300 180 FF 00 03\n"
            << "ligne 3 : ligne d'arrivées";
        QTest::newRow("arrival without its time") << debut + "arrivees 0:\nbloc 15:04:05.300 180 FF\n"
                                                  << "ligne 3 : ligne d'arrivées";
        QTest::newRow("arrivals past the block's end")
            << debut + "arrivees 0:5 4:6\nbloc 15:04:05.300 180 FF 00 03 40\n"
            << "ligne 4 : arrivées au-delà des 4 octets du bloc";
        QTest::newRow("line cut short before the last") << debut + "bloc 15:04:0\nbloc 15:04:05.300 180 FF\n"
                                                        << "ligne 3 : heure « 15:04:0 »";
        // The cut line is passed over as usual, but that leaves nothing to replay, which is an
        // error.
        QTest::newRow("only a line cut short")
            << QStringLiteral("bloc 15:04:05.300 180 F") << "aucun bloc à rejouer";
        // One character more than 64 MiB, each a single byte in UTF-8. The leading # does not
        // exempt the line from the limit.
        QTest::newRow("no line end in the first 64 MiB")
            << QString(64 * 1024 * 1024 + 1, u'#') << "ligne 1 : plus de 64 Mio sans fin de ligne";
    }
    void lecture_journal_refusee()
    {
        QFETCH(QString, texte);
        QFETCH(QString, message);
        const Lecture_Journal lecture = Lire_Journal(texte);
        QVERIFY2(lecture.erreur.contains(message), qPrintable(lecture.erreur));
        // Fails if the fault only came out during the block-by-block reading, after the first
        // valid block had been handed over.
        QVERIFY(lecture.blocs.isEmpty());
    }

    // A last line with no line end that begins a well-formed line is what a writer
    // stopped by a full disk leaves: it is passed over, with a warning, and the blocks
    // before it are replayed. A complete last line goes out as any other.
    void journal_coupe_data()
    {
        QTest::addColumn<QString>("fin"); // after a comment and two blocks
        QTest::addColumn<QStringList>("blocs");
        QTest::addColumn<QString>("avertissement"); // empty: none
        const QStringList deux{"FF 00 03 40", "FF 00 05 C8"};
        const QString coupee = QStringLiteral("ligne 4 incomplète (le journal a été coupé) : ignorée");
        QTest::newRow("cut in the first word") << "blo" << deux << coupee;
        QTest::newRow("cut in the time") << "bloc 15:04:0" << deux << coupee;
        QTest::newRow("cut after the milliseconds") << "bloc 15:04:05.733 613 " << deux << coupee;
        // The whole line is dropped, including the FF that was complete.
        QTest::newRow("cut in the middle of a byte") << "bloc 15:04:05.733 613 FF 0" << deux << coupee;
        // A carriage return alone does not end a line, so this is still a cut line and not a block
        // without a byte.
        QTest::newRow("cut after a carriage return") << "bloc 15:04:05.733 613\r" << deux << coupee;
        QTest::newRow("bar line cut before its value") << "barre 5 = " << deux << coupee;
        QTest::newRow("complete block without a line end")
            << "bloc 15:04:05.733 613 FF 00 01 10" << (QStringList(deux) << "FF 00 01 10") << "";
        QTest::newRow("complete bar line without a line end") << "barre 5 = 200" << deux << "";
    }
    void journal_coupe()
    {
        QFETCH(QString, fin);
        QFETCH(QStringList, blocs);
        QFETCH(QString, avertissement);
        const Lecture_Journal lecture = Lire_Journal(QStringLiteral("# journal\n"
                                                                    "bloc 15:04:05.223 103 FF 00 03 40\n"
                                                                    "bloc 15:04:05.480 360 FF 00 05 C8\n")
                                                     + fin);
        QCOMPARE(lecture.erreur, QString());
        QCOMPARE(En_Hexa(lecture.blocs), blocs);
        // The warning begins with the path of the temporary file, which changes at each run, so
        // only its end is compared.
        if (avertissement.isEmpty())
            QCOMPARE(lecture.avertissement, QString());
        else
            QVERIFY2(lecture.avertissement.endsWith(QStringLiteral(", ") + avertissement),
                     qPrintable(lecture.avertissement));
    }
};

// Reading a journal needs no event loop, so the tests run without an application object.
QTEST_APPLESS_MAIN(Tst_Lecture_Journal)
#include "tst_lecture_journal.moc"

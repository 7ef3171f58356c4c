// The robot simulator's pure parts: its command line, the files and hexadecimal byte
// lists it reads, and the bursts its patterns, anomalies and replays produce; the
// plotter lines of --valeurs read by the receiver's reader of values.

#include "Commun_Robot.h"
#include "Lecteur_Valeurs.h"
#include "Lignes_Valeurs.h"
#include "Motifs.h"
#include "Options_Robot.h"
#include "Rejeu.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace Robot;

namespace {

// fromHex skips whatever is not a hexadecimal digit and pairs the digits left, so "FF00 0340 0D0A"
// gives six bytes. Each byte needs both its digits here: "FF 0 3 40" would come out as FF 03 40.
// It shares no code with Lire_Octets_Hexa, so it can serve as the expected value when that
// function is tested.
QByteArray Octets(const char *hexa)
{
    return QByteArray::fromHex(hexa);
}

// A refused command line only logs a warning and the options are still returned, so the calling
// test goes on and fails at its own comparisons, with the reason printed above. Tests about
// refusals call Analyser_Arguments directly instead.
Options Analyser(const QStringList &arguments)
{
    const Analyse analyse = Analyser_Arguments(arguments);
    if (!analyse.erreur.isEmpty())
        qWarning() << "arguments refusés :" << analyse.erreur;
    return analyse.options;
}

// Pulls bursts until the generator returns nothing, or until the limit, which keeps an endless
// pattern from hanging the test. Reaching the limit is not reported: the caller just gets that
// many bursts. The generator is built anew on every call, so two calls with the same options both
// start from the first frame.
QList<QByteArray> Toutes_Les_Salves(const Options &options, int limite = 1000)
{
    Generateur generateur(options);
    QList<QByteArray> salves;
    while (salves.size() < limite) {
        const std::optional<Salve> salve = generateur.Suivante();
        if (!salve)
            break;
        salves << salve->octets;
    }
    return salves;
}

// One string per burst, so that comparing with Toutes_Les_Salves checks where the bursts are cut
// as well as their bytes.
QList<QByteArray> Salves_Hexa(const QStringList &hexa)
{
    QList<QByteArray> salves;
    for (const QString &h : hexa)
        salves << QByteArray::fromHex(h.toLatin1());
    return salves;
}

} // namespace

// Most tests come in pairs: Qt Test calls the function ending in _data to fill a table, then runs
// the function of the same name once per row. Nothing here starts the simulator or opens a device:
// arguments go through the parser to Options, a Generateur turns those into bursts, and the bursts
// are compared in memory. Each test builds its own objects, so the order in which they run does
// not matter.
class Tst_Robot_Motifs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_hexa_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QByteArray>("attendu");
        QTest::newRow("bytes separated by blanks") << "FF 00 03 40" << Octets("FF000340");
        // A run of separators counts as one, and a single digit is a whole byte: "0" gives 00 and
        // "3" gives 03.
        QTest::newRow("commas, lower case and tabs") << "ff,0,\t3 ,40" << Octets("FF000340");
        QTest::newRow("0x prefix") << "0xFF 0x00 0X03 0x40" << Octets("FF000340");
        // A longer group is cut into pairs, FF 00 03 40 here. That works for an even number of
        // digits; a group of three has no single reading and is refused in the next table.
        QTest::newRow("several bytes run together") << "FF000340 ff" << Octets("FF000340FF");
        QTest::newRow("reception area copied, without leading zeros")
            << "FF 0 3 40 FF 0 A C8 " << Octets("FF000340FF000AC8");
        // A # hides the rest of its line and no more: the 3 of "barre 3" must not become a byte,
        // while the frame on the following line must be read. The carriage return and the blank
        // line count as separators.
        QTest::newRow("comments and several lines")
            << "# barre 3\nFF 00 03 40 # à mi-course\r\n\nFF 00 05 C8\n"
            << Octets("FF000340FF0005C8");
        // A zero byte is data like the others; code that handled the result as a C string would
        // lose everything from the first byte of this row.
        QTest::newRow("NUL byte and high bytes") << "00 80 FE FF" << Octets("0080FEFF");
    }
    void lecture_hexa()
    {
        QFETCH(QString, texte);
        QFETCH(QByteArray, attendu);
        const Lecture_Octets lecture = Lire_Octets_Hexa(texte);
        QCOMPARE(lecture.erreur, QString());
        // Compared as spaced hexadecimal text, so that a failure prints readable bytes.
        QCOMPARE(lecture.octets.toHex(' '), attendu.toHex(' '));
    }

    // Each row gives a fragment the message must contain: the offending group in quotes as it was
    // typed, or the line it stands on, counted from 1.
    void lecture_hexa_refusee_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("dans_le_message");
        QTest::newRow("digit that is not hexadecimal") << "FF 0G"
                                                       << "« 0G »";
        QTest::newRow("group of three digits") << "FFF 00"
                                               << "« FFF »";
        QTest::newRow("0x prefix alone") << "0x"
                                         << "« 0x »";
        // A text without a single byte is an error, not an empty sequence, whether it is empty or
        // holds nothing but a comment.
        QTest::newRow("nothing at all") << ""
                                        << "aucun octet";
        QTest::newRow("only a comment") << "# FF 00 03 40"
                                        << "aucun octet";
        QTest::newRow("error on the second line") << "FF 00 03 40\nFF 00 ZZ 40"
                                                  << "ligne 2";
    }
    void lecture_hexa_refusee()
    {
        QFETCH(QString, texte);
        QFETCH(QString, dans_le_message);
        const Lecture_Octets lecture = Lire_Octets_Hexa(texte);
        QVERIFY2(lecture.erreur.contains(dans_le_message), qPrintable(lecture.erreur));
        // One bad group discards everything: in the row with ZZ the first line is a valid frame,
        // yet no byte of it is handed back, so a caller cannot send half a list.
        QVERIFY(lecture.octets.isEmpty());
    }

    void lecture_fichier()
    {
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        // The capture holds the bytes that text handling tends to alter or stop at: 00, line feed,
        // carriage return and 1A. Read with true as second argument, it must come back byte for
        // byte; with false, the content is decoded as a hexadecimal list.
        const QByteArray brut = Octets("FF00034000FF0A0D1A");
        QFile capture(dossier.filePath(QStringLiteral("capture.bin")));
        QVERIFY(capture.open(QIODevice::WriteOnly));
        capture.write(brut);
        // Closing flushes the buffered bytes to disk; without it the reads below, which open the
        // file by name, could find it empty or short.
        capture.close();
        QFile texte(dossier.filePath(QStringLiteral("trames.txt")));
        QVERIFY(texte.open(QIODevice::WriteOnly));
        texte.write("# relevé du 3 mars\nFF 0 3 40\nFF 0 5 C8\n");
        texte.close();

        QCOMPARE(Lire_Fichier_Octets(capture.fileName(), true).octets.toHex(), brut.toHex());
        QCOMPARE(Lire_Fichier_Octets(texte.fileName(), false).octets.toHex(' '),
                 Octets("FF000340FF0005C8").toHex(' '));
        const Lecture_Octets absent = Lire_Fichier_Octets(dossier.filePath(QStringLiteral("absent")), false);
        QVERIFY2(absent.erreur.startsWith(QStringLiteral("impossible de lire")), qPrintable(absent.erreur));
        // A raw capture read as text is refused, not sent as garbage.
        QVERIFY(!Lire_Fichier_Octets(capture.fileName(), false).erreur.isEmpty());
    }

    // The bound is the largest size accepted, and a file past it is refused however
    // large: --fichier reads through it.
    void lecture_bornee_data()
    {
        QTest::addColumn<qint64>("taille");
        QTest::addColumn<QString>("erreur"); // empty: read whole
        // 1 Mio is 1,048,576 bytes. The rows at that size and at one byte more pin the comparison:
        // the first is read whole, the second refused.
        const qint64 borne = 1024 * 1024;
        // At this level an empty file is a valid read of zero bytes; it is the hexadecimal reader
        // that objects to having no byte.
        QTest::newRow("empty file") << qint64(0) << "";
        QTest::newRow("file exactly at the bound") << borne << "";
        QTest::newRow("file one byte past the bound") << borne + 1 << "dépasse 1 Mio";
        QTest::newRow("file far past the bound") << 5 * borne << "dépasse 1 Mio";
    }
    void lecture_bornee()
    {
        QFETCH(qint64, taille);
        QFETCH(QString, erreur);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString chemin = dossier.filePath(QStringLiteral("octets.bin"));
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        const QByteArray octets(taille, '\x5A');
        QCOMPARE(fichier.write(octets), taille);
        fichier.close();

        const Contenu_Fichier lu = Lire_Fichier_Borne(chemin, 1024 * 1024);
        if (erreur.isEmpty()) {
            QCOMPARE(lu.erreur, QString());
            QCOMPARE(lu.octets, octets);
        } else {
            // The whole message is compared, path included, and no bytes come with it: a file that
            // is too large is refused, not cut at the bound.
            QCOMPARE(lu.erreur, QStringLiteral("« %1 » %2").arg(chemin, erreur));
            QVERIFY(lu.octets.isEmpty());
        }
    }

    // The count and the duration are 0 when not given. The parser refuses a typed 0 for both, so 0
    // in Options can stand for "not asked for" without ambiguity.
    void options_par_defaut()
    {
        const Analyse analyse = Analyser_Arguments({});
        QCOMPARE(analyse.erreur, QString());
        QVERIFY(!analyse.aide);
        const Options &o = analyse.options;
        QVERIFY(o.peripherique.isEmpty());
        QVERIFY(o.attendre_lecteur);
        QCOMPARE(o.motif, Motif::Balayage);
        QCOMPARE(o.intervalle_ms, 250);
        QCOMPARE(o.trames_par_salve, 1);
        QCOMPARE(o.nombre, 0);
        QCOMPARE(o.duree_ms, 0);
        QCOMPARE(o.vitesse, 4800);
    }

    // Mixes the two ways of giving a value, --option=value and --option value. The duration is
    // typed in seconds with a decimal comma and kept in milliseconds: 2,5 becomes 2500. A repeated
    // --anomalie adds to the list instead of replacing it, in the order typed, and the accented
    // "coupée" is accepted as well as "coupee".
    void options_acceptees()
    {
        Options o = Analyser(
            {QStringLiteral("--intervalle=300"), QStringLiteral("--duree"), QStringLiteral("2,5"),
             QStringLiteral("--anomalie"), QStringLiteral("coupée,ff"), QStringLiteral("--anomalie=index7"),
             QStringLiteral("--anomalie-une-sur"), QStringLiteral("1"), QStringLiteral("--sequence"),
             QStringLiteral("FF 00 03 40"), QStringLiteral("--en-boucle"), QStringLiteral("--lien"),
             QStringLiteral("/tmp/robot"), QStringLiteral("--vitesse"), QStringLiteral("2400")});
        QCOMPARE(o.intervalle_ms, 300);
        QCOMPARE(o.duree_ms, 2500);
        QCOMPARE(o.anomalies, (QList<Anomalie>{Anomalie::Coupee, Anomalie::Valeur_FF, Anomalie::Index_7}));
        QCOMPARE(o.anomalie_une_sur, 1);
        QCOMPARE(o.motif, Motif::Octets);
        QCOMPARE(o.octets.toHex(), QByteArray("ff000340"));
        QVERIFY(o.en_boucle);
        QCOMPARE(o.lien, QStringLiteral("/tmp/robot"));
        QCOMPARE(o.vitesse, 2400);

        // A sequence and a file share the pattern Octets: --sequence fills the bytes from the
        // command line, while this option records a file name and the flag that says to take its
        // content as it is.
        o = Analyser({QStringLiteral("--fichier-brut"), QStringLiteral("capture.bin")});
        QCOMPARE(o.motif, Motif::Octets);
        QCOMPARE(o.fichier, QStringLiteral("capture.bin"));
        QVERIFY(o.fichier_brut);
        // The help wins over a mistake elsewhere on the line.
        QVERIFY(Analyser_Arguments({QStringLiteral("--inconnue"), QStringLiteral("-h")}).aide);
    }

    void options_refusees_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("dans_le_message");
        QTest::newRow("unknown option") << QStringList{"--vite"} << "option inconnue : « --vite »";
        QTest::newRow("argument without an option") << QStringList{"/dev/pts/3"} << "argument inattendu";
        QTest::newRow("value missing at the end of the line")
            << QStringList{"--intervalle"} << "attend une valeur";
        // "--lien=" does carry a value, an empty one, so it gets another message than an option
        // left without any at the end of the line.
        QTest::newRow("empty value") << QStringList{"--lien="} << "non vide";
        QTest::newRow("value given to a switch") << QStringList{"--aleatoire=1"} << "ne prend pas de valeur";
        QTest::newRow("interval that is not a number") << QStringList{"--intervalle", "vite"} << "« vite »";
        // "-5" is taken as the value of --intervalle although it starts with a dash, which is why
        // the message gives the range and not an unknown option.
        QTest::newRow("negative interval") << QStringList{"--intervalle", "-5"} << "de 0 à 3600000";
        QTest::newRow("no frame per burst") << QStringList{"--trames-par-salve", "0"} << "de 1 à 1000";
        QTest::newRow("zero count") << QStringList{"--nombre", "0"} << "--nombre";
        QTest::newRow("zero duration") << QStringList{"--duree", "0"} << "--duree";
        QTest::newRow("unreadable duration") << QStringList{"--duree", "10s"} << "« 10s »";
        // 14400 reads perfectly well as a number; it is refused because it is not among the speeds
        // supported.
        QTest::newRow("speed without a constant")
            << QStringList{"--vitesse", "14400"} << "non prise en charge";
        QTest::newRow("two patterns") << QStringList{"--aleatoire", "--sequence", "FF 00 03 40"}
                                      << "un seul motif à la fois : --aleatoire et --sequence";
        QTest::newRow("unreadable sequence") << QStringList{"--sequence", "FF 00 3G"} << "« 3G »";
        QTest::newRow("unknown anomaly") << QStringList{"--anomalie", "coupee,lente"} << "« lente »";
        // This row and the next ones give options that are valid alone but have no effect in that
        // combination. They are refused rather than ignored, so that a user is not left believing
        // that they applied.
        QTest::newRow("link with a real port")
            << QStringList{"--peripherique", "/dev/ttyUSB0", "--lien", "/tmp/r"} << "--lien";
        QTest::newRow("seed without randomness") << QStringList{"--graine", "4"} << "--aleatoire";
        QTest::newRow("loop without a sequence") << QStringList{"--en-boucle"} << "--en-boucle";
        QTest::newRow("frequency without an anomaly")
            << QStringList{"--anomalie-une-sur", "2"} << "--anomalie";
        QTest::newRow("frames between lines without the lines")
            << QStringList{"--avec-trames", "3"} << "--avec-trames ne sert qu'avec --valeurs";
        QTest::newRow("no frame between lines")
            << QStringList{"--valeurs", "--avec-trames", "0"} << "de 1 à 1000";
        // A line cut in two can still be joined by its reader, so coupee is allowed with
        // --valeurs; the list is refused as a whole because it also names parasites.
        QTest::newRow("anomaly that would garble a line")
            << QStringList{"--valeurs", "--anomalie", "coupee,parasites"} << "ne prend que coupee";
        QTest::newRow("lines and another pattern")
            << QStringList{"--valeurs", "--balayage"} << "un seul motif à la fois : --valeurs et --balayage";
    }
    void options_refusees()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, dans_le_message);
        const Analyse analyse = Analyser_Arguments(arguments);
        QVERIFY2(analyse.erreur.contains(dans_le_message), qPrintable(analyse.erreur));
        // A mistake must not turn into a request for help, which would win over the error.
        QVERIFY(!analyse.aide);
    }

    void texte_utilisation_decrit_chaque_option()
    {
        const QString texte = Texte_Utilisation();
        QVERIFY(texte.startsWith(QStringLiteral("Utilisation : orvanne-robot")));
        // The trailing blank in "--fichier ", "--anomalie " and "ff " matters: without it
        // "--fichier" would be found inside "--fichier-brut" and "--anomalie" inside
        // "--anomalie-une-sur", even if the text no longer described the shorter option.
        for (const char *option : {"--lien",
                                   "--sans-attente",
                                   "--peripherique",
                                   "--vitesse",
                                   "--balayage",
                                   "--aleatoire",
                                   "--graine",
                                   "--sequence",
                                   "--fichier ",
                                   "--fichier-brut",
                                   "--en-boucle",
                                   "--intervalle",
                                   "--trames-par-salve",
                                   "--nombre",
                                   "--duree",
                                   "--anomalie ",
                                   "--anomalie-une-sur",
                                   "--verbeux",
                                   "--aide",
                                   "coupee",
                                   "parasites",
                                   "ff ",
                                   "index7",
                                   "--rejouer",
                                   "--accelerer",
                                   "--valeurs",
                                   "--avec-trames"})
            QVERIFY2(texte.contains(QLatin1String(option)), option);
        // Keeps the help readable on a terminal 80 columns wide. The size is counted on the
        // QString, so an accented letter counts as one, not as its two UTF-8 bytes.
        for (const QString &ligne : texte.split(QLatin1Char('\n')))
            QVERIFY2(ligne.size() <= 80, qPrintable(ligne));
    }

    void balayage()
    {
        // Two full up-and-down cycles of every bar.
        QList<int> valeurs[Barres_Adressables];
        // 16 visits to each bar make one cycle, and the bars take turns, so a cycle is 16 rounds
        // of Barres_Adressables frames and each bar gets 32 values here.
        for (qint64 numero = 0; numero < 2 * 16 * Barres_Adressables; ++numero) {
            const QByteArray trame = Trame_Balayage(numero);
            QCOMPARE(trame.size(), 4);
            // char may be signed, in which case the byte FF would read as -1 and not equal 0xFF;
            // hence the conversion to quint8 before each comparison.
            QCOMPARE(quint8(trame[0]), 0xFF);
            QCOMPARE(quint8(trame[1]), 0);
            const int barre = quint8(trame[2]);
            QCOMPARE(barre, int(numero % Barres_Adressables)); // the bars take turns
            valeurs[barre] << quint8(trame[3]);
        }
        // The limits fit together tightly: going from 0 to 255 in steps of at most 32 takes 8
        // visits, since 7 × 32 is only 224, and as many to come back, which is the whole cycle of
        // 16. A larger top value, a shorter cycle or a pause at either end would break one of
        // these checks.
        for (const QList<int> &suite : valeurs) {
            QCOMPARE(*std::min_element(suite.begin(), suite.end()), 0);
            QCOMPARE(*std::max_element(suite.begin(), suite.end()), 255);
            for (qsizetype i = 1; i < suite.size(); ++i) {
                QVERIFY2(suite[i] != suite[i - 1], "a bar that does not move between two visits");
                QVERIFY2(std::abs(suite[i] - suite[i - 1]) <= 32, "a bar that jumps");
            }
        }
        // The wave repeats every 16 rounds, however long the run.
        for (qint64 numero = 1'000'000'000; numero < 1'000'000'100; ++numero)
            QCOMPARE(Trame_Balayage(numero).toHex(),
                     Trame_Balayage(numero % (16 * Barres_Adressables)).toHex());
    }

    void hasard_reproductible()
    {
        Options o = Analyser({QStringLiteral("--aleatoire"), QStringLiteral("--graine"), QStringLiteral("7"),
                              QStringLiteral("--nombre"), QStringLiteral("500")});
        const QList<QByteArray> salves = Toutes_Les_Salves(o);
        QCOMPARE(salves.size(), 500);
        // A second generator with the same seed must replay the same 500 bursts; this is what lets
        // a user reproduce a random run with --graine.
        QCOMPARE(Toutes_Les_Salves(o), salves);
        QSet<int> barres;
        for (const QByteArray &salve : salves) {
            QCOMPARE(salve.size(), 4);
            QCOMPARE(salve.left(2), Octets("FF00"));
            // Random frames stay within the bars that exist; an index of 7 is left to the anomaly
            // of that name.
            QVERIFY(quint8(salve[2]) < Barres_Adressables);
            barres << quint8(salve[2]);
        }
        // 500 draws are plenty to visit every bar, and with the seed fixed the outcome is the same
        // at each run, so this check cannot fail by chance.
        QCOMPARE(barres.size(), Barres_Adressables);
        o.graine = 8;
        QVERIFY(Toutes_Les_Salves(o) != salves);
    }

    void salves_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("salves");
        const QString trois = QStringLiteral("FF 00 01 10 FF 00 02 20 FF 00 03 30");
        QTest::newRow("sequence played once, one frame per burst")
            << QStringList{"--sequence", trois} << QStringList{"FF000110", "FF000220", "FF000330"};
        // The sequence is cut every four bytes from its start without looking for FF 00: seven
        // bytes give one burst of four and one of three, and the incomplete end is sent rather
        // than dropped.
        QTest::newRow("sequence whose end is not a whole frame")
            << QStringList{"--sequence", "FF 00 01 10 FF 00 02"} << QStringList{"FF000110", "FF0002"};
        QTest::newRow("two frames per burst, the last burst incomplete")
            << QStringList{"--sequence", trois, "--trames-par-salve", "2"}
            << QStringList{"FF000110FF000220", "FF000330"};
        QTest::newRow("looping up to the requested count")
            << QStringList{"--sequence", "FF 00 01 10 FF 00 02 20", "--en-boucle", "--nombre", "3"}
            << QStringList{"FF000110", "FF000220", "FF000110"};
        // With one anomaly every 2 frames, the second is cut after two bytes. Its end 02 20 is not
        // joined to the third frame, which keeps a burst of its own.
        QTest::newRow("split frame: its end goes alone in the next burst")
            << QStringList{"--sequence", trois, "--anomalie", "coupee", "--anomalie-une-sur", "2"}
            << QStringList{"FF000110", "FF00", "0220", "FF000330"};
        // The cut closes the burst early: three frames were due in it, but it stops after FF 00.
        // The end goes alone, then the third frame opens a new burst and stays the only one in it
        // because the sequence is over.
        QTest::newRow("split frame in the middle of a burst of several frames")
            << QStringList{"--sequence", trois,    "--trames-par-salve", "3",
                           "--anomalie", "coupee", "--anomalie-une-sur", "2"}
            << QStringList{"FF000110FF00", "0220", "FF000330"};
        // No sequence is given, so these are frames of the default sweep: bar 0 at 0, then bar 1
        // at 40. The count of 2 is reached when the second frame starts, yet its last two bytes
        // must still go out.
        QTest::newRow("last frame split: its end goes before stopping")
            << QStringList{"--nombre", "2", "--anomalie", "coupee", "--anomalie-une-sur", "2"}
            << QStringList{"FF000000", "FF00", "0140"};
        QTest::newRow("stray byte in the frame's burst")
            << QStringList{"--sequence", trois, "--anomalie", "parasites", "--anomalie-une-sur", "3"}
            << QStringList{"FF000110", "FF000220", "55FF000330"};
        // The anomalies rotate in the order typed: frame 1 has its value replaced by FF, frame 2
        // its bar replaced by 07 with its value 20 kept, and frame 3 is back to FF.
        QTest::newRow("anomalies in turn, on every frame")
            << QStringList{"--sequence", trois, "--anomalie", "ff,index7", "--anomalie-une-sur", "1"}
            << QStringList{"FF0001FF", "FF000720", "FF0003FF"};
    }
    void salves()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, salves);
        QCOMPARE(Toutes_Les_Salves(Analyser(arguments)), Salves_Hexa(salves));
    }

    void trames_comptees_avec_la_coupure()
    {
        // The tail of a split frame starts no frame: --nombre counts frames, not bursts.
        Options o =
            Analyser({QStringLiteral("--nombre"), QStringLiteral("4"), QStringLiteral("--anomalie"),
                      QStringLiteral("coupee"), QStringLiteral("--anomalie-une-sur"), QStringLiteral("1")});
        Generateur generateur(o);
        int trames = 0;
        int salves = 0;
        // Each of the 4 frames is cut, hence 8 bursts, and the counts carried by those bursts must
        // add up to 4 again, in agreement with the generator's own total.
        while (const std::optional<Salve> salve = generateur.Suivante()) {
            trames += salve->trames;
            ++salves;
        }
        QCOMPARE(trames, 4);
        QCOMPARE(salves, 8);
        QCOMPARE(generateur.Trames_Commencees(), 4);
    }

    // Three cycles of --valeurs read as the receiver reads them: every kind of line names
    // the series it should, with its unit, and the text lines name nothing.
    void valeurs_lues_par_le_lecteur()
    {
        Lecteur_Valeurs lecteur;
        QList<int> valeurs_par_ligne;
        const qint64 instants[256] = {};
        for (qint64 numero = 0; numero <= 3 * Lignes_Par_Cycle; ++numero) {
            const QByteArray ligne = Ligne_Valeurs(numero);
            // Every line must be shorter than the array of 256 instants handed to the reader with
            // it, so this is checked before the call.
            QVERIFY(ligne.size() < 256);
            QVERIFY2(ligne.endsWith("\r\n") && ligne.count('\n') == 1, ligne.constData());
            valeurs_par_ligne << int(lecteur.Ajouter(ligne, instants, {}).valeurs.size());
        }
        QStringList noms, unites;
        for (const Lecteur_Valeurs::Serie &serie : lecteur.Series()) {
            noms << serie.nom;
            unites << serie.unite;
        }
        // A cycle carries 4 + 2 + 2 + 3 + 2 = 13 values for 11 series, so some values must join a
        // series already known. The list is read after three cycles: a name that created a new
        // series each time it came back would make it longer.
        QCOMPARE(noms, (QStringList{"dist", "batt", "charge", "boucle", "vitesse", "cap", "gauche", "droite",
                                    "temp", "accel", "gyro"}));
        QCOMPARE(unites, (QStringList{"", "V", "%", "ms", "", "", "", "", "°C", "", ""}));
        // The greeting, then per cycle: labels and commas, name=value, a header, its values,
        // labels and blanks, labels alone, their values, a text line.
        QCOMPARE(valeurs_par_ligne.mid(0, 1 + 2 * Lignes_Par_Cycle),
                 (QList<int>{0, 4, 2, 0, 2, 3, 0, 2, 0, 4, 2, 0, 2, 3, 0, 2, 0}));
    }

    void valeurs_et_trames()
    {
        // Among the lines of values a frame is followed by a line ending, which the plain sweep
        // does not add.
        const auto Trame_Ligne = [](qint64 n) { return Trame_Balayage(n) + "\r\n"; };
        QCOMPARE(Toutes_Les_Salves(
                     Analyser({QStringLiteral("--valeurs"), QStringLiteral("--avec-trames"),
                               QStringLiteral("2"), QStringLiteral("--nombre"), QStringLiteral("8")})),
                 (QList<QByteArray>{Ligne_Valeurs(0), Trame_Ligne(0), Trame_Ligne(1), Ligne_Valeurs(1),
                                    Trame_Ligne(2), Trame_Ligne(3), Ligne_Valeurs(2), Trame_Ligne(4)}));
        // A line cut in two bursts, as a receiver may read it in two blocks.
        const QList<QByteArray> coupees = Toutes_Les_Salves(
            Analyser({QStringLiteral("--valeurs"), QStringLiteral("--anomalie"), QStringLiteral("coupee"),
                      QStringLiteral("--anomalie-une-sur"), QStringLiteral("2"), QStringLiteral("--nombre"),
                      QStringLiteral("2")}));
        QCOMPARE(coupees.size(), 3);
        QCOMPARE(coupees.at(0), Ligne_Valeurs(0));
        // Without this check an empty burst next to a whole line would pass the comparison below.
        // Where exactly the line is cut is left open.
        QVERIFY(!coupees.at(1).isEmpty() && !coupees.at(2).isEmpty());
        QCOMPARE(coupees.at(1) + coupees.at(2), Ligne_Valeurs(1));
    }

    void silences_du_rejeu_data()
    {
        QTest::addColumn<QList<qint64>>("lus"); // when the blocks were read, in ms
        QTest::addColumn<double>("acceleration");
        QTest::addColumn<QList<qint64>>("silences");
        // Blocks read at 0, 103, 360, 361 and, the clock gone back, 200 ms.
        const QList<qint64> lus{0, 103, 360, 361, 200};
        const qint64 fin = 0; // after the last block
        // The silence that goes with a block is the time until the next one was read, divided by
        // the speed-up: 103 - 0, 360 - 103, 361 - 360. From 361 back to 200 the gap is negative
        // and becomes 0, and nothing follows the last block.
        QTest::newRow("recorded gaps") << lus << 1.0 << QList<qint64>{103, 257, 1, 0, fin};
        // Halves are dropped, not rounded to nearest: 103 / 2 = 51.5 gives 51, 257 / 2 = 128.5
        // gives 128, and a gap of 1 ms vanishes.
        QTest::newRow("twice as fast, rounded down") << lus << 2.0 << QList<qint64>{51, 128, 0, 0, fin};
        QTest::newRow("twice as slow") << lus << 0.5 << QList<qint64>{206, 514, 2, 0, fin};
        const qint64 heure = 3'600'000;
        const qint64 plus_long = qint64(1) << 52; // the largest time a journal line may give
        // The gaps are 3,599,999 ms, kept as it is, then 3,600,001 ms and a huge one, both brought
        // down to 3,600,000.
        QTest::newRow("gap of more than an hour kept to an hour")
            << QList<qint64>{0, heure - 1, 2 * heure, plus_long} << 1.0
            << QList<qint64>{heure - 1, heure, heure, fin};
        // The limit applies after the speed-up: 1,800,001 ms is under an hour as recorded, but
        // 3,600,002 ms once slowed down by half.
        QTest::newRow("slowed down past an hour")
            << QList<qint64>{0, heure / 2 + 1} << 0.5 << QList<qint64>{heure, fin};
        // Divided by 0.001, the largest gap grows to about 4.5e18 ms, close to half of what a
        // qint64 can hold, and must still end up as one hour.
        QTest::newRow("largest gap at the slowest speed-up")
            << QList<qint64>{0, plus_long} << 0.001 << QList<qint64>{heure, fin};
    }
    void silences_du_rejeu()
    {
        QFETCH(QList<qint64>, lus);
        QFETCH(double, acceleration);
        QFETCH(QList<qint64>, silences);
        Options o = Analyser({QStringLiteral("--rejouer"), QStringLiteral("journal.txt")});
        QCOMPARE(o.motif, Motif::Rejeu);
        // Set directly rather than through --accelerer, so that these rows test the computation
        // alone and not the reading of the number.
        o.acceleration = acceleration;
        QList<Bloc_Journal> blocs;
        // The last byte is the low byte of the read time (103 gives 67, 361 gives 69), which makes
        // the blocks of a row differ, so that a block repeated or out of place is noticed below.
        for (const qint64 ms : lus)
            blocs << Bloc_Journal{ms, Octets("FF0003") + char(ms), {}};
        qsizetype donnes = 0;
        // Stands in for the journal: it hands over one block per call, then nullopt for the end.
        // The generator has to ask for the next block before it can give the silence after the
        // current one.
        Generateur generateur(o, [&blocs, &donnes]() -> std::optional<Bloc_Journal> {
            if (donnes >= blocs.size())
                return std::nullopt;
            return blocs[donnes++];
        });
        QList<qint64> obtenus;
        for (qsizetype i = 0; const std::optional<Salve> salve = generateur.Suivante(); ++i) {
            QCOMPARE(salve->octets, blocs[i].octets); // each block as it was read
            QVERIFY(salve->silence_ms);
            obtenus << *salve->silence_ms;
        }
        QCOMPARE(obtenus, silences);
        // In a replay each block counts as one frame, whatever its bytes are.
        QCOMPARE(generateur.Trames_Commencees(), lus.size());
    }

    // A block whose journal says when its bytes arrived goes out piece by piece, each
    // after the gap the robot left; an older block goes out whole at its read time.
    void rejeu_par_arrivees()
    {
        Options o = Analyser({QStringLiteral("--rejouer"), QStringLiteral("journal.txt")});
        // Each pair is a position in the block and the time at which the bytes from there on
        // arrived: FF 00 at 95 ms, 03 40 at 98, 0D 0A at 130. The second block has no such list,
        // so its read time, 400, is used.
        const QList<Bloc_Journal> blocs{
            {200, Octets("FF00 0340 0D0A"), {{0, 95}, {2, 98}, {4, 130}}},
            {400, Octets("41"), {}},
        };
        qsizetype donnes = 0;
        Generateur generateur(o, [&blocs, &donnes]() -> std::optional<Bloc_Journal> {
            if (donnes >= blocs.size())
                return std::nullopt;
            return blocs[donnes++];
        });
        QList<QByteArray> octets;
        QList<qint64> silences;
        while (const std::optional<Salve> salve = generateur.Suivante()) {
            octets << salve->octets;
            // A missing silence is recorded as -1, which matches none of the expected values, so
            // it shows up in the comparison.
            silences << salve->silence_ms.value_or(-1);
        }
        QCOMPARE(octets, (QList<QByteArray>{Octets("FF00"), Octets("0340"), Octets("0D0A"), Octets("41")}));
        // 98 - 95 = 3 and 130 - 98 = 32 within the block, then 400 - 130 = 270: the gap to the
        // next block starts at the last arrival, not at the read time 200, which would give 200.
        QCOMPARE(silences, (QList<qint64>{3, 32, 270, 0}));
    }

    // The speed-up column is compared for accepted rows alone; the 1.0 in the refused ones is just
    // a filler.
    void options_du_rejeu_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("erreur"); // empty: accepted
        QTest::addColumn<double>("acceleration");
        QTest::newRow("replay alone") << QStringList{"--rejouer", "j.txt"} << "" << 1.0;
        QTest::newRow("sped up, decimal comma")
            << QStringList{"--rejouer=j.txt", "--accelerer", "2,5"} << "" << 2.5;
        QTest::newRow("slowed down, on a real port")
            << QStringList{"--rejouer", "j.txt", "--accelerer=0.5", "--peripherique", "/dev/ttyUSB0"} << ""
            << 0.5;
        QTest::newRow("speed-up without replay")
            << QStringList{"--accelerer", "2"} << "--accelerer ne sert qu'avec --rejouer" << 1.0;
        QTest::newRow("zero speed-up")
            << QStringList{"--rejouer", "j.txt", "--accelerer", "0"} << "« 0 »" << 1.0;
        // The bound itself is accepted and the row with 0.0009 falls just under it; both a comma
        // and a point are read as the decimal mark.
        QTest::newRow("slowest speed-up")
            << QStringList{"--rejouer", "j.txt", "--accelerer", "0,001"} << "" << 0.001;
        QTest::newRow("speed-up below the slowest")
            << QStringList{"--rejouer", "j.txt", "--accelerer", "0.0009"} << "d'au moins 0,001" << 1.0;
        QTest::newRow("unreadable speed-up")
            << QStringList{"--rejouer", "j.txt", "--accelerer", "vite"} << "« vite »" << 1.0;
        QTest::newRow("replay and sequence")
            << QStringList{"--rejouer", "j.txt", "--sequence", "FF 00 03 40"} << "un seul motif à la fois"
            << 1.0;
        // The rhythm of a replay comes from the journal, so an interval would contradict it and is
        // refused by name.
        QTest::newRow("replay and interval") << QStringList{"--rejouer", "j.txt", "--intervalle", "300"}
                                             << "--intervalle ne sert pas avec --rejouer" << 1.0;
        // Here --rejouer comes last on the line: the conflict must be found whatever the order of
        // the options.
        QTest::newRow("replay and anomalies") << QStringList{"--anomalie", "coupee", "--rejouer", "j.txt"}
                                              << "--anomalie ne sert pas avec --rejouer" << 1.0;
        QTest::newRow("replay in a loop")
            << QStringList{"--rejouer", "j.txt", "--en-boucle"} << "--en-boucle" << 1.0;
    }
    void options_du_rejeu()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, erreur);
        QFETCH(double, acceleration);
        const Analyse analyse = Analyser_Arguments(arguments);
        if (!erreur.isEmpty()) {
            QVERIFY2(analyse.erreur.contains(erreur), qPrintable(analyse.erreur));
            return;
        }
        QCOMPARE(analyse.erreur, QString());
        QCOMPARE(analyse.options.motif, Motif::Rejeu);
        QCOMPARE(analyse.options.journal, QStringLiteral("j.txt"));
        // QCOMPARE compares doubles with a small relative tolerance, so a value read from text
        // need not match the literal to the last bit.
        QCOMPARE(analyse.options.acceleration, acceleration);
    }
};

// No application object is created: the code tested here needs neither an event loop nor a
// display.
QTEST_APPLESS_MAIN(Tst_Robot_Motifs)
#include "tst_robot_motifs.moc"

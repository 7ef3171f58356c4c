// The robot simulator run as a program. The test opens the pseudo-terminal it
// prints, as the receiver would, groups what arrives into bursts (bytes less than
// 25 ms apart) and hands each burst to the receiver's own frame scan as one chunk,
// the way the receive cycle reads the line. Also its command line, its exit
// statuses, and its clean stop on a signal.

#include "Decodeur.h"
#include "Robot_Lance.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <termios.h>

namespace {

// Well above the test's 25 ms, so that the grouping merges no bursts even when a loaded
// machine lets the reader get to one of them up to 175 ms late.
const QString Intervalle = QStringLiteral("200");

// What the receiver's frame scan does with each burst read as one chunk, as
// "bar<-value" items.
QStringList Barres_Deplacees(const QList<QByteArray> &salves)
{
    QStringList deplacements;
    for (QByteArray Tampon : salves)
        Decodeur::Decoder_Trames(Tampon, [&deplacements](int index, int valeur) {
            deplacements << QStringLiteral("%1<-%2").arg(index).arg(valeur);
        });
    return deplacements;
}

QStringList En_Hexa(const QList<QByteArray> &salves)
{
    QStringList hexa;
    for (const QByteArray &salve : salves)
        hexa << QString::fromLatin1(salve.toHex(' ').toUpper());
    return hexa;
}

// Who holds the simulator's device when it is asked to stop.
constexpr int Sans_Lecteur = 0;
constexpr int Lecteur_Qui_Lit = 1;
constexpr int Lecteur_Qui_Ne_Lit_Plus = 2; // it read the first bytes, then no more

// Runs the simulator to its own end and returns the bursts the test read.
QList<QByteArray> Jouer(QStringList arguments, bool &reussi)
{
    reussi = false;
    Robot_Lance robot;
    if (!robot.Demarrer(arguments << QStringLiteral("--intervalle") << Intervalle))
        return {};
    Lecteur lecteur(robot.peripherique);
    if (!lecteur.Ouvert())
        return {};
    bool fini = false;
    const QList<QByteArray> salves = lecteur.Salves(fini);
    reussi = fini && robot.Terminer() && robot.processus.exitStatus() == QProcess::NormalExit
             && robot.processus.exitCode() == 0;
    return salves;
}

} // namespace

class Tst_Robot : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void salves_lues_par_le_recepteur_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("salves");
        QTest::addColumn<QStringList>("barres");
        const QString deux = QStringLiteral("FF 00 03 40 FF 00 05 C8");
        QTest::newRow("one frame per burst: each frame moves its bar")
            << QStringList{"--sequence", deux} << QStringList{"FF 00 03 40", "FF 00 05 C8"}
            << QStringList{"3<-64", "5<-200"};
        QTest::newRow("two frames in one burst: only the last acts")
            << QStringList{"--sequence", deux, "--trames-par-salve", "2"}
            << QStringList{"FF 00 03 40 FF 00 05 C8"} << QStringList{"5<-200"};
        QTest::newRow("frame split over two bursts: nothing moves")
            << QStringList{"--sequence", "FF 00 03 40", "--anomalie", "coupee", "--anomalie-une-sur", "1"}
            << QStringList{"FF 00", "03 40"} << QStringList{};
        QTest::newRow("stray byte before the frame: nothing moves")
            << QStringList{"--sequence", "FF 00 03 40", "--anomalie", "parasites", "--anomalie-une-sur", "1"}
            << QStringList{"55 FF 00 03 40"} << QStringList{};
        QTest::newRow("bar 7: nothing moves")
            << QStringList{"--sequence", "FF 00 03 40", "--anomalie", "index7", "--anomalie-une-sur", "1"}
            << QStringList{"FF 00 07 40"} << QStringList{};
        QTest::newRow("value FF: the bar goes to 255")
            << QStringList{"--sequence", "FF 00 03 40", "--anomalie", "ff", "--anomalie-une-sur", "1"}
            << QStringList{"FF 00 03 FF"} << QStringList{"3<-255"};
        QTest::newRow("anomalies on every other frame: the other frames act")
            << QStringList{"--sequence",         "FF 00 01 10 FF 00 02 20 FF 00 03 30 FF 00 04 40",
                           "--anomalie",         "coupee,index7",
                           "--anomalie-une-sur", "2"}
            << QStringList{"FF 00 01 10", "FF 00", "02 20", "FF 00 03 30", "FF 00 07 40"}
            << QStringList{"1<-16", "3<-48"};
        QTest::newRow("control bytes sent as they are")
            << QStringList{"--sequence", "FF 00 0D 0A 03 11 13 00 FF 7F 1A 04", "--trames-par-salve", "3"}
            << QStringList{"FF 00 0D 0A 03 11 13 00 FF 7F 1A 04"} << QStringList{};
        QTest::newRow("sequence looping up to the requested count")
            << QStringList{"--sequence", "FF 00 06 01", "--en-boucle", "--nombre", "3"}
            << QStringList{"FF 00 06 01", "FF 00 06 01", "FF 00 06 01"}
            << QStringList{"6<-1", "6<-1", "6<-1"};
    }
    void salves_lues_par_le_recepteur()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, salves);
        QFETCH(QStringList, barres);
        bool reussi = false;
        const QList<QByteArray> lues = Jouer(arguments, reussi);
        QVERIFY(reussi);
        QCOMPARE(En_Hexa(lues), salves);
        QCOMPARE(Barres_Deplacees(lues), barres);
    }

    // The settings a reader finds on the pseudo-terminal: raw, and reads that wait
    // for a byte (with VMIN 0 a reader such as cat would take the first quiet
    // moment for the end of the file).
    void reglages_du_pseudo_terminal()
    {
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({}));
        const int descripteur =
            ::open(QFile::encodeName(robot.peripherique).constData(), O_RDONLY | O_NOCTTY);
        QVERIFY(descripteur >= 0);
        termios reglages{};
        QCOMPARE(tcgetattr(descripteur, &reglages), 0);
        ::close(descripteur);
        QCOMPARE(reglages.c_lflag & (ICANON | ECHO | ISIG | IEXTEN), tcflag_t(0));
        QCOMPARE(reglages.c_iflag & (ICRNL | INLCR | IGNCR | ISTRIP | IXON | IXOFF), tcflag_t(0));
        QCOMPARE(reglages.c_oflag & OPOST, tcflag_t(0));
        QCOMPARE(reglages.c_cflag & (CSIZE | PARENB | CSTOPB), tcflag_t(CS8));
        QCOMPARE(int(reglages.c_cc[VMIN]), 1);
        QCOMPARE(int(reglages.c_cc[VTIME]), 0);
        QCOMPARE(cfgetospeed(&reglages), speed_t(B4800));
    }

    void balayage_par_defaut()
    {
        bool reussi = false;
        const QList<QByteArray> salves = Jouer({QStringLiteral("--nombre"), QStringLiteral("14")}, reussi);
        QVERIFY(reussi);
        QCOMPARE(salves.size(), 14);
        QMap<int, QList<int>> valeurs; // bar -> values, in order
        for (const QByteArray &salve : salves) {
            QList<QPair<int, int>> appels;
            QByteArray Tampon = salve;
            Decodeur::Decoder_Trames(Tampon, [&appels](int i, int v) { appels << qMakePair(i, v); });
            QCOMPARE(appels.size(), 1); // every burst moves exactly one bar
            valeurs[appels[0].first] << appels[0].second;
        }
        QCOMPARE(valeurs.keys(), (QList<int>{0, 1, 2, 3, 4, 5, 6}));
        for (const QList<int> &suite : std::as_const(valeurs)) {
            QCOMPARE(suite.size(), 2);
            QVERIFY2(suite[0] != suite[1], "the sweep must move every bar");
        }
    }

    void hasard_une_barre_par_salve()
    {
        bool reussi = false;
        const QList<QByteArray> salves =
            Jouer({QStringLiteral("--aleatoire"), QStringLiteral("--graine"), QStringLiteral("11"),
                   QStringLiteral("--nombre"), QStringLiteral("8")},
                  reussi);
        QVERIFY(reussi);
        QCOMPARE(salves.size(), 8);
        for (const QByteArray &salve : salves) {
            QByteArray Tampon = salve;
            int appels = 0;
            Decodeur::Decoder_Trames(Tampon, [&appels](int index, int) {
                QVERIFY(index >= 0 && index <= 6);
                ++appels;
            });
            QCOMPARE(appels, 1);
        }
    }

    void aide_data()
    {
        QTest::addColumn<QString>("option");
        QTest::newRow("-h") << "-h";
        QTest::newRow("--aide") << "--aide";
        QTest::newRow("--help") << "--help";
    }
    void aide()
    {
        QFETCH(QString, option);
        QProcess processus;
        processus.start(QStringLiteral(ORVANNE_ROBOT), {option});
        QVERIFY(processus.waitForFinished(10000));
        QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processus.exitCode(), 0);
        const QString sortie = QString::fromUtf8(processus.readAllStandardOutput());
        QVERIFY2(sortie.startsWith(QStringLiteral("Utilisation : orvanne-robot")), qPrintable(sortie));
        QVERIFY(sortie.contains(QStringLiteral("--anomalie")));
        QCOMPARE(processus.readAllStandardError(), QByteArray());
    }

    void refus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--vite"} << 2 << "option inconnue : « --vite »";
        QTest::newRow("unreadable sequence") << QStringList{"--sequence", "FF 0G"} << 2 << "« 0G »";
        QTest::newRow("missing file") << QStringList{"--fichier", "/nexiste/pas.txt"} << 2
                                      << "impossible de lire « /nexiste/pas.txt »";
        QTest::newRow("speed-up too small to replay")
            << QStringList{"--rejouer", "/nexiste/pas.txt", "--accelerer", "1e-9"} << 2 << "--accelerer";
        QTest::newRow("missing serial port")
            << QStringList{"--peripherique", "/dev/nexiste-pas"} << 1 << "ce chemin n'existe pas";
        QTest::newRow("serial port that is not one")
            << QStringList{"--peripherique", "/dev/null"} << 1 << "n'est pas un port série";
        QTest::newRow("TCP port above 65535")
            << QStringList{"--tcp", "70000"} << 2 << "--tcp attend un nombre";
        QTest::newRow("two outputs at once")
            << QStringList{"--tcp", "0", "--udp", "127.0.0.1:4210"} << 2 << "une seule sortie à la fois";
        QTest::newRow("a link with TCP") << QStringList{"--tcp", "0", "--lien", "/tmp/robot"} << 2
                                         << "--lien ne sert qu'avec le pseudo-terminal";
        QTest::newRow("UDP without a port")
            << QStringList{"--udp", "127.0.0.1"} << 1 << "--udp attend HÔTE:PORT";
    }
    void refus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, etat);
        QFETCH(QString, message);
        QProcess processus;
        processus.start(QStringLiteral(ORVANNE_ROBOT), arguments);
        QVERIFY(processus.waitForFinished(10000));
        QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processus.exitCode(), etat);
        const QString erreur = QString::fromUtf8(processus.readAllStandardError());
        QVERIFY2(erreur.startsWith(QStringLiteral("orvanne-robot : ")) && erreur.contains(message),
                 qPrintable(erreur));
        QCOMPARE(processus.readAllStandardOutput(), QByteArray()); // no device offered
    }

    // The link path may hold something already: only a link left by an earlier
    // run is replaced; anything else is refused and left as it was.
    void lien_deja_present_data()
    {
        QTest::addColumn<bool>("est_un_lien");
        QTest::addColumn<QString>("cible"); // of the link already there
        QTest::addColumn<bool>("remplace");
        QTest::newRow("old link to a vanished pseudo-terminal") << true << "/dev/pts/99999" << true;
        QTest::newRow("regular file") << false << "" << false;
        QTest::newRow("link to a regular file") << true << "cible.txt" << false;
    }
    void lien_deja_present()
    {
        QFETCH(bool, est_un_lien);
        QFETCH(QString, cible);
        QFETCH(bool, remplace);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString lien = dossier.filePath(QStringLiteral("robot"));
        QFile fichier(dossier.filePath(QStringLiteral("cible.txt")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("à garder\n");
        fichier.close();
        QVERIFY(est_un_lien ? QFile::link(cible, lien) : QFile::copy(fichier.fileName(), lien));
        const QString avant = QFileInfo(lien).symLinkTarget();

        Robot_Lance robot;
        const bool demarre = robot.Demarrer({QStringLiteral("--lien"), lien});
        if (remplace) {
            QVERIFY(demarre);
            QCOMPARE(QFileInfo(lien).symLinkTarget(), robot.peripherique);
            robot.processus.terminate();
            QVERIFY(robot.Terminer());
            QCOMPARE(robot.processus.exitCode(), 0);
            QVERIFY(!QFileInfo(lien).isSymLink() && !QFileInfo::exists(lien));
        } else {
            QVERIFY(robot.Terminer());
            QCOMPARE(robot.processus.exitCode(), 1);
            QVERIFY(QString::fromUtf8(robot.processus.readAllStandardError())
                        .contains(QStringLiteral("laissé intact")));
            QCOMPARE(QFileInfo(lien).symLinkTarget(), avant);
            QFile garde(lien);
            QVERIFY(garde.open(QIODevice::ReadOnly));
            QCOMPARE(garde.readAll(), QByteArray("à garder\n"));
            QCOMPARE(robot.sortie, QString()); // no device offered
        }
    }

    void arret_par_signal_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("lecteur");
        QTest::addColumn<QString>("intervalle");
        QTest::newRow("SIGTERM while waiting for a reader") << int(SIGTERM) << Sans_Lecteur << Intervalle;
        QTest::newRow("SIGINT while waiting for a reader") << int(SIGINT) << Sans_Lecteur << Intervalle;
        QTest::newRow("SIGTERM while sending") << int(SIGTERM) << Lecteur_Qui_Lit << Intervalle;
        QTest::newRow("SIGINT while sending") << int(SIGINT) << Lecteur_Qui_Lit << Intervalle;
        // Without a pause every wait for the next burst is over before it starts.
        QTest::newRow("SIGTERM while sending without a pause") << int(SIGTERM) << Lecteur_Qui_Lit << "0";
        QTest::newRow("SIGINT while sending without a pause") << int(SIGINT) << Lecteur_Qui_Lit << "0";
        QTest::newRow("SIGTERM without a pause to a reader that stopped reading")
            << int(SIGTERM) << Lecteur_Qui_Ne_Lit_Plus << "0";
    }
    void arret_par_signal()
    {
        QFETCH(int, signal);
        QFETCH(int, lecteur);
        QFETCH(QString, intervalle);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QString lien = dossier.filePath(QStringLiteral("robot"));
        Robot_Lance robot;
        QVERIFY(
            robot.Demarrer({QStringLiteral("--lien"), lien, QStringLiteral("--intervalle"), intervalle}));
        QCOMPARE(QFileInfo(lien).symLinkTarget(), robot.peripherique);
        std::optional<Lecteur> ouvert;
        if (lecteur != Sans_Lecteur) {
            ouvert.emplace(lien); // through the link, as a user with a fixed path would
            QVERIFY(ouvert->Ouvert());
            QVERIFY(robot.Attendre_Ligne(QStringLiteral("Le périphérique est ouvert")));
            // Sending has begun: at least one frame, more when the test reads late.
            const QByteArray lus = ouvert->Lire_Une_Fois();
            QVERIFY(lus.size() >= 4);
        } else {
            QVERIFY(robot.Attendre_Ligne(QStringLiteral("En attente qu'un programme ouvre")));
        }
        QCOMPARE(::kill(pid_t(robot.processus.processId()), signal), 0);
        if (lecteur == Lecteur_Qui_Lit) {
            // Read on, so that the simulator is still sending when the signal comes.
            bool ferme = false;
            ouvert->Salves(ferme);
            QVERIFY(ferme);
        }
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitStatus(), QProcess::NormalExit);
        QCOMPARE(robot.processus.exitCode(), 0);
        QVERIFY(!QFileInfo(lien).isSymLink() && !QFileInfo::exists(lien));
        QVERIFY2(robot.sortie.contains(QStringLiteral("\nArrêt : ")), qPrintable(robot.sortie));
    }

    // Nobody listening: what is sent is lost, as on a wire, and a reader that
    // comes later does not get a backlog of stale frames.
    void sans_lecteur_rien_ne_s_accumule()
    {
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({QStringLiteral("--sans-attente"), QStringLiteral("--verbeux"),
                                QStringLiteral("--intervalle"), QStringLiteral("50")}));
        QTRY_VERIFY_WITH_TIMEOUT(robot.Lignes_Commencant_Par(QStringLiteral("Salve : ")) >= 5, 15000);
        QVERIFY(robot.sortie.contains(QStringLiteral(" (perdue)")));
        Lecteur lecteur(robot.peripherique);
        QVERIFY(lecteur.Ouvert());
        const QByteArray lus = lecteur.Lire_Une_Fois();
        robot.processus.terminate();
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 0);
        QVERIFY2(robot.sortie.contains(QStringLiteral("perdues faute de lecteur")),
                 qPrintable(robot.sortie));
        // The first read holds the first bursts sent once the reader was there, none of
        // those lost before: a backlog would come first. (How many bursts it holds depends
        // on how soon a loaded machine lets the test read.)
        QByteArray envoyes;
        const QString prefixe = QStringLiteral("Salve : ");
        for (const QString &ligne : robot.sortie.split(u'\n')) {
            if (ligne.startsWith(prefixe) && !ligne.endsWith(QStringLiteral(" (perdue)")))
                envoyes += QByteArray::fromHex(ligne.mid(prefixe.size()).toLatin1());
        }
        QVERIFY(!lus.isEmpty());
        QVERIFY2(envoyes.startsWith(lus), qPrintable(QString::fromLatin1(lus.toHex(' '))));
    }

    void duree_limitee()
    {
        Robot_Lance robot;
        QVERIFY(robot.Demarrer(
            {QStringLiteral("--sans-attente"), QStringLiteral("--duree"), QStringLiteral("0,3")}));
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitStatus(), QProcess::NormalExit);
        QCOMPARE(robot.processus.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(Tst_Robot)
#include "tst_robot.moc"

// Record and replay, end to end: the built simulator plays its sweep with every
// anomaly into the real receiver window over its pseudo-terminal, the window's journal
// records the run, the simulator replays that journal into a second receiver, and the
// second journal must hold the same blocks, byte for byte, and the same bars.
// Also the simulator's refusal of a journal it cannot read.

#include "Garde_Test.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Motifs.h"
#include "Options_Robot.h"
#include "Recepteur_Sur_Pty.h"
#include "Robot_Lance.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtWidgets>

#include <csignal>
#include <memory>

namespace {

// A journal's blocks and bars in order, without their clocks: "FF 00 03 40", "barre 3 = 64".
QStringList Blocs_Et_Barres(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {QStringLiteral("<illisible>")};
    QStringList lignes;
    for (const QString &ligne : QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        if (ligne.startsWith(QLatin1String("bloc ")))
            lignes << ligne.section(u' ', 3);
        else if (ligne.startsWith(QLatin1String("barre ")))
            lignes << ligne;
    }
    return lignes;
}

// A journal's line for a block read `ms` after the journal began.
QByteArray Ligne_Bloc(qint64 ms, const QByteArray &octets)
{
    return "bloc 15:04:05.223 " + QByteArray::number(ms) + ' ' + octets.toHex(' ').toUpper() + '\n';
}

// Bytes that differ from block to block and along the block, so that a lost or
// repeated piece shows.
QByteArray Octets_Differents(qsizetype taille, int numero)
{
    QByteArray octets(taille, '\0');
    for (qsizetype i = 0; i < taille; ++i)
        octets[i] = char(i * 7 + i / 256 + numero * 101);
    return octets;
}

QString Resume_Envoyes(qsizetype blocs)
{
    return blocs == 1 ? QStringLiteral("Arrêt : 1 bloc envoyé.")
                      : QStringLiteral("Arrêt : %1 blocs envoyés.").arg(blocs);
}

QStringList Blocs(const QStringList &blocs_et_barres)
{
    QStringList blocs;
    for (const QString &ligne : blocs_et_barres)
        if (!ligne.startsWith(QLatin1String("barre ")))
            blocs << ligne;
    return blocs;
}

} // namespace

class Tst_Rejeu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
        QVERIFY(m_dossier.isValid());
    }

    void enregistrer_puis_rejouer()
    {
        // Well above the receiver's 100 ms settling, so that each burst is one block even
        // when a loaded machine delays the receiver by up to half a second: a late read
        // shortens the gap the journal records, and so the one replayed.
        const QStringList motif{"--balayage",
                                "--nombre",
                                "16",
                                "--intervalle",
                                "600",
                                "--anomalie",
                                "coupee,parasites,ff,index7",
                                "--anomalie-une-sur",
                                "2"};
        QStringList attendus; // the bursts the simulator sends, each a block of the first journal
        {
            const Robot::Analyse analyse = Robot::Analyser_Arguments(motif);
            QCOMPARE(analyse.erreur, QString());
            Robot::Generateur generateur(analyse.options);
            while (const std::optional<Robot::Salve> salve = generateur.Suivante())
                attendus << QString::fromLatin1(salve->octets.toHex(' ').toUpper());
        }
        const QString premier = m_dossier.filePath(QStringLiteral("premier.txt"));
        const QString second = m_dossier.filePath(QStringLiteral("second.txt"));

        Enregistrer(motif, premier);
        const QStringList enregistre = Blocs_Et_Barres(premier);
        QCOMPARE(Blocs(enregistre), attendus);
        QVERIFY2(enregistre.size() > attendus.size() + 4, "the sweep moves bars"); // some bars moved

        Enregistrer({QStringLiteral("--rejouer"), premier}, second);
        QCOMPARE(Blocs_Et_Barres(second), enregistre);
    }

    // The simulator stops straight after its last burst: the receiver still reads it.
    void derniere_salve_lue_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("journal"); // to replay, or empty
        QTest::newRow("sequence without an interval")
            << QStringList{"--sequence", "FF 00 03 40", "--intervalle", "0"} << QByteArray();
        QTest::newRow("log of a single block")
            << QStringList{} << QByteArray("bloc 15:04:05.223 103 FF 00 03 40\n");
    }
    void derniere_salve_lue()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, journal);
        if (!journal.isEmpty()) {
            QFile fichier(m_dossier.filePath(QStringLiteral("un-bloc.txt")));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(journal);
            arguments << QStringLiteral("--rejouer") << fichier.fileName();
        }
        const QString enregistre = m_dossier.filePath(QStringLiteral("derniere.txt"));
        Enregistrer(arguments, enregistre);
        QCOMPARE(Blocs_Et_Barres(enregistre), (QStringList{"FF 00 03 40", "barre 3 = 64"}));
    }

    // Each block reaches a reader that reads whole, however much more than the line
    // holds it is, and so does the one after it.
    void blocs_entiers_data()
    {
        QTest::addColumn<QList<int>>("tailles"); // of the journal's blocks, in bytes
        QTest::newRow("4 bytes") << QList<int>{4};
        QTest::newRow("2 KB") << QList<int>{2 * 1024};
        QTest::newRow("20 KB") << QList<int>{20 * 1024};
        QTest::newRow("200 KB") << QList<int>{200 * 1024};
        QTest::newRow("200 KB, then 4 bytes") << QList<int>{200 * 1024, 4};
    }
    void blocs_entiers()
    {
        QFETCH(QList<int>, tailles);
        QByteArray journal = "# journal\n";
        QByteArray envoyes;
        for (qsizetype i = 0; i < tailles.size(); ++i) {
            const QByteArray octets = Octets_Differents(tailles[i], int(i));
            journal += Ligne_Bloc(100 + 300 * i, octets);
            envoyes += octets;
        }
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({QStringLiteral("--rejouer"), Ecrire(QStringLiteral("gros.txt"), journal)}));
        Lecteur lecteur(robot.peripherique);
        QVERIFY(lecteur.Ouvert());
        bool fini = false;
        const QByteArray lus = lecteur.Salves(fini).join();
        QVERIFY(fini);
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 0);
        QCOMPARE(lus.size(), envoyes.size());
        QVERIFY(lus == envoyes);
        QCOMPARE(QString::fromUtf8(robot.processus.readAllStandardError()), QString());
        QVERIFY2(robot.sortie.contains(Resume_Envoyes(tailles.size())), qPrintable(robot.sortie));
    }

    // A reader that holds the line open and takes nothing: once nothing has drained for
    // a while the simulator says so, drops the rest, and still comes to its end.
    void lecteur_qui_ne_lit_pas()
    {
        const QByteArray journal =
            Ligne_Bloc(100, Octets_Differents(200 * 1024, 0)) + Ligne_Bloc(400, Octets_Differents(4, 1));
        Robot_Lance robot;
        QVERIFY(
            robot.Demarrer({QStringLiteral("--rejouer"), Ecrire(QStringLiteral("bloque.txt"), journal)}));
        Lecteur lecteur(robot.peripherique);
        QVERIFY(lecteur.Ouvert());
        QVERIFY(robot.Terminer(60000));
        QCOMPARE(robot.processus.exitCode(), 0);
        const QString erreurs = QString::fromUtf8(robot.processus.readAllStandardError());
        QCOMPARE(erreurs.count(QStringLiteral("ne lit plus")), 1);
        QVERIFY2(robot.sortie.contains(QStringLiteral("Arrêt : 0 bloc envoyé, 2 blocs perdus")),
                 qPrintable(robot.sortie));
    }

    // A journal whose writer was stopped by a full disk ends in part of a line: the
    // blocks before it are replayed and the part is passed over, with a warning. A
    // pipe's journal, which cannot be read twice, is read the same.
    void journal_coupe_rejoue_data()
    {
        QTest::addColumn<bool>("tube");
        QTest::newRow("from a file") << false;
        QTest::newRow("through a pipe") << true;
    }
    void journal_coupe_rejoue()
    {
        QFETCH(bool, tube);
        const QByteArray journal = "# journal\n" + Ligne_Bloc(100, QByteArray::fromHex("FF000340"))
                                   + "barre 3 = 64\n" + Ligne_Bloc(400, QByteArray::fromHex("FF0005C8"))
                                   + "bloc 15:04:05.733 700 FF 0";
        const QString chemin = tube ? QStringLiteral("/dev/stdin")
                                    : Ecrire(QStringLiteral("coupe.txt"), journal);
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({QStringLiteral("--rejouer"), chemin}, tube ? journal : QByteArray()));
        Lecteur lecteur(robot.peripherique);
        QVERIFY(lecteur.Ouvert());
        bool fini = false;
        const QList<QByteArray> lus = lecteur.Salves(fini);
        QVERIFY(fini);
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 0);
        QCOMPARE(lus.join(), QByteArray::fromHex("FF000340FF0005C8"));
        QCOMPARE(QString::fromUtf8(robot.processus.readAllStandardError()),
                 QStringLiteral("orvanne-robot : « %1 », ligne 5 incomplète (le journal a été coupé) : "
                                "ignorée\n")
                     .arg(chemin));
        QVERIFY2(robot.sortie.contains(Resume_Envoyes(2)), qPrintable(robot.sortie));
    }

    // The journal is read a second time as it is replayed: a file rewritten meanwhile
    // stops the replay at the first line that no longer reads, and says so.
    void journal_change_pendant_le_rejeu()
    {
        const QByteArray premier = Ligne_Bloc(100, QByteArray::fromHex("FF000340"));
        const QString chemin =
            Ecrire(QStringLiteral("change.txt"), premier + Ligne_Bloc(400, QByteArray::fromHex("FF0005C8")));
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({QStringLiteral("--rejouer"), chemin}));
        QFile fichier(chemin); // rewritten in place, as an editor saving over it might
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        QVERIFY(fichier.write(premier + "bloc 15:04:05.480 400 FF 0 05 C8\n") > 0);
        fichier.close();
        Lecteur lecteur(robot.peripherique);
        QVERIFY(lecteur.Ouvert());
        bool fini = false;
        QCOMPARE(lecteur.Salves(fini).join(), QByteArray::fromHex("FF000340"));
        QVERIFY(fini);
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 2);
        const QString erreurs = QString::fromUtf8(robot.processus.readAllStandardError());
        QVERIFY2(erreurs.contains(QStringLiteral("ligne 2 : « 0 » n'est pas un octet"))
                     && erreurs.contains(QStringLiteral("le fichier a changé")),
                 qPrintable(erreurs));
    }

    void journal_refuse_data()
    {
        QTest::addColumn<QByteArray>("contenu"); // empty: no file at all
        QTest::addColumn<QString>("message");
        QTest::newRow("malformed line")
            << QByteArray("# journal\nbloc 15:04:05.223 103 FF 00 03 40\nbloc 15:04:05.480 360 FF 0 03\n")
            << "ligne 3 : « 0 » n'est pas un octet";
        QTest::newRow("malformed line in a journal cut short")
            << QByteArray("# journal\nbloc 15:04:05.223 103 FF 0 03 40\nbloc 15:04:05.480 360 FF 00 0")
            << "ligne 2 : « 0 » n'est pas un octet";
        QTest::newRow("missing file") << QByteArray() << "impossible de lire";
    }
    void journal_refuse()
    {
        QFETCH(QByteArray, contenu);
        QFETCH(QString, message);
        const QString chemin = m_dossier.filePath(QStringLiteral("refuse.txt"));
        QFile::remove(chemin);
        if (!contenu.isEmpty()) {
            QFile fichier(chemin);
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(contenu);
        }
        QProcess processus;
        processus.start(QStringLiteral(ORVANNE_ROBOT), {QStringLiteral("--rejouer"), chemin});
        QVERIFY(processus.waitForFinished(10000));
        QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
        QCOMPARE(processus.exitCode(), 2);
        const QString erreur = QString::fromUtf8(processus.readAllStandardError());
        QVERIFY2(erreur.startsWith(QStringLiteral("orvanne-robot : « %1 », ").arg(chemin))
                     || contenu.isEmpty(),
                 qPrintable(erreur));
        QVERIFY2(erreur.contains(message), qPrintable(erreur));
        QCOMPARE(processus.readAllStandardOutput(), QByteArray()); // no device offered
    }

private:
    QString Ecrire(const QString &nom, const QByteArray &contenu)
    {
        QFile fichier(m_dossier.filePath(nom));
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(contenu) != contenu.size())
            qFatal("cannot write %s", qPrintable(fichier.fileName()));
        return fichier.fileName();
    }

    // The simulator with `arguments` into a fresh receiver window recording `journal`,
    // until the simulator has stopped and the receiver has read what it sent.
    void Enregistrer(const QStringList &arguments, const QString &journal)
    {
        Robot_Lance robot;
        QVERIFY(robot.Demarrer(arguments));
        // The simulator sends its first burst 200 ms after it sees the line opened; on a
        // loaded machine the receiver may not have thrown away what waited at opening, or
        // begun its journal, by then. So the simulator is held still until it has.
        const auto processus = pid_t(robot.processus.processId());
        QCOMPARE(::kill(processus, SIGSTOP), 0);
        const auto reprendre = qScopeGuard([processus] { ::kill(processus, SIGCONT); });
        std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;
        QVERIFY(Ouvrir_Recepteur(robot.peripherique, fenetre));
        QCOMPARE(fenetre->Demarrer_Journal(journal), Echec());
        QCOMPARE(::kill(processus, SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(robot.processus.state() == QProcess::NotRunning, 60000);
        QCOMPARE(robot.processus.exitCode(), 0);
        // Its line closed behind its last burst: the receiver has read all there was.
        QTRY_VERIFY_WITH_TIMEOUT(!fenetre->Session().Est_Ouverte(), 10000);
        QVERIFY(fenetre->Session().Journal().Est_Ouvert());
    }

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde{std::chrono::seconds(100)};
    QTemporaryDir m_dossier;
};

QTEST_MAIN(Tst_Rejeu)
#include "tst_rejeu.moc"

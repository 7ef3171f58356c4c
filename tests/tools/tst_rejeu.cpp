// Record and replay, end to end: the built simulator plays its sweep with every
// anomaly into the real receiver window over its pseudo-terminal, the window's journal
// records the run, the simulator replays that journal into a second receiver, and the
// second journal must hold the same blocks, byte for byte, and the same bars; and the
// last burst before the simulator stops still read. The simulator against other readers
// is tst_rejeu_lecteurs.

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
        // Each burst is one block however late the receiver reads it: the simulator is held
        // still from the moment the receiver sees a burst until it has read it (Enregistrer).
        // The interval only has to outlast the time the receiver takes to see a burst.
        const QStringList motif{"--balayage",
                                "--nombre",
                                "16",
                                "--intervalle",
                                "250",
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

private:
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
        // Held still again as soon as a burst is seen, until the receiver has read it: the
        // next one cannot join it in one block, however late a loaded machine lets the
        // receiver read. The simulator times its next burst from when it sent the last, so
        // what it waited meanwhile only lengthens the gap.
        const Session_Reception &session = fenetre->Session();
        connect(session.Source(), &Source_Octets::Donnees_Arrivees, fenetre.get(),
                [processus] { ::kill(processus, SIGSTOP); });
        connect(&session, &Session_Reception::Lu, fenetre.get(),
                [processus] { ::kill(processus, SIGCONT); });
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

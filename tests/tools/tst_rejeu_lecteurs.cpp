// The simulator replaying a journal to a reader that opens its device as the receiver
// does: blocks larger than the line holds go whole to a reader that reads, slowly or not,
// and a reader that stops is said once; a journal cut short, changed during the replay
// or unreadable is replayed as far as it reads, or refused, with a French message.

#include "Robot_Lance.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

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

// How long the simulator waits for a reader that takes nothing, in the tests of a reader
// that stops or reads slowly: short beside its own 5 s, long beside the slow reader's pace.
constexpr int Attente_Lecteur_Ms = 1000;

void Raccourcir_Attente(Robot_Lance &robot)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("ORVANNE_ROBOT_ATTENTE_LECTEUR_MS"),
                         QString::number(Attente_Lecteur_Ms));
    robot.processus.setProcessEnvironment(environnement);
}

} // namespace

class Tst_Rejeu_Lecteurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dossier.isValid()); }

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
        Raccourcir_Attente(robot);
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

    // A reader that takes 1 KB every 20 ms is slow but never stops: a 200 KB block takes
    // it well over the wait for a reader that stopped, and all of it goes through, each
    // piece the line takes giving the reader that long again.
    void lecteur_lent_mais_regulier()
    {
        constexpr qsizetype Taille = 200 * 1024;
        const QByteArray octets = Octets_Differents(Taille, 3);
        Robot_Lance robot;
        Raccourcir_Attente(robot);
        QVERIFY(robot.Demarrer(
            {QStringLiteral("--rejouer"), Ecrire(QStringLiteral("lent.txt"), Ligne_Bloc(100, octets))}));
        const int descripteur =
            ::open(QFile::encodeName(robot.peripherique).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        QVERIFY(descripteur >= 0);
        const auto fermer = qScopeGuard([descripteur] { ::close(descripteur); });
        QByteArray lus;
        QElapsedTimer duree;
        duree.start();
        const QDeadlineTimer limite(120'000);
        while (!limite.hasExpired()) {
            char morceau[1024];
            const ssize_t n = ::read(descripteur, morceau, sizeof morceau);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                break; // the simulator has closed its end
            if (n > 0)
                lus.append(morceau, n);
            ::usleep(n > 0 ? 20'000 : 2'000); // the reader's pace, not a wait for a result
        }
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(robot.processus.readAllStandardError()), QString());
        QCOMPARE(lus.size(), octets.size());
        QVERIFY(lus == octets);
        QVERIFY2(duree.elapsed() > 2 * Attente_Lecteur_Ms, "the reader took longer than the wait");
        QVERIFY2(robot.sortie.contains(Resume_Envoyes(1)), qPrintable(robot.sortie));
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

    QTemporaryDir m_dossier;
};

QTEST_GUILESS_MAIN(Tst_Rejeu_Lecteurs)
#include "tst_rejeu_lecteurs.moc"

// The journal file on its own: the records and their layout, every line on disk as
// soon as it is noted, and the failures that stop it (disk full, file removed, no
// right), each reported once.

#include "Echec.h"
#include "Journal_Reception.h"
#include "Lecture_Journal.h"
#include "Limite_Taille.h"
#include "Tube_Nomme.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QStringList Lignes_Fichier(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {QStringLiteral("<illisible>")};
    QStringList lignes = QString::fromUtf8(fichier.readAll()).split(u'\n');
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast(); // after the last line's end
    return lignes;
}

const QString Ligne_Serie =
    QStringLiteral("périphérique /dev/pts/9, ligne 4800,N,8,1, contrôle de flux comNone");
const QString Heure = QStringLiteral("\\d\\d:\\d\\d:\\d\\d\\.\\d{3}");

} // namespace

class Tst_Journal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void enregistrements()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(chemin, Ligne_Serie), Echec());
        QVERIFY(journal.Est_Ouvert());
        QCOMPARE(journal.Chemin(), chemin);

        // Every record is in the file at once, while the journal is still open.
        QStringList lignes = Lignes_Fichier(chemin);
        QCOMPARE(lignes.size(), 1);
        const QRegularExpression entete(
            QStringLiteral("^# Orvanne %1, journal commencé le \\d{4}-\\d\\d-\\d\\d à %2 ; %3$")
                .arg(QRegularExpression::escape(QStringLiteral(ORVANNE_VERSION_ATTENDUE)), Heure,
                     QRegularExpression::escape(Ligne_Serie)));
        QVERIFY2(entete.match(lignes[0]).hasMatch(), qPrintable(lignes[0]));

        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000340")), Echec());
        QCOMPARE(journal.Noter_Barre(3, 64), Echec());
        QCOMPARE(Lignes_Fichier(chemin).size(), 3);
        QCOMPARE(journal.Noter_Bloc(QByteArray()), Echec()); // a read of nothing is no block
        QCOMPARE(
            journal.Noter_Entree(QStringLiteral("périphérique /dev/pts/9, ligne 9600,E,7,2,\ncontrôle")),
            Echec());
        QByteArray tous;
        for (int octet = 0; octet < 256; ++octet)
            tous += char(octet);
        QCOMPARE(journal.Noter_Bloc(tous), Echec());
        QCOMPARE(journal.Noter_Perte(QStringLiteral("Le port a disparu.\rVérifiez le câble.")), Echec());
        QCOMPARE(journal.Noter_Barre(0, 255), Echec());

        lignes = Lignes_Fichier(chemin);
        QCOMPARE(lignes.size(), 7);
        const QRegularExpression bloc(QStringLiteral("^bloc %1 (\\d+) (.*)$").arg(Heure));
        const QRegularExpressionMatch premier = bloc.match(lignes[1]);
        QVERIFY2(premier.hasMatch(), qPrintable(lignes[1]));
        QCOMPARE(premier.captured(2), QStringLiteral("FF 00 03 40"));
        QCOMPARE(lignes[2], QStringLiteral("barre 3 = 64"));
        // Line breaks from outside stay inside their comment.
        QVERIFY2(
            QRegularExpression(QStringLiteral("^# %1 \\d+ entrée en réception ; périphérique /dev/pts/9, "
                                              "ligne 9600,E,7,2, contrôle$")
                                   .arg(Heure))
                .match(lignes[3])
                .hasMatch(),
            qPrintable(lignes[3]));
        const QRegularExpressionMatch second = bloc.match(lignes[4]);
        QVERIFY2(second.hasMatch(), qPrintable(lignes[4]));
        QCOMPARE(second.captured(2), QString::fromLatin1(tous.toHex(' ').toUpper()));
        QVERIFY(second.captured(1).toLongLong() >= premier.captured(1).toLongLong());
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^# %1 \\d+ liaison perdue ; Le port a disparu. Vérifiez le câble.$")
                         .arg(Heure))
                     .match(lignes[5])
                     .hasMatch(),
                 qPrintable(lignes[5]));
        QCOMPARE(lignes[6], QStringLiteral("barre 0 = 255"));

        // Stopped, it writes nothing more; opened again on the same file, it starts afresh.
        journal.Fermer();
        QVERIFY(!journal.Est_Ouvert());
        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000501")), Echec());
        QCOMPARE(Lignes_Fichier(chemin).size(), 7);
        QCOMPARE(journal.Ouvrir(chemin, Ligne_Serie), Echec());
        QCOMPARE(Lignes_Fichier(chemin).size(), 1);
    }

    void refus_au_depart_data()
    {
        QTest::addColumn<QString>("chemin"); // relative to a fresh temporary folder
        QTest::addColumn<QString>("raison");
        QTest::newRow("disk full") << "/dev/full"
                                   << "disque plein";
        QTest::newRow("missing folder") << "absent/journal.txt"
                                        << "le dossier n'existe pas";
        QTest::newRow("a folder under that name") << "."
                                                  << "c'est un dossier";
        QTest::newRow("folder without write permission") << "protege/journal.txt"
                                                         << "accès refusé";
        // Refused at once rather than waiting, window frozen, for a reader.
        QTest::newRow("named pipe nobody reads")
            << "tube"
            << "rien ne lit à l'autre bout (tube sans lecteur ou périphérique absent)";
    }
    void refus_au_depart()
    {
        QFETCH(QString, chemin);
        QFETCH(QString, raison);
        QTemporaryDir dossier;
        const QString protege = dossier.filePath(QStringLiteral("protege"));
        QVERIFY(QDir().mkdir(protege));
        QVERIFY(QFile::setPermissions(protege, QFile::ReadOwner | QFile::ExeOwner));
        QCOMPARE(mkfifo(QFile::encodeName(dossier.filePath(QStringLiteral("tube"))).constData(), 0600), 0);
        if (chemin.startsWith(QLatin1String("protege")) && geteuid() == 0)
            QSKIP("root writes where the folder's rights forbid it");

        const QString complet = chemin.startsWith(u'/') ? chemin : dossier.filePath(chemin);
        Journal_Reception journal;
        const Echec echec = journal.Ouvrir(complet, Ligne_Serie);
        QCOMPARE(echec, Echec(Cause::Journal_Ouverture_Impossible, {complet, raison}));
        QVERIFY(!journal.Est_Ouvert());
        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000340")), Echec());
        QFile::setPermissions(protege, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A named pipe that a program reads gets the journal as it is written.
    void tube_lu()
    {
        Tube_Nomme tube;
        QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(tube.Chemin(), Ligne_Serie), Echec());
        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000340")), Echec());
        const QByteArray lu = tube.Lire();
        QVERIFY2(lu.startsWith("# Orvanne ") && lu.contains(" FF 00 03 40\n"), lu.constData());
    }

    // A reader that stops reading fills the pipe: the journal stops, the caller does
    // not wait for room.
    void tube_plein()
    {
        Tube_Nomme tube;
        QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(tube.Chemin(), Ligne_Serie), Echec());
        Echec echec;
        for (int bloc = 0; bloc < 1000 && !echec; ++bloc) // a pipe holds 64 KiB
            echec = journal.Noter_Bloc(QByteArray(1000, '\x55'));
        QCOMPARE(echec, Echec(Cause::Journal_Ecriture_Echouee,
                              {tube.Chemin(), "le programme qui lit à l'autre bout ne suit plus"}));
        QVERIFY(!journal.Est_Ouvert());
    }

    // A reader that goes away stops the journal with its own reason. (The program
    // ignores SIGPIPE from its start, as this test does.)
    void lecteur_parti()
    {
        const auto avant = std::signal(SIGPIPE, SIG_IGN);
        const auto remettre = qScopeGuard([avant] { std::signal(SIGPIPE, avant); });
        Tube_Nomme tube;
        QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(tube.Chemin(), Ligne_Serie), Echec());
        tube.Fermer_Lecteur();
        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000340")),
                 Echec(Cause::Journal_Ecriture_Echouee,
                       {tube.Chemin(), "le programme qui lisait à l'autre bout s'est arrêté"}));
        QVERIFY(!journal.Est_Ouvert());
    }

    // What the receiver writes, the simulator's replay reads back with the same grammar:
    // every block, its bytes and its time, in order; bars and comments passed over.
    void relu_par_le_lecteur()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(chemin, Ligne_Serie), Echec());
        const QList<QByteArray> blocs{QByteArray::fromHex("FF000340"), QByteArray(1, '\0'),
                                      QByteArray::fromHex("00FF80FE7F0D0A"), QByteArray(3000, '\xAB')};
        QCOMPARE(journal.Noter_Entree(QStringLiteral("périphérique /dev/pts/1\nligne")), Echec());
        for (const QByteArray &bloc : blocs) {
            QCOMPARE(journal.Noter_Bloc(bloc), Echec());
            QCOMPARE(journal.Noter_Barre(3, 64), Echec());
        }
        QCOMPARE(journal.Noter_Perte(QStringLiteral("La liaison est perdue : # ; bloc 1")), Echec());
        journal.Fermer();

        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        Lecteur_Journal lecteur(fichier);
        QList<QByteArray> relus;
        qint64 ms_avant = 0;
        while (const std::optional<Bloc_Journal> bloc = lecteur.Suivant()) {
            QVERIFY(bloc->ms >= ms_avant);
            ms_avant = bloc->ms;
            relus << bloc->octets;
        }
        QCOMPARE(lecteur.Erreur(), QString());
        QCOMPARE(lecteur.Avertissement(), QString());
        QCOMPARE(relus, blocs);
    }

    // When the bytes arrived is kept with the block and read back as it was, counted from
    // the journal's beginning: bytes that came before it are dated at its beginning.
    void arrivees_relues()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
        Journal_Reception journal;
        const qint64 debut = Horloge_Arrivees::Maintenant_Ms();
        QCOMPARE(journal.Ouvrir(chemin, Ligne_Serie), Echec());
        Octets_Horodates bloc;
        bloc.Ajouter(QByteArray::fromHex("FF00"), debut - 1000);
        bloc.Ajouter(QByteArray::fromHex("0340"), debut + 3000);
        bloc.Ajouter(QByteArray::fromHex("0D0A"), debut + 3004);
        QCOMPARE(journal.Noter_Bloc(bloc), Echec());
        journal.Fermer();

        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        Lecteur_Journal lecteur(fichier);
        const std::optional<Bloc_Journal> relu = lecteur.Suivant();
        QVERIFY2(relu, qPrintable(lecteur.Erreur()));
        QCOMPARE(relu->octets, bloc.octets);
        const QList<Bloc_Journal> morceaux = relu->Morceaux();
        QCOMPARE(morceaux.size(), 3);
        QCOMPARE(morceaux[0].ms, 0);
        QVERIFY(morceaux[1].ms <= 3000 && morceaux[1].ms > 2900); // the journal began a little after `debut`
        QCOMPARE(morceaux[2].ms - morceaux[1].ms, 4);
        QCOMPARE(morceaux[2].octets, QByteArray::fromHex("0D0A"));
    }

    // What stops a journal that was running: reported once, then nothing more is tried.
    void arret_en_cours_data()
    {
        QTest::addColumn<bool>("supprime"); // else: no room left for the next line
        QTest::addColumn<Echec>("attendu_sans_chemin");
        QTest::newRow("file deleted") << true << Echec(Cause::Journal_Fichier_Supprime);
        QTest::newRow("no space left")
            << false << Echec(Cause::Journal_Ecriture_Echouee, {"fichier trop grand"});
    }
    void arret_en_cours()
    {
        QFETCH(bool, supprime);
        QFETCH(Echec, attendu_sans_chemin);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
        Journal_Reception journal;
        QCOMPARE(journal.Ouvrir(chemin, Ligne_Serie), Echec());
        QCOMPARE(journal.Noter_Bloc(QByteArray::fromHex("FF000340")), Echec());
        const qint64 taille = QFileInfo(chemin).size();

        Echec echec;
        if (supprime) {
            QVERIFY(QFile::remove(chemin));
            echec = journal.Noter_Bloc(QByteArray::fromHex("FF000341"));
        } else {
            const Limite_Taille limite(rlim_t(taille + 10));
            QVERIFY(limite.Est_Active());
            echec = journal.Noter_Bloc(QByteArray(100, '\x55'));
        }
        Echec attendu = attendu_sans_chemin;
        attendu.valeurs.prepend(chemin);
        QCOMPARE(echec, attendu);
        QVERIFY(!journal.Est_Ouvert());
        QCOMPARE(journal.Noter_Barre(3, 65), Echec());
        // What was recorded stays, and the line cut short is taken back: the file ends
        // on a whole record.
        if (!supprime) {
            QCOMPARE(QFileInfo(chemin).size(), taille);
            QFile fichier(chemin);
            QVERIFY(fichier.open(QIODevice::ReadOnly));
            QVERIFY(fichier.readAll().endsWith(" FF 00 03 40\n"));
        }
    }
};

QTEST_GUILESS_MAIN(Tst_Journal)
#include "tst_journal.moc"

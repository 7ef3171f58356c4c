// Where the program's journal, dump and CSV may go. Nothing is ever written to a
// terminal: the receive line, another serial port, a console, someone's
// pseudo-terminal. A named pipe is a fine target, but its reader is never waited
// for with the window frozen.

#include "Banc_Zone.h"
#include "Ecriture_Tube.h"
#include "Enregistrement_Fichier.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Journal_Reception.h"
#include "Pty.h"
#include "Tube_Nomme.h"
#include "Zone_Reception.h"

#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

namespace {

enum class Ecrit { Journal, Vidage, Csv };

// Gives one writer a little content, points it at chemin and hands back the Echec it reports, so
// that a single table can put the three kinds of output through the same checks.
Echec Ecrire_Vers(Ecrit quoi, const QString &chemin)
{
    switch (quoi) {
    case Ecrit::Journal: {
        Journal_Reception journal;
        return journal.Ouvrir(chemin, QStringLiteral("périphérique /dev/pts/1, ligne 4800,N,8,1"));
    }
    case Ecrit::Vidage: {
        Zone_Reception zone;
        zone.appendText(QStringLiteral("FF 0 3 40 "));
        return zone.Enregistrer_Vidage(chemin);
    }
    case Ecrit::Csv: {
        Historique_Barres historique;
        historique.Enregistrer(1, 2, 1000);
        return Frm_Historique_Barres(historique).Exporter_Csv(chemin);
    }
    }
    return {};
}

} // namespace

class Tst_Cibles_Ecriture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void terminal_refuse_data();
    void terminal_refuse();
    void tube_sans_figer_data();
    void tube_sans_figer();
};

void Tst_Cibles_Ecriture::terminal_refuse_data()
{
    QTest::addColumn<Ecrit>("quoi");
    QTest::addColumn<bool>("par_un_lien");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("journal to a pseudo-terminal")
        << Ecrit::Journal << false << Cause::Journal_Ouverture_Impossible;
    // The link lies in a temporary folder, so its path does not look like a terminal's: the
    // refusal has to come from what the path leads to.
    QTest::newRow("journal to a link to one")
        << Ecrit::Journal << true << Cause::Journal_Ouverture_Impossible;
    QTest::newRow("dump to a pseudo-terminal") << Ecrit::Vidage << false << Cause::Vidage_Ecriture_Echouee;
    QTest::newRow("dump to a link to one") << Ecrit::Vidage << true << Cause::Vidage_Ecriture_Echouee;
    QTest::newRow("CSV to a pseudo-terminal") << Ecrit::Csv << false << Cause::Historique_Export_Echoue;
}

void Tst_Cibles_Ecriture::terminal_refuse()
{
    QFETCH(Ecrit, quoi);
    QFETCH(bool, par_un_lien);
    QFETCH(Cause, cause);

    Pty ligne;
    QVERIFY(ligne.Est_Ouvert());
    // Taken before the attempt: opening a terminal and setting it up can change its modes without
    // a byte being sent, which reading the other end would not show.
    termios avant{};
    QVERIFY(ligne.Attributs_Esclave(avant));
    QTemporaryDir dossier;
    QString chemin = ligne.Chemin_Esclave();
    if (par_un_lien) {
        chemin = dossier.filePath(QStringLiteral("robot"));
        QVERIFY(QFile::link(ligne.Chemin_Esclave(), chemin));
    }

    // The failure names the path as it was given, so for a link it is the link's path and not the
    // terminal's.
    QCOMPARE(Ecrire_Vers(quoi, chemin),
             Echec(cause, {chemin, "c'est un terminal ou un port série, où le programme n'écrit jamais"}));
    QCOMPARE(ligne.Lire(100), QByteArray());
    termios apres{};
    QVERIFY(ligne.Attributs_Esclave(apres));
    QCOMPARE(apres.c_lflag, avant.c_lflag);
}

void Tst_Cibles_Ecriture::tube_sans_figer_data()
{
    QTest::addColumn<bool>("lu");

    QTest::newRow("the reader takes it all, later") << true;
    QTest::newRow("the reader never reads") << false;
}

// A dump larger than a pipe holds, saved from the menu to a pipe whose reader reads
// late or not at all: the event loop keeps turning all along.
void Tst_Cibles_Ecriture::tube_sans_figer()
{
    QFETCH(bool, lu);

    Tube_Nomme tube;
    // The reading end is open before the save starts, so the pipe has a reader in both rows; they
    // differ only in whether it reads.
    QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&tube](const QString &, const QString &) { return tube.Chemin(); });
    // The choice set above is not tied to this test's objects, yet its lambda refers to the local
    // tube. Declared after tube, this guard runs before tube is destroyed, also when a failed
    // check returns early.
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    Banc banc;
    const QString texte = QStringLiteral("FF 0 3 40 ").repeated(30'000); // 300 kB
    banc.zone->appendText(texte);
    int tics = 0;
    QTimer horloge;
    connect(&horloge, &QTimer::timeout, &horloge, [&tics] { ++tics; });
    horloge.start(10);

    // Nothing is read from the pipe until this call returns, on the same thread: a save that
    // waited here for room in the pipe would hang the test.
    banc.zone->Enregistrer_Vidage_Sous();
    QTRY_VERIFY(tics >= 10);

    if (lu) {
        QByteArray recu;
        // The condition is evaluated again at each try and adds what has arrived since the last
        // one. Bytes can be compared with characters because the text is ASCII.
        QTRY_VERIFY((recu += tube.Lire()).size() >= texte.size());
        QCOMPARE(recu, texte.toUtf8());
        QVERIFY(!banc.zone->findChild<QMessageBox *>());
        return;
    }
    // Noted here so that ticks from before the wait cannot pass for ticks during it.
    const int tics_avant = tics;
    QTRY_VERIFY_WITH_TIMEOUT(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage")),
                             3 * Ecriture_Tube::Attente_Lecteur_Ms);
    QVERIFY(tics > tics_avant);
    QCOMPARE(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage"))->text(),
             Echec(Cause::Vidage_Ecriture_Echouee,
                   {tube.Chemin(), "le programme qui lit à l'autre bout ne suit plus"})
                 .Message());
}

QTEST_MAIN(Tst_Cibles_Ecriture)
#include "tst_cibles_ecriture.moc"

// The receiver window's journal end to end: a pty plays the robot, the window's own
// receive cycle reads it, and the tests read the journal file while it is written:
// blocks and bars as read, across clears, an unplug and a re-entry into reception,
// started and stopped from the reception area's menu, stopped by a write failure
// while reception goes on.

#include "Boucle_Reception.h"
#include "Enregistrement_Fichier.h"
#include "Garde_Test.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// The journal's records without their clock: "bloc FF 00 03 40", "barre 3 = 64",
// "# entrée en réception ; …"; the first comment as "# Orvanne …".
QStringList Enregistrements(const QString &chemin)
{
    // A file that cannot be opened gives one marker entry, so a comparison fails on "<illisible>"
    // instead of seeing what an empty journal would give.
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {QStringLiteral("<illisible>")};
    // Capture 1 keeps the record's first word; the time and the number after it are dropped. "bloc
    // 12:34:56.789 42 FF 00" becomes "bloc FF 00". Bar records do not match and pass through
    // unchanged.
    static const QRegularExpression horloge(QStringLiteral("^(bloc|#) \\d\\d:\\d\\d:\\d\\d\\.\\d{3} \\d+ "));
    QStringList lignes;
    // Skipping empty parts drops the piece after the last newline, so the size of the result is a
    // count of records.
    for (const QString &ligne : QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        // When the bytes arrived is the journal's reader's business (tst_journal).
        if (ligne.startsWith(QLatin1String("arrivees ")))
            continue;
        QString sans = ligne;
        sans.replace(horloge, QStringLiteral("\\1 "));
        // The heading loses everything up to its first " ; ", which leaves the device and line
        // settings that the tests can predict.
        lignes << (sans.startsWith(QLatin1String("# Orvanne ")) ? sans.section(QStringLiteral(" ; "), 1, -1)
                                                                : sans);
    }
    return lignes;
}

} // namespace

// Each test has its own robot, window and journal path, while the storage and the temporary folder
// last for the whole run. The window reads through the event loop, so after a write the tests wait
// with QTRY macros before they look at the result.
class Tst_Journal_Recepteur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // If this check fails, QtTest runs none of the tests, so no window is opened without the
        // temporary storage.
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
    }

    void init()
    {
        QVERIFY(m_dossier.isValid());
        // The number grows before it is used: journal-1.txt, journal-2.txt and so on. Only the
        // path is made here; a test that wants a journal starts it itself.
        m_chemin = m_dossier.filePath(QStringLiteral("journal-%1.txt").arg(++m_numero));
        QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
    }

    void cleanup()
    {
        // depuis_le_menu installs a function that captures this object, so an empty one replaces
        // it before the next test.
        Enregistrement_Fichier::Definir_Choix_Fichier({});
        // The window goes before the robot: were the pty closed first, a live window would take it
        // for an unplugged device.
        m_fenetre.reset();
        m_robot.reset();
    }

    void blocs_et_barres_a_travers_les_effacements()
    {
        // A default Echec means success, here and in the other tests.
        QCOMPARE(m_fenetre->Demarrer_Journal(m_chemin), Echec());
        const QString ligne = QStringLiteral("périphérique %1, ligne 4800,N,8,1, contrôle de flux comNone")
                                  .arg(m_robot->Chemin_Esclave());
        QCOMPARE(Enregistrements(m_chemin), QStringList{ligne});

        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000340")));
        // The third byte of a frame is the bar's index and the fourth its position: FF 00 03 40
        // puts bar 3 at 0x40, which is 64.
        QTRY_COMPARE(Barre(3)->value(), 64);
        // Read without waiting: both records must already be in the file when the bar is seen to
        // have moved.
        QCOMPARE(Enregistrements(m_chemin), (QStringList{ligne, "bloc FF 00 03 40", "barre 3 = 64"}));

        // The clear button empties the area, not the journal.
        QTest::mouseClick(m_fenetre->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
        // Eight bytes written at once are one block, and only its last frame acts: bar 5 goes to
        // 0xC8, or 200, and no new record for bar 3 appears.
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000340FF0005C8")));
        QTRY_COMPARE(Barre(5)->value(), 200);
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF0001")));
        // An incomplete frame moves no bar, so the wait is on the file: the heading, two blocks
        // with a bar record each, and this last block make six.
        QTRY_COMPARE(Enregistrements(m_chemin).size(), 6);
        QCOMPARE(Enregistrements(m_chemin).mid(3),
                 (QStringList{"bloc FF 00 03 40 FF 00 05 C8", "barre 5 = 200", "bloc FF 00 01"}));
        // The area starts again at the click, so the first frame appears once here but twice in
        // the journal. It also writes bytes without a leading zero, 00 as "0".
        QCOMPARE(m_fenetre->Zone().toPlainText(), QStringLiteral("FF 0 3 40 FF 0 5 C8 FF 0 1 "));
    }

    void debranchement_puis_reentree()
    {
        QCOMPARE(m_fenetre->Demarrer_Journal(m_chemin), Echec());
        // Kept now because m_robot is replaced below, while the journal's heading goes on naming
        // this first device.
        const QString premier = m_robot->Chemin_Esclave();
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000355")));
        QTRY_COMPARE(Barre(3)->value(), 0x55);

        m_robot->Fermer_Maitre(); // the adapter pulled out
        QTRY_VERIFY(!m_fenetre->Session().Est_Ouverte());
        // A record takes one line, so the line breaks of the window's message are expected as
        // spaces.
        const QString perte = QStringLiteral("# liaison perdue ; ")
                              + QString(m_fenetre->Message_Liaison()).replace(u'\n', u' ');
        // Heading, block, bar and loss. The loss is recorded without closing the journal, which
        // the next check confirms.
        QTRY_COMPARE(Enregistrements(m_chemin).size(), 4);
        QVERIFY(m_fenetre->Session().Journal().Est_Ouvert());

        // Plugged in again, as another device; the user enters reception again.
        m_robot = std::make_unique<Pty>();
        QVERIFY(m_robot->Est_Ouvert());
        Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
        // An index into Table_Vitesse, not a rate; the expected text looks the rate up with the
        // same index.
        Variable::Parametres_Port.Vitesse = 6;
        m_fenetre->Initialisation_Affichage_Page();
        QVERIFY(m_fenetre->Session().Est_Ouverte());
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000601")));
        QTRY_COMPARE(Barre(6)->value(), 1);

        const QString vitesse = Variable::Table_Vitesse.at(6);
        // The same file goes on after the loss: no second heading, but an entry record with the
        // new device and speed. Values are decimal in bar records, so 0x55 reads 85.
        QCOMPARE(
            Enregistrements(m_chemin),
            (QStringList{
                QStringLiteral("périphérique %1, ligne 4800,N,8,1, contrôle de flux comNone").arg(premier),
                "bloc FF 00 03 55", "barre 3 = 85", perte,
                QStringLiteral("# entrée en réception ; périphérique %1, ligne %2,N,8,1, contrôle de "
                               "flux comNone")
                    .arg(m_robot->Chemin_Esclave(), vitesse),
                "bloc FF 00 06 01", "barre 6 = 1"}));
    }

    void reentree_sans_port()
    {
        QCOMPARE(m_fenetre->Demarrer_Journal(m_chemin), Echec());
        // A path in the temporary folder where nothing exists, so the new entry into reception
        // cannot open the port.
        Stockage_Temporaire::Associer_Port(1, m_dossier.filePath(QStringLiteral("absent")));
        m_fenetre->Initialisation_Affichage_Page();
        QVERIFY(!m_fenetre->Session().Est_Ouverte());
        // The heading and the entry record: the journal notes an entry even when it leaves the
        // port closed.
        QTRY_VERIFY(Enregistrements(m_chemin).size() == 2);
        QVERIFY2(Enregistrements(m_chemin).last().endsWith(QLatin1String(", port non ouvert")),
                 qPrintable(Enregistrements(m_chemin).last()));
    }

    void depuis_le_menu()
    {
        // Stands in for the file dialog: it keeps the title and the proposed name for the checks
        // below and answers with this test's path.
        Enregistrement_Fichier::Definir_Choix_Fichier([this](const QString &titre, const QString &propose) {
            m_titre = titre;
            m_propose = propose;
            return m_chemin;
        });
        // The caller owns the menu. A new one is created after each start or stop, and the state
        // of its actions is checked on that one.
        std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
        menu->findChild<QAction *>(QStringLiteral("Commencer_Journal"))->trigger();
        QCOMPARE(m_titre, QStringLiteral("Enregistrer la réception dans un journal"));
        QVERIFY2(QFileInfo(m_propose).fileName().startsWith(QLatin1String("journal-")),
                 qPrintable(m_propose));
        QVERIFY(m_fenetre->Session().Journal().Est_Ouvert());
        QCOMPARE(m_fenetre->Session().Journal().Chemin(), m_chemin);
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000210")));
        QTRY_COMPARE(Barre(2)->value(), 0x10);

        menu.reset(m_fenetre->Zone().Creer_Menu_Contextuel());
        QVERIFY(!menu->findChild<QAction *>(QStringLiteral("Commencer_Journal"))->isEnabled());
        menu->findChild<QAction *>(QStringLiteral("Arreter_Journal"))->trigger();
        QVERIFY(!m_fenetre->Session().Journal().Est_Ouvert());
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000211")));
        // Reception outlives the journal: bar 2 moves to 0x11, yet the file holds no record of
        // that frame.
        QTRY_COMPARE(Barre(2)->value(), 0x11);
        // Stopped, it says so on its last line.
        QCOMPARE(Enregistrements(m_chemin).mid(1),
                 (QStringList{"bloc FF 00 02 10", "barre 2 = 16", "# journal arrêté"}));
        menu.reset(m_fenetre->Zone().Creer_Menu_Contextuel());
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("Commencer_Journal"))->isEnabled());
    }

    // Refused at the start: the caller is told, and from the menu the user sees it.
    void refus_au_depart()
    {
        // On Linux /dev/full can be opened, but writing to it fails for lack of space. Called
        // directly, the start returns the failure and shows no box.
        const Echec echec = m_fenetre->Demarrer_Journal(QStringLiteral("/dev/full"));
        QCOMPARE(echec.cause, Cause::Journal_Ouverture_Impossible);
        QVERIFY(!m_fenetre->Session().Journal().Est_Ouvert());
        QVERIFY(!m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Journal")));

        // The same path through the menu, where no caller receives the failure: the box must carry
        // the same text.
        Enregistrement_Fichier::Definir_Choix_Fichier(
            [](const QString &, const QString &) { return QStringLiteral("/dev/full"); });
        std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
        menu->findChild<QAction *>(QStringLiteral("Commencer_Journal"))->trigger();
        auto *boite = m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Journal"));
        QVERIFY(boite);
        QCOMPARE(boite->text(), echec.Message());
    }

    // Asked for on the command line, as from the desktop's menu where no terminal
    // shows what goes to stderr: the window says it, once, and reception goes on.
    void refus_au_lancement_dit_dans_la_fenetre()
    {
        // The robot's own line is given as the journal's path, so a journal written there would
        // send bytes back to the robot.
        const QString terminal = m_robot->Chemin_Esclave();
        const Echec echec = m_fenetre->Demarrer_Journal_Demande(terminal);
        QCOMPARE(echec,
                 Echec(Cause::Journal_Ouverture_Impossible,
                       {terminal, "c'est un terminal ou un port série, où le programme n'écrit jamais"}));
        const QList<QMessageBox *> boites =
            m_fenetre->findChildren<QMessageBox *>(QStringLiteral("Message_Journal"));
        QCOMPARE(boites.size(), 1);
        QTRY_VERIFY(boites.first()->isVisible());
        QCOMPARE(boites.first()->text(), echec.Message());
        // A box that is not modal leaves the window usable, and the frame sent next must still
        // move its bar.
        QVERIFY(!boites.first()->isModal());
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000466")));
        QTRY_COMPARE(Barre(4)->value(), 0x66);
        QCOMPARE(m_robot->Lire(), QByteArray()); // nothing went back on the line
    }

    void echec_d_ecriture_la_reception_continue()
    {
        QCOMPARE(m_fenetre->Demarrer_Journal(m_chemin), Echec());
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000301")));
        QTRY_COMPARE(Barre(3)->value(), 1);
        // On Linux, writing to an open file still succeeds after its name is removed. The journal
        // therefore has to notice the missing file itself when the next block comes.
        QVERIFY(QFile::remove(m_chemin));

        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000302")));
        QTRY_COMPARE(Barre(3)->value(), 2);
        QTRY_VERIFY(m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Journal")));
        QVERIFY(!m_fenetre->Session().Journal().Est_Ouvert());
        // The journal's failure must not stop the receive timer; the third frame then shows that
        // bytes are still read.
        QVERIFY(m_fenetre->Session().Boucle().Timer1_Actif());
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000303")));
        QTRY_COMPARE(Barre(3)->value(), 3);
        QCOMPARE(m_fenetre->Zone().toPlainText(), QStringLiteral("FF 0 3 1 FF 0 3 2 FF 0 3 3 "));

        // One message, the link's own untouched.
        const QList<QMessageBox *> boites = m_fenetre->findChildren<QMessageBox *>();
        // Searched by type and not by name, so that a link message would be counted too.
        QCOMPARE(boites.size(), 1);
        QCOMPARE(boites[0]->text(), Echec(Cause::Journal_Fichier_Supprime, {m_chemin}).Message());
        QCOMPARE(m_fenetre->Message_Liaison(), QString());
        std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
        QVERIFY(menu->findChild<QAction *>(QStringLiteral("Commencer_Journal"))->isEnabled());
    }

private:
    // `i` runs from 0 to 7. The tests use the result directly, so the bar must exist.
    QScrollBar *Barre(int i) const
    {
        return m_fenetre->findChild<QScrollBar *>(QStringLiteral("HScroll1_%1").arg(i));
    }

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    QTemporaryDir m_dossier;
    QString m_chemin;
    int m_numero = 0;
    // Declared before the window and so destroyed after it, the same order as in cleanup.
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
    // What the file chooser was last given, set by the function that depuis_le_menu installs.
    QString m_titre, m_propose;
};

QTEST_MAIN(Tst_Journal_Recepteur)
#include "tst_journal_recepteur.moc"

// Saving what the reception area holds: the file's exact text, the line that says
// the start is missing, the menu entry and Ctrl+S, the French dialog, and failures
// that leave the area, and any file already there, as they were.

#include "Banc_Zone.h"
#include "Enregistrement_Fichier.h"
#include "Limite_Taille.h"
#include "Zone_Reception.h"

#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The closing newline puts the dump on the next line, so debut_perdu can skip exactly this many
// bytes and compare the rest.
const QByteArray Ligne_Debut_Perdu =
    "# Le début de la réception manque : la zone n'en gardait que la fin.\n";

QByteArray Contenu(const QString &chemin)
{
    // An unreadable file gives "<illisible>" rather than nothing, so a missing file cannot pass
    // for the empty file that the "empty area" row expects.
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray("<illisible>");
}

QAction *Action(QMenu *menu, const char *nom)
{
    // findChild returns null when no action has this object name, and the callers use the result
    // at once, so the names must match those given in the menu.
    return menu->findChild<QAction *>(QLatin1String(nom));
}

// The menu entry or the key, answered by `reponse` in the dialog's place.
struct Choix_Impose
{
    explicit Choix_Impose(QString reponse)
    {
        // The function keeps `this` and writes titre, nom_propose and demandes through it, so the
        // object has to outlive any save that may ask. An empty `reponse` stands for a dialog that
        // was cancelled.
        Enregistrement_Fichier::Definir_Choix_Fichier(
            [this, reponse](const QString &t, const QString &propose) {
                titre = t;
                nom_propose = propose;
                ++demandes;
                return reponse;
            });
    }
    // Taking the function away matters twice: it points into this object, and dialogue_francais
    // needs the real dialog.
    ~Choix_Impose() { Enregistrement_Fichier::Definir_Choix_Fichier({}); }
    QString titre, nom_propose;
    int demandes = 0;
};

} // namespace

class Tst_Vidage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texte_exact_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::newRow("one frame") << "FF 0 3 40 ";
        QTest::newRow("empty area") << "";
        QTest::newRow("characters outside ASCII") << "FF 0 3 40 — é ";
    }
    void texte_exact()
    {
        QFETCH(QString, texte);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("vidage.txt"));
        Zone_Reception zone;
        zone.appendText(texte);
        // An Echec built with no arguments stands for success; a real one carries a Cause and its
        // details.
        QCOMPARE(zone.Enregistrer_Vidage(chemin), Echec());
        QCOMPARE(Contenu(chemin), texte.toUtf8());
    }

    void debut_perdu()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("vidage.txt"));
        Zone_Reception zone;
        const QString jeton = QStringLiteral("FF 0 3 40 ");
        // The division rounds down to whole tokens, so this first append cannot exceed the cap;
        // ten more characters then push the start out.
        zone.appendText(jeton.repeated(Zone_Reception::Capacite_Maximale / jeton.size()));
        QVERIFY(!zone.Debut_Perdu()); // full to the brim, nothing dropped yet
        zone.appendText(jeton);
        QVERIFY(zone.Debut_Perdu());
        QCOMPARE(zone.Enregistrer_Vidage(chemin), Echec());
        const QByteArray contenu = Contenu(chemin);
        QVERIFY(contenu.startsWith(Ligne_Debut_Perdu));
        QCOMPARE(contenu.mid(Ligne_Debut_Perdu.size()), zone.toPlainText().toUtf8());

        // Emptied, the area holds the whole of what it gets again.
        zone.clear();
        zone.appendText(jeton);
        QVERIFY(!zone.Debut_Perdu());
        QCOMPARE(zone.Enregistrer_Vidage(chemin), Echec());
        QCOMPARE(Contenu(chemin), jeton.toUtf8());
    }

    void echecs_data()
    {
        QTest::addColumn<QString>("chemin"); // relative to a fresh temporary folder
        QTest::addColumn<QString>("raison");
        QTest::addColumn<bool>("place_limitee"); // to less than the dump needs
        // Linux lets this device be opened and refuses writes for lack of space, so the failure
        // comes at the write and not at the opening.
        QTest::newRow("disk full") << "/dev/full"
                                   << "disque plein" << false;
        QTest::newRow("no space left to replace a file") << "ancien.txt"
                                                         << "fichier trop grand" << true;
        QTest::newRow("missing folder") << "absent/vidage.txt"
                                        << "le dossier n'existe pas" << false;
        QTest::newRow("folder without write permission") << "protege/vidage.txt"
                                                         << "accès refusé" << false;
        // A blocking open of a pipe for writing waits until someone reads, so this row also
        // requires the save to return by itself.
        QTest::newRow("named pipe nobody reads")
            << "tube"
            << "rien ne lit à l'autre bout (tube sans lecteur ou périphérique absent)" << false;
    }
    void echecs()
    {
        QFETCH(QString, chemin);
        QFETCH(QString, raison);
        QFETCH(bool, place_limitee);
        if (chemin.startsWith(QLatin1String("protege")) && geteuid() == 0)
            QSKIP("root writes where the folder's rights forbid it");
        QTemporaryDir dossier;
        QVERIFY(QDir(dossier.path()).mkdir(QStringLiteral("protege")));
        QVERIFY(QFile::setPermissions(dossier.filePath(QStringLiteral("protege")),
                                      QFile::ReadOwner | QFile::ExeOwner));
        const QString tube = dossier.filePath(QStringLiteral("tube"));
        QCOMPARE(mkfifo(QFile::encodeName(tube).constData(), 0600), 0);
        const QString complet = chemin.startsWith(u'/') ? chemin : dossier.filePath(chemin);
        const QByteArray ancien = "ce qui était là avant\n";
        {
            // The block closes the file before the save, so the old content has left the buffer by
            // the time it is compared later.
            QFile fichier(dossier.filePath(QStringLiteral("ancien.txt")));
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            fichier.write(ancien);
        }

        Zone_Reception zone;
        const QString texte = QStringLiteral("FF 0 3 40 ").repeated(100);
        zone.appendText(texte);
        // The selection is made so that the checks below can tell whether a failed save disturbed
        // it.
        zone.selectAll();
        Echec echec;
        if (place_limitee) {
            // The dump is 1000 characters and the limit 64. The object lives only in this branch,
            // so the checks after it are made once it is gone.
            const Limite_Taille limite(64);
            QVERIFY(limite.Est_Active());
            echec = zone.Enregistrer_Vidage(complet);
        } else {
            echec = zone.Enregistrer_Vidage(complet);
        }
        QCOMPARE(echec, Echec(Cause::Vidage_Ecriture_Echouee, {complet, raison}));
        QCOMPARE(zone.toPlainText(), texte);
        QCOMPARE(zone.selectedText(), texte);
        // A device or a pipe is written to, never replaced by a file.
        QVERIFY(!QFileInfo(QStringLiteral("/dev/full")).isFile()
                && QFileInfo::exists(QStringLiteral("/dev/full")));
        // Saving through a temporary file and a rename would leave a regular file here; the path
        // must still be a pipe.
        struct stat etat = {};
        QVERIFY(stat(QFile::encodeName(tube).constData(), &etat) == 0 && S_ISFIFO(etat.st_mode));
        QCOMPARE(Contenu(dossier.filePath(QStringLiteral("ancien.txt"))), ancien); // never half replaced
        // Removing entries from a folder needs write permission on it, so it is given back before
        // `dossier` deletes its content.
        QFile::setPermissions(dossier.filePath(QStringLiteral("protege")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void entrees_du_menu()
    {
        Zone_Reception zone;
        QSignalSpy commencer(&zone, &Zone_Reception::Journal_Demande);
        QSignalSpy arreter(&zone, &Zone_Reception::Arret_Journal_Demande);
        std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
        QCOMPARE(Action(menu.get(), "Enregistrer_Vidage")->text(),
                 QStringLiteral("Enregistrer le vidage sous…"));
        QCOMPARE(Action(menu.get(), "Enregistrer_Vidage")->shortcut(), QKeySequence(QKeySequence::Save));
        QCOMPARE(Action(menu.get(), "Commencer_Journal")->text(),
                 QStringLiteral("Enregistrer la réception dans un journal…"));
        QCOMPARE(Action(menu.get(), "Arreter_Journal")->text(), QStringLiteral("Arrêter le journal"));
        QVERIFY(Action(menu.get(), "Commencer_Journal")->isEnabled());
        QVERIFY(!Action(menu.get(), "Arreter_Journal")->isEnabled());
        Action(menu.get(), "Commencer_Journal")->trigger();
        QCOMPARE(commencer.size(), 1);

        zone.Indiquer_Journal(true);
        menu.reset(zone.Creer_Menu_Contextuel());
        QVERIFY(!Action(menu.get(), "Commencer_Journal")->isEnabled());
        QVERIFY(Action(menu.get(), "Arreter_Journal")->isEnabled());
        Action(menu.get(), "Arreter_Journal")->trigger();
        QCOMPARE(arreter.size(), 1);
    }

    // From the menu and from the key; giving up in the dialog writes nothing.
    void enregistrer_sous_data()
    {
        QTest::addColumn<bool>("par_le_clavier");
        QTest::addColumn<bool>("abandon");
        QTest::newRow("menu") << false << false;
        QTest::newRow("Ctrl+S in the area") << true << false;
        QTest::newRow("menu, cancelled in the dialog") << false << true;
    }
    void enregistrer_sous()
    {
        QFETCH(bool, par_le_clavier);
        QFETCH(bool, abandon);
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("choisi.txt"));
        const Choix_Impose choix(abandon ? QString() : chemin);
        Zone_Reception zone;
        zone.appendText(QStringLiteral("FF 0 5 C8 "));
        if (par_le_clavier) {
            zone.show();
            // The key is sent once the window is on screen, while the menu path works on an area
            // that has not been shown.
            QVERIFY(QTest::qWaitForWindowExposed(&zone));
            QTest::keyClick(&zone, Qt::Key_S, Qt::ControlModifier);
        } else {
            std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
            Action(menu.get(), "Enregistrer_Vidage")->trigger();
        }
        QCOMPARE(choix.demandes, 1);
        QCOMPARE(choix.titre, QStringLiteral("Enregistrer le vidage sous"));
        // Only the prefix of the file name is checked, since the proposal may carry a folder and
        // the rest of the name is left free.
        QVERIFY2(QFileInfo(choix.nom_propose).fileName().startsWith(QLatin1String("vidage-")),
                 qPrintable(choix.nom_propose));
        // Read at once, with no wait: with an imposed answer the save is over when trigger or
        // keyClick returns. Cancelling must not even create an empty file.
        QCOMPARE(QFileInfo::exists(chemin), !abandon);
        if (!abandon)
            QCOMPARE(Contenu(chemin), QByteArray("FF 0 5 C8 "));
    }

    void echec_par_le_menu_un_message()
    {
        const Choix_Impose choix(QStringLiteral("/dev/full"));
        Banc banc;
        Zone_Reception *zone = banc.zone;
        zone->appendText(QStringLiteral("FF 0 5 C8 "));
        std::unique_ptr<QMenu> menu(zone->Creer_Menu_Contextuel());
        Action(menu.get(), "Enregistrer_Vidage")->trigger();
        // The wait lets the event loop run, as the message may open after trigger has returned.
        QTRY_VERIFY(zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage")));
        // Searches for message boxes under any name, so a second message for the same failure
        // would be counted.
        const QList<QMessageBox *> boites = zone->findChildren<QMessageBox *>();
        QCOMPARE(boites.size(), 1);
        QCOMPARE(boites[0]->text(),
                 Echec(Cause::Vidage_Ecriture_Echouee, {"/dev/full", "disque plein"}).Message());
        QCOMPARE(zone->toPlainText(), QStringLiteral("FF 0 5 C8 "));
        boites[0]->close();
    }

    // Without a test's answer: Qt's own save dialog with French labels, not blocking,
    // and the chosen file written once it is accepted.
    void dialogue_francais()
    {
        // Declared before `banc`, the folder is destroyed after it, so it still exists while
        // `banc` is taken down.
        QTemporaryDir dossier;
        Banc banc;
        Zone_Reception *zone = banc.zone;
        zone->appendText(QStringLiteral("FF 0 1 10 "));
        std::unique_ptr<QMenu> menu(zone->Creer_Menu_Contextuel());
        // trigger has to return with the dialog still open; a dialog run with exec would block the
        // test at this line.
        Action(menu.get(), "Enregistrer_Vidage")->trigger();
        QFileDialog *dialogue = zone->findChild<QFileDialog *>(QStringLiteral("Dialogue_Enregistrement"));
        QVERIFY(dialogue);
        QTRY_VERIFY(dialogue->isVisible());
        QCOMPARE(dialogue->windowTitle(), QStringLiteral("Enregistrer le vidage sous"));
        QCOMPARE(dialogue->acceptMode(), QFileDialog::AcceptSave);
        QCOMPARE(dialogue->labelText(QFileDialog::Accept), QStringLiteral("Enregistrer"));
        QCOMPARE(dialogue->labelText(QFileDialog::Reject), QStringLiteral("Annuler"));
        QCOMPARE(dialogue->labelText(QFileDialog::FileName), QStringLiteral("Nom du fichier :"));
        const QString chemin = dossier.filePath(QStringLiteral("par-le-dialogue.txt"));
        dialogue->selectFile(chemin);
        // QFileDialog makes accept() protected, while QDialog has it public. The call is virtual,
        // so the cast still runs the file dialog's own version.
        static_cast<QDialog *>(dialogue)->accept();
        // Until the file is written Contenu gives "<illisible>", so the comparison is repeated
        // while events are processed.
        QTRY_COMPARE(Contenu(chemin), QByteArray("FF 0 1 10 "));
    }
};

QTEST_MAIN(Tst_Vidage)
#include "tst_vidage.moc"

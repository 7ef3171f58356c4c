// The whole program as a user starts it: Demarrage::Main with a private settings
// store whose port 1 is a pty playing the robot.

#include "Boucle_Reception.h"
#include "Configuration.h"
#include "Demarrage.h"
#include "Echec.h"
#include "Echec_Lisible.h"
#include "Enregistrement_Fichier.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Tube_Nomme.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <csignal>
#include <memory>

namespace {

// How the settings file is kept from being read.
// An alert the file holds that is not set is said there too.
enum Obstacle {
    Dossier_A_Sa_Place,
    Lignes_Mal_Formees,
    Fichier_A_La_Place_Du_Dossier,
    Alerte_Refusee,
    Lignes_Et_Alerte
};

// Runs the program's event loop until the program ends it, and returns its exit code. A
// test that would hang ends it after 20 s with 1 instead; that watchdog lives only as long
// as this loop, so it cannot cut short the loop of a later test.
int Executer_Programme()
{
    QTimer garde;
    garde.setSingleShot(true);
    QObject::connect(&garde, &QTimer::timeout, &garde, [] { QCoreApplication::exit(1); });
    garde.start(20000);
    return QApplication::exec();
}

} // namespace

class Tst_Demarrage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void demarrage_data();
    void demarrage();
    void demarrage_sans_peripherique_ni_stockage_lisible();
    void peripherique_pour_cette_fois();
    void message_de_demarrage_sur_le_recepteur();
    void fichier_de_reglages_illisible_dit_en_premier_data();
    void fichier_de_reglages_illisible_dit_en_premier();
    void port_stocke_hors_des_boutons_data();
    void port_stocke_hors_des_boutons();
    void premier_focus_sur_command1();
    void aller_retour_entre_les_fenetres();
    void autre_vitesse_retenue_au_redemarrage();
    void vitesse_pour_une_seule_fois();
    void textes_de_qt_en_francais();
    // These end the event loop: they run it themselves (Executer_Programme).
    void fermetures_croisees_data();
    void fermetures_croisees();
    void quitter_pendant_l_attente_d_un_cycle();
    void quitter_avec_l_aide_ouverte();
    void signal_de_fin_data();
    void signal_de_fin();

private:
    void Ecrire_Settings(const QString &cle, const QString &valeur);
    static QString Texte(QWidget *w, const char *nom);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
};

void Tst_Demarrage::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Demarrage::init()
{
    // Every test starts from an empty store.
    QDir(m_stockage->Dossier()).removeRecursively();
    QDir().mkpath(m_stockage->Dossier());
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
}

void Tst_Demarrage::cleanup()
{
    Demarrage::Liberer();
    const QWidgetList restantes = QApplication::topLevelWidgets();
    for (QWidget *w : restantes) {
        if (w->isVisible())
            w->close();
    }
    QTest::qWait(0);
    m_robot.reset();
}

void Tst_Demarrage::Ecrire_Settings(const QString &cle, const QString &valeur)
{
    Stockage::Ouvrir_Stockage()->setValue(QStringLiteral("Settings/") + cle, valeur);
}

QString Tst_Demarrage::Texte(QWidget *w, const char *nom)
{
    return w->findChild<QLabel *>(QLatin1String(nom))->text();
}

void Tst_Demarrage::demarrage_data()
{
    QTest::addColumn<QStringList>("stocke"); // key=value pairs under Settings
    QTest::addColumn<QString>("vitesse");
    QTest::addColumn<qint64>("bauds");
    QTest::addColumn<QString>("flux");

    QTest::newRow("empty store: 4800,N,8,1 on port 1")
        << QStringList() << "Vitesse : 4800 Bauds" << qint64(4800) << "Contrôle de flux : comNone";
    QTest::newRow("stored 9600 with RTS/CTS")
        << QStringList({"Vitesse=6", "Flux=2"}) << "Vitesse : 9600 Bauds" << qint64(9600)
        << "Contrôle de flux : comRTS";
    QTest::newRow("out-of-range values load their defaults")
        << QStringList({"Vitesse=99", "Parite=-4", "Flux=40000", "Bit_donnee=9"}) << "Vitesse : 4800 Bauds"
        << qint64(4800) << "Contrôle de flux : comNone";
}

void Tst_Demarrage::demarrage()
{
    QFETCH(QStringList, stocke);
    QFETCH(QString, vitesse);
    QFETCH(qint64, bauds);
    QFETCH(QString, flux);
    for (const QString &paire : stocke)
        Ecrire_Settings(paire.section('=', 0, 0), paire.section('=', 1));

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QVERIFY(recepteur && recepteur->isVisible());
    QVERIFY(!Demarrage::Fenetre_Configuration()->isVisible());
    QVERIFY2(recepteur->Session().Est_Ouverte(), qPrintable(recepteur->Message_Liaison()));
    QCOMPARE(Texte(recepteur, "Label2"), "Port Com  1");
    QCOMPARE(Texte(recepteur, "Label3"), vitesse);
    QCOMPARE(Texte(recepteur, "Label9"), flux);
    QCOMPARE(m_robot->Vitesse_Esclave(), bauds);

    // The configuration window holds the same values, its lists filled in table order.
    auto *combo1 = Demarrage::Fenetre_Configuration()->findChild<QComboBox *>("Combo1");
    QCOMPARE(combo1->count(), 14);
    QCOMPARE(combo1->itemText(combo1->currentIndex()) + " Bauds", vitesse.mid(10));

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000405")));
    QTRY_COMPARE(recepteur->findChild<QScrollBar *>("HScroll1_4")->value(), 5);
}

// A device given for the run (--peripherique) is what reception opens, at start and
// at every entry afterwards; the port's stored device is neither opened nor changed.
void Tst_Demarrage::peripherique_pour_cette_fois()
{
    Pty banc;
    QVERIFY(banc.Est_Ouvert());
    const auto fin = qScopeGuard([] { Ports_Series::Imposer_Pour_La_Session({}); });
    Ports_Series::Imposer_Pour_La_Session(banc.Chemin_Esclave());

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QVERIFY2(recepteur->Session().Est_Ouverte(), qPrintable(recepteur->Message_Liaison()));
    QCOMPARE(recepteur->Session().Peripherique(), banc.Chemin_Esclave());
    QCOMPARE(banc.Vitesse_Esclave(), qint64(4800));
    QVERIFY(m_robot->Vitesse_Esclave() != 4800);
    QVERIFY(banc.Ecrire(QByteArray::fromHex("FF000207")));
    QTRY_COMPARE(recepteur->findChild<QScrollBar *>("HScroll1_2")->value(), 7);

    Demarrage::Fenetre_Configuration()->Analyse_Bas_Niveau_Click();
    QCOMPARE(recepteur->Session().Peripherique(), banc.Chemin_Esclave());
    QCOMPARE(Ports_Series::Peripherique(1).chemin, m_robot->Chemin_Esclave());
    QVERIFY(!Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Peripheriques", "Recents"));
}

void Tst_Demarrage::demarrage_sans_peripherique_ni_stockage_lisible()
{
    // A plain file where the store's folder should be: nothing can be read from it,
    // so port 1 is the built-in device, which this machine may well not have either.
    QDir(m_stockage->Dossier()).removeRecursively();
    QDir().mkpath(m_stockage->Dossier());
    QFile bouchon(m_stockage->Dossier() + "/Orvanne");
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QVERIFY(recepteur && recepteur->isVisible());
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
    QCOMPARE(Texte(recepteur, "Label3"), "Vitesse : 4800 Bauds");
    if (!recepteur->Session().Est_Ouverte()) {
        QVERIFY(!recepteur->Session().Boucle().Timer1_Actif());
        QVERIFY(recepteur->Session().Echec_Liaison());
        QCOMPARE(recepteur->Session().Echec_Liaison().valeurs.value(0), "/dev/ttyS0");
        QTRY_VERIFY(recepteur->findChild<QMessageBox *>("Message_Liaison"));
    }
}

// The port cannot be opened at start-up: the box waits for the receiver to be placed,
// then comes up over it, centred on it, rather than in a corner under it.
void Tst_Demarrage::message_de_demarrage_sur_le_recepteur()
{
    const QString absent = m_stockage->Dossier() + "/pas-de-peripherique";
    Stockage_Temporaire::Associer_Port(1, absent);
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QVERIFY(!recepteur->Session().Est_Ouverte());
    auto *boite = recepteur->findChild<QMessageBox *>("Message_Liaison");
    QVERIFY(boite);
    QTRY_VERIFY(boite->isVisible());
    QCOMPARE(boite->windowHandle()->transientParent(), recepteur->windowHandle());
    const QRect ecran = recepteur->screen()->availableGeometry();
    QVERIFY((recepteur->frameGeometry().center() - ecran.center()).manhattanLength() <= 2);
    QVERIFY2((boite->frameGeometry().center() - recepteur->frameGeometry().center()).manhattanLength() <= 2,
             qPrintable(QStringLiteral("boîte en %1,%2").arg(boite->x()).arg(boite->y())));
    QVERIFY(ecran.contains(boite->frameGeometry()));
    QCOMPARE(recepteur->Session().Echec_Liaison(), Echec(Cause::Peripherique_Absent, {absent}));
    QCOMPARE(boite->text(), recepteur->Message_Liaison());
}

// A settings file that cannot be read is said before anything else, whether or not
// the port opens afterwards, and only once.
void Tst_Demarrage::fichier_de_reglages_illisible_dit_en_premier_data()
{
    QTest::addColumn<int>("obstacle");
    QTest::addColumn<int>("cause");
    QTest::newRow("a folder where the file should be")
        << int(Dossier_A_Sa_Place) << int(Cause::Stockage_Dossier);
    QTest::newRow("malformed lines") << int(Lignes_Mal_Formees) << int(Cause::Stockage_Format_Illisible);
    // Port 1 is then the built-in device, which opens on some machines and not on others:
    // either way the store comes first.
    QTest::newRow("a plain file where the settings folder should be")
        << int(Fichier_A_La_Place_Du_Dossier) << int(Cause::Stockage_Pas_Un_Dossier);
    QTest::newRow("an alert's value that is no limit") << int(Alerte_Refusee) << int(Cause::Alerte_Refusee);
    QTest::newRow("malformed lines, then an alert's value that is no limit")
        << int(Lignes_Et_Alerte) << int(Cause::Stockage_Avis);
}

void Tst_Demarrage::fichier_de_reglages_illisible_dit_en_premier()
{
    QFETCH(int, obstacle);
    QFETCH(int, cause);
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    const QString dossier = QFileInfo(fichier).absolutePath();
    QStringList valeurs{fichier};
    switch (obstacle) {
    case Dossier_A_Sa_Place:
        QFile::remove(fichier);
        QVERIFY(QDir().mkpath(fichier));
        break;
    case Lignes_Mal_Formees: {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::Append));
        f.write("[Settings\n\xff\xfe=\n");
        break;
    }
    case Fichier_A_La_Place_Du_Dossier: {
        QVERIFY(QDir(dossier).removeRecursively());
        QFile bouchon(dossier);
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        valeurs << dossier;
        break;
    }
    case Alerte_Refusee:
    case Lignes_Et_Alerte: {
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::Append));
        f.write("[Alertes]\nBarre2_Depasse=beaucoup\n");
        if (obstacle == Lignes_Et_Alerte)
            f.write("[Settings\n");
        valeurs << "Barre2_Depasse"
                << "beaucoup"
                << "un seuil de 0 à 255";
        if (obstacle == Lignes_Et_Alerte)
            valeurs = QStringList{Echec(Cause::Stockage_Format_Illisible, {fichier}).Message() + "\n\n"
                                  + Echec(Cause::Alerte_Refusee, valeurs).Message()};
        break;
    }
    }

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    const QString attendu = Echec(Cause(cause), valeurs).Message();
    QTRY_VERIFY(recepteur->findChild<QMessageBox *>("Message_Liaison"));
    auto *boite = recepteur->findChild<QMessageBox *>("Message_Liaison");
    QVERIFY2(boite->text().startsWith(attendu), qPrintable(boite->text()));
    // Without the file, the [Ports] map is lost too: what followed comes after.
    if (obstacle != Lignes_Mal_Formees)
        QVERIFY(recepteur->Session().Est_Ouverte() || boite->text().size() > attendu.size());

    // Said once: the next entry into reception has nothing to add when the port opens.
    boite->close();
    QTest::qWait(0);
    if (obstacle == Dossier_A_Sa_Place)
        QVERIFY(QDir(fichier).removeRecursively());
    if (obstacle == Fichier_A_La_Place_Du_Dossier)
        QVERIFY(QFile::remove(dossier) && QDir().mkpath(dossier));
    Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
    recepteur->Initialisation_Affichage_Page();
    QVERIFY2(recepteur->Session().Est_Ouverte(), qPrintable(recepteur->Message_Liaison()));
    QVERIFY(recepteur->Message_Liaison().isEmpty());
}

void Tst_Demarrage::port_stocke_hors_des_boutons_data()
{
    QTest::addColumn<QString>("stocke");
    QTest::newRow("port 0") << "0";
    QTest::newRow("negative port") << "-2";
    QTest::newRow("port 5, one past the last") << "5";
    QTest::newRow("port 7") << "7";
}

// A port number the configuration window has no button for is shown on its last one,
// Com4, and start-up goes into reception through that window: the receiver says
// Com 4 and listens on Com 4's device, nothing else. The file keeps what was written.
void Tst_Demarrage::port_stocke_hors_des_boutons()
{
    QFETCH(QString, stocke);
    Stockage_Temporaire::Associer_Port(1, m_stockage->Dossier() + "/pas-de-peripherique");
    Stockage_Temporaire::Associer_Port(4, m_robot->Chemin_Esclave());
    Ecrire_Settings("Port", stocke);

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QCOMPARE(Variable::Parametres_Port.Port, qint16(4));
    QVERIFY(Demarrage::Fenetre_Configuration()->findChild<QRadioButton *>("Option4")->isChecked());
    QCOMPARE(Texte(recepteur, "Label2"), "Port Com  4");
    QVERIFY2(recepteur->Session().Est_Ouverte(), qPrintable(recepteur->Message_Liaison()));
    QCOMPARE(recepteur->Session().Peripherique(), m_robot->Chemin_Esclave());
    QVERIFY(recepteur->Message_Liaison().isEmpty());
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000607")));
    QTRY_COMPARE(recepteur->findChild<QScrollBar *>("HScroll1_6")->value(), 7);
    QCOMPARE(Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Settings", "Port"), stocke);
}

void Tst_Demarrage::premier_focus_sur_command1()
{
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    recepteur->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(recepteur));
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus ? focus->objectName() : QString(), "Command1");
}

void Tst_Demarrage::aller_retour_entre_les_fenetres()
{
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    Configuration *configuration = Demarrage::Fenetre_Configuration();

    QTest::mouseClick(recepteur->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QVERIFY(configuration->isVisible());
    QVERIFY(recepteur->isVisible());

    // Polling goes on while the configuration window is up.
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000209")));
    QTRY_COMPARE(recepteur->findChild<QScrollBar *>("HScroll1_2")->value(), 9);

    // The preset then "Quitter": the port reopens at 2400 bit/s; the store keeps its values.
    QTest::mouseClick(configuration->findChild<QPushButton *>("Parametres_Defaut"), Qt::LeftButton);
    QTest::mouseClick(configuration->findChild<QPushButton *>("Quitter"), Qt::LeftButton);
    QVERIFY(!configuration->isVisible());
    QVERIFY(recepteur->Session().Est_Ouverte());
    QCOMPARE(m_robot->Vitesse_Esclave(), 2400);
    QCOMPARE(Texte(recepteur, "Label3"), "Vitesse : 2400 Bauds");
    QVERIFY(recepteur->Zone().toPlainText().isEmpty());
    QVERIFY(!Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Settings", "Vitesse"));

    // Saved, it comes back at the next start.
    QTest::mouseClick(recepteur->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QTest::mouseClick(configuration->findChild<QPushButton *>("Sauver_Parametres"), Qt::LeftButton);
    QCOMPARE(Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Settings", "Vitesse"), "4");
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    Demarrage::Main();
    QCOMPARE(Texte(Demarrage::Fenetre_Recepteur(), "Label3"), "Vitesse : 2400 Bauds");
}

// Picked in the speed list's menu, a speed beside the list is stored at once and opens
// the port at the next start too.
void Tst_Demarrage::autre_vitesse_retenue_au_redemarrage()
{
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    Configuration *configuration = Demarrage::Fenetre_Configuration();
    QTest::mouseClick(recepteur->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    auto *combo1 = configuration->findChild<QComboBox *>("Combo1");
    QTest::keyClick(combo1, Qt::Key_Menu);
    QMenu *menu = configuration->findChild<QMenu *>("Menu_Autre_Vitesse");
    QVERIFY(menu);
    const QList<QAction *> actions = menu->actions();
    const auto action = std::find_if(actions.cbegin(), actions.cend(),
                                     [](const QAction *a) { return a->text() == QStringLiteral("115200"); });
    QVERIFY(action != actions.cend());
    (*action)->trigger();
    QTest::mouseClick(configuration->findChild<QPushButton *>("Quitter"), Qt::LeftButton);
    QCOMPARE(m_robot->Vitesse_Esclave(), 115200);
    QCOMPARE(Texte(recepteur, "Label3"), "Vitesse : 115200 Bauds");

    // Forgotten in memory, the port goes back to the list's speed...
    Variable::Vitesse_Autre = 0;
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    recepteur->Initialisation_Affichage_Page();
    QCOMPARE(m_robot->Vitesse_Esclave(), 4800);
    // ...and a new start finds the speed in the store.
    Demarrage::Main();
    QCOMPARE(Variable::Vitesse_Autre, 115200);
    QVERIFY2(Demarrage::Fenetre_Recepteur()->Session().Est_Ouverte(),
             qPrintable(Demarrage::Fenetre_Recepteur()->Message_Liaison()));
    QCOMPARE(m_robot->Vitesse_Esclave(), 115200);
    QCOMPARE(Texte(Demarrage::Fenetre_Recepteur(), "Label3"), "Vitesse : 115200 Bauds");
    QCOMPARE(Demarrage::Fenetre_Configuration()->findChild<QComboBox *>("Combo1")->currentText(), "115200");
}

// The command line's speed holds for its run only, over the stored one.
void Tst_Demarrage::vitesse_pour_une_seule_fois()
{
    Stockage::Ouvrir_Stockage()->setValue(QStringLiteral("Reception/Vitesse_Autre"),
                                          QStringLiteral("57600"));
    Demarrage::Main(230400);
    QCOMPARE(m_robot->Vitesse_Esclave(), 230400);
    QCOMPARE(Texte(Demarrage::Fenetre_Recepteur(), "Label3"), "Vitesse : 230400 Bauds");
    QCOMPARE(Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Reception", "Vitesse_Autre"), "57600");
    Demarrage::Main();
    QCOMPARE(m_robot->Vitesse_Esclave(), 57600);
}

void Tst_Demarrage::fermetures_croisees_data()
{
    QTest::addColumn<bool>("depuis_configuration");
    QTest::addColumn<bool>("avec_aide");
    QTest::newRow("receiver's close box") << false << false;
    QTest::newRow("configuration's close box") << true << false;
    QTest::newRow("receiver's close box, help open") << false << true;
    QTest::newRow("configuration's close box, help open") << true << true;
}

void Tst_Demarrage::fermetures_croisees()
{
    QFETCH(bool, depuis_configuration);
    QFETCH(bool, avec_aide);

    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    Configuration *configuration = Demarrage::Fenetre_Configuration();
    if (depuis_configuration)
        QTest::mouseClick(recepteur->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    if (avec_aide)
        QTest::mouseClick(recepteur->findChild<QPushButton *>("Command2"), Qt::LeftButton);

    // The close box, then (with help open) a look at what is left before closing help.
    bool aide_restee_ouverte = false;
    QTimer::singleShot(0, recepteur, [=, &aide_restee_ouverte] {
        (depuis_configuration ? static_cast<QWidget *>(configuration) : recepteur)->close();
        QTimer::singleShot(0, recepteur, [&aide_restee_ouverte] {
            const QWidgetList fenetres = QApplication::topLevelWidgets();
            for (QWidget *w : fenetres) {
                if (w->objectName() == "Frm_Aide" && w->isVisible()) {
                    aide_restee_ouverte = true;
                    w->close();
                }
            }
        });
    });
    QCOMPARE(Executer_Programme(), 0);

    QVERIFY(!recepteur->isVisible());
    QVERIFY(!configuration->isVisible());
    QVERIFY(!recepteur->Session().Est_Ouverte());
    QVERIFY(!recepteur->Session().Boucle().Timer1_Actif());
    // An open help window kept the program running until it was closed too.
    QCOMPARE(aide_restee_ouverte, avec_aide);
}

void Tst_Demarrage::textes_de_qt_en_francais()
{
    QVERIFY(Demarrage::Installer_Traductions());
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Annuler");
}

void Tst_Demarrage::quitter_pendant_l_attente_d_un_cycle()
{
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    // Click "Quitter l'application" from inside the cycle's 100 ms wait.
    bool clique_pendant_l_attente = false;
    auto *guet = new QTimer(recepteur);
    connect(guet, &QTimer::timeout, recepteur, [recepteur, guet, &clique_pendant_l_attente] {
        if (recepteur->Session().Boucle().Cycle_En_Cours()) {
            guet->stop();
            clique_pendant_l_attente = true;
            QTest::mouseClick(recepteur->findChild<QPushButton *>("Command5"), Qt::LeftButton);
        }
    });
    guet->start(1);
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000344")));
    QCOMPARE(Executer_Programme(), 0);
    QVERIFY(clique_pendant_l_attente);

    // The program ended at once: the waiting cycle never resumed.
    QVERIFY(!recepteur->isVisible());
    QVERIFY(!Demarrage::Fenetre_Configuration()->isVisible());
    QVERIFY(!recepteur->Session().Est_Ouverte());
    QVERIFY(!recepteur->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(recepteur->Zone().toPlainText(), QString());
    QCOMPARE(recepteur->findChild<QScrollBar *>("HScroll1_3")->value(), 0);
}

void Tst_Demarrage::quitter_avec_l_aide_ouverte()
{
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QTest::mouseClick(recepteur->findChild<QPushButton *>("Command2"), Qt::LeftButton);
    QTimer::singleShot(0, recepteur, [recepteur] {
        QTest::mouseClick(recepteur->findChild<QPushButton *>("Command5"), Qt::LeftButton);
    });
    QCOMPARE(Executer_Programme(), 0);
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    for (QWidget *w : fenetres)
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
}

void Tst_Demarrage::signal_de_fin_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("pendant_l_attente");
    QTest::addColumn<bool>("pendant_un_vidage");
    QTest::newRow("SIGTERM while idle") << int(SIGTERM) << false << false;
    QTest::newRow("SIGINT while idle") << int(SIGINT) << false << false;
    QTest::newRow("SIGHUP while idle") << int(SIGHUP) << false << false;
    QTest::newRow("SIGTERM during a cycle's wait") << int(SIGTERM) << true << false;
    QTest::newRow("SIGTERM while a dump waits for a pipe's reader") << int(SIGTERM) << false << true;
}

// The session ending or Ctrl-C: the program ends as "Quitter l'application" does.
void Tst_Demarrage::signal_de_fin()
{
    QFETCH(int, signal);
    QFETCH(bool, pendant_l_attente);
    QFETCH(bool, pendant_un_vidage);

    Demarrage::Quitter_Sur_Signal();
    // A pipe's reader that goes away ends that write, not the program.
    struct sigaction tube_casse = {};
    QVERIFY(::sigaction(SIGPIPE, nullptr, &tube_casse) == 0);
    QVERIFY(tube_casse.sa_handler == SIG_IGN);
    Demarrage::Main();
    frm_Analyse_Bas_Niveau *recepteur = Demarrage::Fenetre_Recepteur();
    QTest::mouseClick(recepteur->findChild<QPushButton *>("Command4"), Qt::LeftButton);
    // More than a pipe holds, to a reader that never reads.
    Tube_Nomme tube;
    QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&tube](const QString &, const QString &) { return tube.Chemin(); });
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    if (pendant_un_vidage) {
        recepteur->Zone().appendText(QStringLiteral("FF 0 3 40 ").repeated(30'000));
        recepteur->Zone().Enregistrer_Vidage_Sous();
    }
    bool envoye = false;
    auto *guet = new QTimer(recepteur);
    connect(guet, &QTimer::timeout, recepteur, [=, &envoye] {
        if (pendant_l_attente && !recepteur->Session().Boucle().Cycle_En_Cours())
            return;
        guet->stop();
        envoye = true;
        std::raise(signal);
    });
    guet->start(1);
    if (pendant_l_attente)
        QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000344")));
    QCOMPARE(Executer_Programme(), 0);
    QVERIFY(envoye);

    QVERIFY(!recepteur->isVisible());
    QVERIFY(!Demarrage::Fenetre_Configuration()->isVisible());
    QVERIFY(!recepteur->Session().Est_Ouverte());
    QVERIFY(!recepteur->Session().Boucle().Timer1_Actif());
    QVERIFY(!recepteur->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(recepteur->findChild<QScrollBar *>("HScroll1_3")->value(), 0);
}

QTEST_MAIN(Tst_Demarrage)
#include "tst_demarrage.moc"

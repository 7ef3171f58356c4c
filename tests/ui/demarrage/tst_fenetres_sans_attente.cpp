// Every window, dialog, message box and menu the program opens, each opened while a
// receive cycle waits to read the robot's frame: the frame still shows in the dump and
// moves its bar while the window is up, and the call that opened the window returned
// at once. A window opened with an event loop of its own from inside a wait that runs
// the event loop held that wait, and reception with it, until it closed.
// The program is started as a user starts it (Demarrage::Main), port 1 a pty.

#include "Barres_Recepteur.h"
#include "Configuration.h"
#include "Demarrage.h"
#include "Garde_Test.h"
#include "Gestes_Utilisateur.h"
#include "Pty.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <functional>
#include <memory>

namespace {

void Montrer_Configuration(const Programme &p)
{
    Clic(Dans(p.recepteur, "Command4"));
}

void Ouvrir_Historique(const Programme &p)
{
    Clic_Droit(Barre(*p.recepteur, 3));
    Choisir(QStringLiteral("Historique_Barres"), QStringLiteral("Historique_Barres"));
}

void Ouvrir_Menu_Zone(const Programme &p)
{
    Clic_Droit(Dans(p.recepteur, "Text2"));
}

void Ouvrir_Texte_Recu(const Programme &p)
{
    Ouvrir_Menu_Zone(p);
    Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Texte_Recu"));
}

void Ouvrir_Menu_Peripheriques(const Programme &p)
{
    Montrer_Configuration(p);
    QTest::keyClick(Dans(p.configuration, "Option2"), Qt::Key_Menu);
}

void Ouvrir_Menu_Vitesse(const Programme &p)
{
    Montrer_Configuration(p);
    QTest::keyClick(Dans(p.configuration, "Combo1"), Qt::Key_Menu);
}

using Action = std::function<void(const Programme &)>;

// One row of the test. preparer runs with nothing awaited and must leave the window under test
// closed; ouvrir then runs once, from a timer's slot, so it holds just the gesture that opens the
// window.
struct Cas
{
    const char *nom;
    Action preparer; // before the robot writes
    Action ouvrir;   // while the cycle waits
    QString fenetre; // the objectName of what opened, or an entry of the menu that opened
    // Picks the lookup in Ouverte(): true searches for a menu holding the entry fenetre, false for
    // a visible widget of that objectName. The device and speed menus keep false because they are
    // found by a name of their own, such as Menu_Vitesse_Combo1.
    bool menu = false;
};

// A callable that does nothing rather than an empty std::function, because the test calls preparer
// without checking it and an empty one would throw.
const Action Rien = [](const Programme &) {};

// Built on the first call and shared afterwards. The data function hands out indexes into this
// list and the test looks the row up again by index, so the list must stay the same between the
// two.
const QList<Cas> &Tous_Les_Cas()
{
    static const QList<Cas> cas{
        {"help window", Rien, [](const Programme &p) { Clic(Dans(p.recepteur, "Command2")); }, "Frm_Aide"},
        {"configuration window", Rien, Montrer_Configuration, "Configuration"},
        {"about box", Montrer_Configuration,
         [](const Programme &p) { Clic(Dans(p.configuration, "A_Propos_De")); }, "A_Propos"},
        {"refusal of the configuration window",
         [](const Programme &p) {
             Montrer_Configuration(p);
             // The text is typed in during preparation, so that the click on Sauver_Parametres,
             // and with it the refusal's message, is all that is left for the wait.
             Dans<QComboBox>(p.configuration, "Combo5")->setEditText(QStringLiteral("comNon"));
         },
         [](const Programme &p) { Clic(Dans(p.configuration, "Sauver_Parametres")); },
         "Message_Configuration"},
        {"device menu", Montrer_Configuration,
         [](const Programme &p) { QTest::keyClick(Dans(p.configuration, "Option2"), Qt::Key_Menu); },
         "Menu_Peripheriques_Com2"},
        {"« Autre périphérique… » file chooser", Ouvrir_Menu_Peripheriques,
         [](const Programme &) {
             Choisir(QStringLiteral("Autre périphérique…"), QStringLiteral("Autre périphérique…"));
         },
         "Dialogue_Peripherique"},
        {"« Autre périphérique… » refusing a missing name",
         [](const Programme &p) {
             Ouvrir_Menu_Peripheriques(p);
             Choisir(QStringLiteral("Autre périphérique…"), QStringLiteral("Autre périphérique…"));
             // The missing path is set beforehand and confirmed during the wait: the window under
             // test is the refusal that follows the chooser, not the chooser.
             Viser("Dialogue_Peripherique", QStringLiteral("/dev/orvanne-absent"));
         },
         [](const Programme &) { Valider("Dialogue_Peripherique"); }, "Peripherique_Introuvable"},
        {"« Saisir le chemin… »", Ouvrir_Menu_Peripheriques,
         [](const Programme &) {
             Choisir(QStringLiteral("Saisir le chemin…"), QStringLiteral("Saisir le chemin…"));
         },
         "Saisie_Peripherique"},
        {"« Source réseau… »", Ouvrir_Menu_Peripheriques,
         [](const Programme &) {
             Choisir(QStringLiteral("Source réseau…"), QStringLiteral("Source réseau…"));
         },
         "Dialogue_Source_Reseau"},
        {"speed menu", Montrer_Configuration,
         [](const Programme &p) { QTest::keyClick(Dans(p.configuration, "Combo1"), Qt::Key_Menu); },
         "Menu_Vitesse_Combo1"},
        {"« Autre vitesse… » input", Ouvrir_Menu_Vitesse,
         [](const Programme &) {
             // The two names differ here: the first is an entry that tells which menu is meant,
             // the second is the entry to choose in it.
             Choisir(QStringLiteral("Vitesse de la liste"), QStringLiteral("Saisir une vitesse…"));
         },
         "Saisie_Vitesse"},
        {"reception area's menu", Rien, Ouvrir_Menu_Zone, "Texte_Recu", true},
        {"search bar", Ouvrir_Menu_Zone,
         [](const Programme &) { Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Chercher")); },
         "Recherche"},
        {"dump's save dialog", Ouvrir_Menu_Zone,
         [](const Programme &) {
             Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Enregistrer_Vidage"));
         },
         "Dialogue_Enregistrement"},
        {"journal's file dialog", Ouvrir_Menu_Zone,
         [](const Programme &) {
             Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Commencer_Journal"));
         },
         "Dialogue_Enregistrement"},
        {"journal's failure message",
         [](const Programme &p) {
             Ouvrir_Menu_Zone(p);
             Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Commencer_Journal"));
             // The dialog is already up and aimed at a path in a missing folder, so confirming it
             // during the wait leads to the failure message.
             Viser("Dialogue_Enregistrement", Dossier_Absent());
         },
         [](const Programme &) { Valider("Dialogue_Enregistrement"); }, "Message_Journal"},
        {"« Texte reçu »", Ouvrir_Menu_Zone,
         [](const Programme &) { Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Texte_Recu")); },
         "Frm_Texte_Recu"},
        {"save dialog of « Texte reçu »", Ouvrir_Texte_Recu,
         [](const Programme &) { Clic(Visible(QStringLiteral("Enregistrer_Texte"))); },
         "Dialogue_Enregistrement"},
        {"health window", Ouvrir_Menu_Zone,
         [](const Programme &) { Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Sante_Liaison")); },
         "Frm_Sante_Liaison"},
        {"bars' menu", Rien, [](const Programme &p) { Clic_Droit(Barre(*p.recepteur, 3)); },
         "Historique_Barres", true},
        {"alert threshold dialog", [](const Programme &p) { Clic_Droit(Barre(*p.recepteur, 3)); },
         [](const Programme &) {
             Choisir(QStringLiteral("Historique_Barres"), QStringLiteral("Alerte_Depasse"));
         },
         "Dialogue_Alerte"},
        {"history window", [](const Programme &p) { Clic_Droit(Barre(*p.recepteur, 3)); },
         [](const Programme &) {
             Choisir(QStringLiteral("Historique_Barres"), QStringLiteral("Historique_Barres"));
         },
         "Frm_Historique_Barres"},
        {"legend's alert menu in the history window", Ouvrir_Historique,
         [](const Programme &) { Clic_Droit(Visible(QStringLiteral("Legende_3"))); }, "Alerte_Depasse",
         true},
        {"CSV export dialog", Ouvrir_Historique,
         [](const Programme &) { Clic(Visible(QStringLiteral("Exporter_Csv"))); },
         "Dialogue_Enregistrement"},
        {"CSV export's failure message",
         [](const Programme &p) {
             Ouvrir_Historique(p);
             Clic(Visible(QStringLiteral("Exporter_Csv")));
             Viser("Dialogue_Enregistrement", Dossier_Absent());
         },
         [](const Programme &) { Valider("Dialogue_Enregistrement"); }, "Message_Historique"},
        {"CSV export's question before replacing a file",
         [](const Programme &p) {
             Ouvrir_Historique(p);
             Clic(Visible(QStringLiteral("Exporter_Csv")));
             // An existing file is what brings up the question; with a new name the export would
             // have nothing to ask about.
             Viser("Dialogue_Enregistrement", Fichier_Existant());
         },
         [](const Programme &) { Valider("Dialogue_Enregistrement"); }, "Question_Remplacer"},
        {"dump's question before replacing a file",
         [](const Programme &p) {
             Ouvrir_Menu_Zone(p);
             Choisir(QStringLiteral("Texte_Recu"), QStringLiteral("Enregistrer_Vidage"));
             Viser("Dialogue_Enregistrement", Fichier_Existant());
         },
         [](const Programme &) { Valider("Dialogue_Enregistrement"); }, "Question_Remplacer"},
    };
    return cas;
}

// Asked at three moments: before the gesture, when it must be false, right after the gesture
// returns, and at each tick of the watch that looks for the frame.
bool Ouverte(const Cas &cas)
{
    return cas.menu ? Menu_Avec(cas.fenetre) != nullptr : Visible(cas.fenetre) != nullptr;
}

// The receiver's wait timer, which runs while a cycle lets the bytes settle.
const QTimer *Timer3(const frm_Analyse_Bas_Niveau &recepteur)
{
    return recepteur.findChild<QTimer *>(QStringLiteral("Timer3"));
}

// The frame of this test and how the dump writes it.
const QByteArray Trame = QByteArray::fromHex("ff000340");
// Bytes are written in hexadecimal without a leading zero, so 00 shows as 0 and 03 as 3. The frame
// sent by init() ends in 10 instead of 40, which keeps the two apart in the dump.
const QString Trame_Vidage = QStringLiteral("FF 0 3 40");
// The third byte of the frame, 03, goes with this bar and the fourth is its value: 0x40 puts it at
// 64, where the frame of init() had left it at 16.
constexpr int Barre_Trame = 3;
constexpr int Valeur_Trame = 0x40;

} // namespace

// Each row starts the program anew on a new pty and an emptied store; the temporary store itself
// is made once for the whole run.
class Tst_Fenetres_Sans_Attente : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lecture_pendant_la_fenetre_data();
    void lecture_pendant_la_fenetre();

private:
    bool Lue(const QString &vidage, int valeur) const;

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    // Stays open until the program has been released: cleanup() resets it last, so the program
    // does not lose its port while it is still receiving.
    std::unique_ptr<Pty> m_robot;
    // Pointers to windows the program owns. They are null outside a row, and Lue() checks the
    // receiver before using it.
    Programme m_p{};
};

void Tst_Fenetres_Sans_Attente::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

// The order matters: the store is emptied first, then port 1 is tied to the new pty, and the
// program starts last so that it finds that port. A later association would come after the port
// had been looked up.
void Tst_Fenetres_Sans_Attente::init()
{
    // Nothing a previous row saved reaches this one. The folder is made again at once because the
    // port's association has to be written next.
    QDir(m_stockage->Dossier()).removeRecursively();
    QDir().mkpath(m_stockage->Dossier());
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
    Demarrage::Main();
    m_p = {Demarrage::Fenetre_Recepteur(), Demarrage::Fenetre_Configuration()};
    QVERIFY(m_p.recepteur && m_p.configuration);
    QVERIFY(QTest::qWaitForWindowExposed(m_p.recepteur));
    // Reception runs before anything opens: a first frame reaches the dump and its bar.
    QVERIFY(m_robot->Livrer(QByteArray::fromHex("ff000310")));
    QTRY_VERIFY(Lue(QStringLiteral("FF 0 3 10"), 0x10));
}

// Runs after a failed row too, when windows may still be up, so it closes whatever is visible
// instead of counting on the test's own closing.
void Tst_Fenetres_Sans_Attente::cleanup()
{
    Demarrage::Liberer();
    const QWidgetList restantes = QApplication::topLevelWidgets();
    for (QWidget *w : restantes) {
        if (w->isVisible())
            w->close();
    }
    // Gives the event loop a turn, so that what the closes have posted is handled before the pty
    // goes away.
    QTest::qWait(0);
    m_robot.reset();
    m_p = {};
}

// Wants both signs of a read frame, its text in the dump and its value on the bar. The text is
// searched for, not compared whole, because the dump still holds the frame sent by init().
bool Tst_Fenetres_Sans_Attente::Lue(const QString &vidage, int valeur) const
{
    const auto *zone = m_p.recepteur ? m_p.recepteur->findChild<Zone_Reception *>(QStringLiteral("Text2"))
                                     : nullptr;
    return zone && zone->Texte_Affiche().contains(vidage)
           && Barre(*m_p.recepteur, Barre_Trame)->value() == valeur;
}

// Passes an index instead of the Cas itself: an int needs no metatype declaration, and the
// functions stay in the list.
void Tst_Fenetres_Sans_Attente::lecture_pendant_la_fenetre_data()
{
    QTest::addColumn<int>("rang");
    for (int i = 0; i < Tous_Les_Cas().size(); ++i)
        QTest::newRow(Tous_Les_Cas()[i].nom) << i;
}

void Tst_Fenetres_Sans_Attente::lecture_pendant_la_fenetre()
{
    QFETCH(int, rang);
    const Cas &cas = Tous_Les_Cas()[rang];

    // A window that holds the event loop until it closes is closed after a while, so that
    // the test fails rather than hangs; the read comes too late then.
    QTimer secours;
    // Armed twice, for the preparation and again for the opening. If it fires, it is no longer
    // active, and that is how the checks below tell that a window held the loop.
    secours.setSingleShot(true);
    connect(&secours, &QTimer::timeout, this, [this] { Fermer_Le_Reste(m_p); });

    secours.start(5000);
    cas.preparer(m_p);
    QVERIFY2(secours.isActive(), "une fenêtre ouverte pour préparer l'essai a retenu la boucle");
    secours.stop();
    // A window left up by the preparation would satisfy the later checks without the gesture
    // having opened anything.
    QVERIFY2(!Ouverte(cas), "déjà ouverte avant l'essai");

    // Opened as soon as the cycle waits for the frame to settle, from the event loop that
    // wait runs; without a wait timer to watch, 20 ms after the write, well inside it.
    bool ouverte = false;
    bool revenue_fenetre_ouverte = false;
    bool pendant_l_attente = false;
    // Started right after the write and before the opening timer, so the slot below has a valid
    // time to read.
    QElapsedTimer depuis;
    QTimer ouverture;
    ouverture.setInterval(1);
    const QTimer *attente = Timer3(*m_p.recepteur);
    connect(&ouverture, &QTimer::timeout, this, [&] {
        pendant_l_attente = attente && attente->isActive();
        // With a wait timer, the slot tries again every millisecond until the timer runs, and
        // opens anyway after 1000 ms. Without one, pendant_l_attente stays false and the window
        // opens at 20 ms.
        if (!pendant_l_attente && depuis.elapsed() < (attente ? 1000 : 20))
            return;
        // Stopped before the gesture: if the gesture ran an event loop, this timer would fire
        // inside it and open the window again.
        ouverture.stop();
        // Set before the call, because the watch below has to count a frame read while the call is
        // still running.
        ouverte = true;
        secours.start(5000);
        cas.ouvrir(m_p);
        // A call that runs a loop of its own returns only once its window is gone.
        revenue_fenetre_ouverte = Ouverte(cas);
    });

    // Read while the window is up.
    bool lue_fenetre_ouverte = false;
    // A timer does the looking because it also fires inside a loop run by the window, where the
    // waiting macros further down would be stuck. Once seen, the result stays true even if the
    // window closes later.
    QTimer guet;
    guet.setInterval(2);
    connect(&guet, &QTimer::timeout, this, [&] {
        if (ouverte && !lue_fenetre_ouverte && Ouverte(cas) && Lue(Trame_Vidage, Valeur_Trame))
            lue_fenetre_ouverte = true;
    });
    guet.start();

    QVERIFY(m_robot->Livrer(Trame));
    depuis.start();
    ouverture.start();
    QTRY_VERIFY_WITH_TIMEOUT(ouverte, 3000);
    // Only a warning: the window was still opened after the write, but the row did not catch the
    // cycle waiting.
    if (attente && !pendant_l_attente)
        qWarning("aucune attente du cycle vue : fenêtre ouverte sans elle");
    // The message is chosen once the wait has run out: a frame that shows by then was read too
    // late, otherwise it was not read or the window did not open.
    QTRY_VERIFY2_WITH_TIMEOUT(lue_fenetre_ouverte,
                              Lue(Trame_Vidage, Valeur_Trame) ? "trame lue une fois la fenêtre fermée"
                                                              : "trame pas lue, ou fenêtre pas ouverte",
                              3000);
    QVERIFY2(revenue_fenetre_ouverte, "l'ouverture a attendu que la fenêtre se ferme");
    // The guard was armed for 5000 ms at the opening and the wait above lasts 3000 ms at most, so
    // a guard that has fired points to a held loop rather than to a slow row.
    QVERIFY(secours.isActive());
    secours.stop();
    Fermer_Le_Reste(m_p);
}

QTEST_MAIN(Tst_Fenetres_Sans_Attente)
#include "tst_fenetres_sans_attente.moc"

// What assistive technology finds in the three windows, read in process through
// Qt's accessibility interfaces: every control's name, the port buttons'
// devices, the reception area's text, cursor and selection, and the events sent
// when bytes arrive (gathered, not one per append).

#include "Configuration.h"
#include "Frm_Aide.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "Zone_Reception_Accessible.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

struct Evenement_Texte
{
    QAccessible::Event type;
    QObject *objet;
    int position;
    QString texte; // inserted or removed
};

QList<Evenement_Texte> g_evenements;

void Noter_Evenement(QAccessibleEvent *evenement)
{
    switch (evenement->type()) {
    case QAccessible::TextInserted: {
        const auto *e = static_cast<QAccessibleTextInsertEvent *>(evenement);
        g_evenements.append({e->type(), e->object(), e->changePosition(), e->textInserted()});
        break;
    }
    case QAccessible::TextRemoved: {
        const auto *e = static_cast<QAccessibleTextRemoveEvent *>(evenement);
        g_evenements.append({e->type(), e->object(), e->changePosition(), e->textRemoved()});
        break;
    }
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged: {
        const auto *e = static_cast<QAccessibleTextCursorEvent *>(evenement);
        g_evenements.append({e->type(), e->object(), e->cursorPosition(), {}});
        break;
    }
    default: break;
    }
}

QList<Evenement_Texte> Evenements(QObject *objet, QAccessible::Event type)
{
    QList<Evenement_Texte> choisis;
    for (const Evenement_Texte &e : std::as_const(g_evenements)) {
        if (e.objet == objet && e.type == type)
            choisis.append(e);
    }
    return choisis;
}

// A screen reader listening to `zone`: its events are noted. (Without a platform
// bridge, as under the offscreen platform, Qt itself never reports one.)
void Ecouter(Zone_Reception &zone)
{
    new Annonceur_Zone(
        &zone, [] { return true; }, Noter_Evenement);
}

// The text a screen reader holds for `objet` after applying every event, from `depart`.
QString Modele_Lecteur(QObject *objet, QString depart)
{
    for (const Evenement_Texte &e : std::as_const(g_evenements)) {
        if (e.objet != objet)
            continue;
        if (e.type == QAccessible::TextInserted)
            depart.insert(e.position, e.texte);
        else if (e.type == QAccessible::TextRemoved)
            depart.remove(e.position, e.texte.size());
    }
    return depart;
}

QAccessibleInterface *Interface(QWidget *fenetre, const char *nom)
{
    QWidget *controle = fenetre->findChild<QWidget *>(QLatin1String(nom));
    return controle ? QAccessible::queryAccessibleInterface(controle) : nullptr;
}

} // namespace

class Tst_Accessibilite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void noms_data();
    void noms();
    void chaque_controle_a_un_nom();
    void fenetres();
    void ports_et_leurs_peripheriques();
    void image_a_propos_pressee();
    void barres();
    void texte_de_la_zone();
    void selection_et_curseur();
    void caracteres_a_l_ecran_data();
    void caracteres_a_l_ecran();
    void octets_annonces_par_paquets();
    void effacement_annonce_et_bouton_presse();
    void texte_rogne_au_plafond();
    void affichage_fige();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Configuration> m_configuration;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_recepteur;
    std::unique_ptr<Frm_Aide> m_aide;
};

void Tst_Accessibilite::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Accessibilite::init()
{
    m_configuration = std::make_unique<Configuration>();
    m_configuration->Remplir_Listes();
    m_recepteur = std::make_unique<frm_Analyse_Bas_Niveau>();
    m_aide = std::make_unique<Frm_Aide>();
    m_aide->setAttribute(Qt::WA_DeleteOnClose, false);
    g_evenements.clear();
}

void Tst_Accessibilite::cleanup()
{
    m_aide.reset();
    m_recepteur.reset();
    m_configuration.reset();
}

void Tst_Accessibilite::noms_data()
{
    QTest::addColumn<QString>("fenetre");
    QTest::addColumn<QString>("objet");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("description"); // how it begins

    QTest::newRow("speed list named after its label") << "configuration"
                                                      << "Combo1"
                                                      << "Vitesse"
                                                      << "Vitesse";
    QTest::newRow("flow list") << "configuration"
                               << "Combo5"
                               << "Flux"
                               << "Contrôle de flux";
    QTest::newRow("port 1 button shows no caption but has a name") << "configuration"
                                                                   << "Option1"
                                                                   << "Com 1"
                                                                   << "Port série 1";
    QTest::newRow("port 4 button's name has its blank") << "configuration"
                                                        << "Option4"
                                                        << "Com 4"
                                                        << "Port série 4";
    QTest::newRow("time-out box named after its label") << "configuration"
                                                        << "Text1"
                                                        << "Durée du time out début en seconde"
                                                        << "";
    QTest::newRow("access key ampersand not read") << "configuration"
                                                   << "Sauver_Parametres"
                                                   << "Sauvegarder les paramètres"
                                                   << "Enregistre";
    QTest::newRow("about picture") << "configuration"
                                   << "A_Propos_De"
                                   << "A propos d'Orvanne"
                                   << "Montre";
    QTest::newRow("settings frame named by its title") << "configuration"
                                                       << "Frame1"
                                                       << "Paramètres"
                                                       << "";
    QTest::newRow("clear button, described by its tooltip") << "récepteur"
                                                            << "Command1"
                                                            << "Effacement de la zone de réception"
                                                            << "Effacement complet de la zone de réception";
    QTest::newRow("help button") << "récepteur"
                                 << "Command2"
                                 << "Aide"
                                 << "Ouvre la fenêtre d'aide";
    QTest::newRow("reception area") << "récepteur"
                                    << "Text2"
                                    << "Zone de réception"
                                    << "Chaque octet reçu";
    QTest::newRow("first bar") << "récepteur"
                               << "HScroll1_0"
                               << "Barre 0"
                               << "";
    QTest::newRow("last bar") << "récepteur"
                              << "HScroll1_7"
                              << "Barre 7"
                              << "";
    QTest::newRow("help text") << "aide"
                               << "Text1"
                               << "Texte de l'aide"
                               << "Le contenu du fichier d'aide";
}

void Tst_Accessibilite::noms()
{
    QFETCH(QString, fenetre);
    QFETCH(QString, objet);
    QFETCH(QString, nom);
    QFETCH(QString, description);

    QWidget *w = fenetre == QLatin1String("configuration") ? static_cast<QWidget *>(m_configuration.get())
                 : fenetre == QLatin1String("aide")        ? static_cast<QWidget *>(m_aide.get())
                                                           : m_recepteur.get();
    QAccessibleInterface *interface = Interface(w, qPrintable(objet));
    QVERIFY(interface);
    QCOMPARE(interface->text(QAccessible::Name), nom);
    QCOMPARE(interface->text(QAccessible::Description).left(description.size()), description);
}

// Whatever a user can reach or read has a name: controls that take the focus,
// labels, frames, the clickable picture.
void Tst_Accessibilite::chaque_controle_a_un_nom()
{
    // The labels get their texts. On a pty: the machine's own /dev/ttyS0, which port 1
    // reaches by default, may be held by another test, and its message box would be
    // counted among the receiver's controls.
    Pty robot;
    QVERIFY(robot.Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, robot.Chemin_Esclave());
    const auto oublier = qScopeGuard([] { Stockage_Temporaire::Oublier_Port(1); });
    m_recepteur->Initialisation_Affichage_Page();
    QVERIFY(m_recepteur->Session().Est_Ouverte());
    for (QWidget *fenetre :
         {static_cast<QWidget *>(m_configuration.get()), static_cast<QWidget *>(m_recepteur.get()),
          static_cast<QWidget *>(m_aide.get())}) {
        QStringList sans_nom;
        const QList<QWidget *> controles = fenetre->findChildren<QWidget *>();
        int vus = 0;
        for (QWidget *controle : controles) {
            const bool atteignable = controle->focusPolicy() & Qt::TabFocus;
            if (!atteignable && !qobject_cast<QLabel *>(controle) && !qobject_cast<QGroupBox *>(controle))
                continue;
            if (controle->objectName().isEmpty()) // the parts Qt adds inside a control
                continue;
            ++vus;
            QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(controle);
            if (!interface || interface->text(QAccessible::Name).trimmed().isEmpty())
                sans_nom << controle->objectName();
        }
        QVERIFY2(vus > 0, qPrintable(fenetre->objectName()));
        QVERIFY2(sans_nom.isEmpty(),
                 qPrintable(fenetre->objectName() + QStringLiteral(": ") + sans_nom.join(u' ')));
    }
}

// A screen reader lists the three windows as windows, by their titles; the parts
// Qt adds inside a control (a list's text box, a scroll bar) say whose they are.
void Tst_Accessibilite::fenetres()
{
    const std::pair<QWidget *, const char *> attendues[] = {{m_configuration.get(), "Brelune Port Série"},
                                                            {m_recepteur.get(), "Kessimo"},
                                                            {m_aide.get(), "Aide"}};
    for (const auto &[fenetre, titre] : attendues) {
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(fenetre);
        QCOMPARE(interface->role(), QAccessible::Window);
        QCOMPARE(interface->text(QAccessible::Name), QString::fromUtf8(titre));
    }
    auto *parite = m_configuration->findChild<QComboBox *>(QStringLiteral("Combo2"));
    QCOMPARE(QAccessible::queryAccessibleInterface(parite->lineEdit())->text(QAccessible::Name),
             QStringLiteral("Parité"));
    auto *zone = m_recepteur->findChild<QAbstractScrollArea *>(QStringLiteral("Text2"));
    QCOMPARE(QAccessible::queryAccessibleInterface(zone->verticalScrollBar())->text(QAccessible::Name),
             QStringLiteral("Défilement vertical de la zone de réception"));
}

// Each port button says which device it opens, and follows the settings file when
// the window comes up again.
void Tst_Accessibilite::ports_et_leurs_peripheriques()
{
    Pty robot;
    QVERIFY(robot.Est_Ouvert());
    Stockage_Temporaire::Associer_Port(2, robot.Chemin_Esclave());
    Stockage_Temporaire::Oublier_Port(3);
    m_configuration->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_configuration.get()));

    QCOMPARE(Interface(m_configuration.get(), "Option2")->text(QAccessible::Description),
             QStringLiteral("Port série 2, relié à %1 (présent)").arg(robot.Chemin_Esclave()));
    QVERIFY(Interface(m_configuration.get(), "Option3")
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("Port série 3, relié à /dev/ttyS2 (")));

    Stockage_Temporaire::Associer_Port(3, QStringLiteral("ttyUSB7"));
    m_configuration->hide();
    m_configuration->show();
    QCOMPARE(Interface(m_configuration.get(), "Option3")->text(QAccessible::Description),
             QStringLiteral("Port série 3 : « ttyUSB7 » ne désigne pas un périphérique utilisable"));
    Stockage_Temporaire::Oublier_Port(2);
    Stockage_Temporaire::Oublier_Port(3);
}

// The about picture, which only a mouse could click, can be pressed by a screen reader.
void Tst_Accessibilite::image_a_propos_pressee()
{
    m_configuration->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_configuration.get()));
    QAccessibleInterface *image = Interface(m_configuration.get(), "A_Propos_De");
    QCOMPARE(image->role(), QAccessible::Button);
    QVERIFY(image->actionInterface());
    QCOMPARE(image->actionInterface()->actionNames(),
             QStringList{QAccessibleActionInterface::pressAction()});

    QString titre;
    QTimer fermeture; // the box is modal: it is closed from its own event loop
    fermeture.setInterval(10);
    connect(&fermeture, &QTimer::timeout, this, [&] {
        if (auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            titre = boite->windowTitle();
            boite->accept();
        }
    });
    fermeture.start();
    image->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(titre, QStringLiteral("A propos d'Orvanne"));
}

void Tst_Accessibilite::barres()
{
    auto *barre = m_recepteur->findChild<QScrollBar *>(QStringLiteral("HScroll1_3"));
    QVERIFY(barre);
    barre->setValue(64);
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(barre);
    QCOMPARE(interface->role(), QAccessible::ScrollBar);
    QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("Barre 3"));
    QVERIFY(interface->valueInterface());
    QCOMPARE(interface->valueInterface()->currentValue().toInt(), 64);
    QCOMPARE(interface->valueInterface()->maximumValue().toInt(), 255);
}

void Tst_Accessibilite::texte_de_la_zone()
{
    Zone_Reception &zone = m_recepteur->Zone();
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(&zone);
    QVERIFY(interface);
    QCOMPARE(interface->role(), QAccessible::EditableText);
    QVERIFY(interface->state().readOnly);
    QVERIFY(interface->state().multiLine);
    QAccessibleTextInterface *texte = interface->textInterface();
    QVERIFY(texte);

    QCOMPARE(texte->characterCount(), 0);
    QCOMPARE(texte->text(0, -1), QString());
    zone.appendText(QStringLiteral("FF 0 3 40 "));
    zone.appendText(QStringLiteral("41 "));
    QCOMPARE(texte->characterCount(), 13);
    QCOMPARE(texte->text(0, -1), QStringLiteral("FF 0 3 40 41 "));
    QCOMPARE(texte->text(5, 9), QStringLiteral("3 40"));
    QCOMPARE(texte->text(10, 500), QStringLiteral("41 "));
    QCOMPARE(interface->text(QAccessible::Value), QStringLiteral("FF 0 3 40 41 "));

    // Words as a screen reader moves through them.
    int debut = -1, fin = -1;
    QCOMPARE(texte->textAtOffset(8, QAccessible::WordBoundary, &debut, &fin).trimmed(),
             QStringLiteral("40"));
    QCOMPARE(debut, 7);
}

void Tst_Accessibilite::selection_et_curseur()
{
    Zone_Reception &zone = m_recepteur->Zone();
    zone.appendText(QStringLiteral("FF 0 3 40 "));
    QAccessibleTextInterface *texte = QAccessible::queryAccessibleInterface(&zone)->textInterface();

    QCOMPARE(texte->selectionCount(), 0);
    texte->setSelection(0, 3, 6);
    QCOMPARE(zone.selectedText(), QStringLiteral("0 3"));
    QCOMPARE(texte->selectionCount(), 1);
    int debut = -1, fin = -1;
    texte->selection(0, &debut, &fin);
    QCOMPARE(debut, 3);
    QCOMPARE(fin, 6);

    // Selected backwards, as Shift+Left does: the cursor is at the start.
    zone.Choisir(9, 5);
    texte->selection(0, &debut, &fin);
    QCOMPARE(debut, 5);
    QCOMPARE(fin, 9);
    QCOMPARE(texte->cursorPosition(), 5);

    texte->removeSelection(0);
    QCOMPARE(texte->selectionCount(), 0);
    QCOMPARE(zone.selectedText(), QString());
    texte->setCursorPosition(7);
    QCOMPARE(texte->cursorPosition(), 7);
    texte->setCursorPosition(1000); // past the end: at the end
    QCOMPARE(texte->cursorPosition(), 10);
    texte->addSelection(0, 2);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF"));
}

void Tst_Accessibilite::caracteres_a_l_ecran_data()
{
    QTest::addColumn<int>("position");
    QTest::newRow("first character") << 0;
    QTest::newRow("a blank between two bytes") << 2;
    QTest::newRow("last character") << 9;
}

// A character's place on the screen and the character at that place agree.
void Tst_Accessibilite::caracteres_a_l_ecran()
{
    QFETCH(int, position);
    m_recepteur->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_recepteur.get()));
    Zone_Reception &zone = m_recepteur->Zone();
    zone.appendText(QStringLiteral("FF 0 3 40 "));
    QAccessibleTextInterface *texte = QAccessible::queryAccessibleInterface(&zone)->textInterface();

    const QRect rectangle = texte->characterRect(position);
    QVERIFY(!rectangle.isEmpty());
    QVERIFY(zone.viewport()->rect().contains(zone.viewport()->mapFromGlobal(rectangle.center())));
    QCOMPARE(texte->offsetAtPoint(QPoint(rectangle.left(), rectangle.center().y())), position);
    QCOMPARE(texte->characterRect(10), QRect());
    QCOMPARE(texte->offsetAtPoint(zone.mapToGlobal(QPoint(-5, -5))), -1);
}

// Bytes arriving in quick succession reach a screen reader in few events, in
// order, at the right places, and none is lost.
void Tst_Accessibilite::octets_annonces_par_paquets()
{
    Zone_Reception &zone = m_recepteur->Zone();
    zone.appendText(QStringLiteral("AA "));
    Ecouter(zone);

    QString attendu;
    for (int i = 0; i < 100; ++i) {
        const QString octet = QStringLiteral("%1 ").arg(i, 0, 16).toUpper();
        zone.appendText(octet);
        attendu += octet;
    }
    // The first goes out at once; the rest wait for the interval and go together.
    QTRY_COMPARE(Evenements(&zone, QAccessible::TextInserted).size(), 2);
    const QList<Evenement_Texte> insertions = Evenements(&zone, QAccessible::TextInserted);
    QCOMPARE(insertions.size(), 2);

    QString annonce;
    int position = 3; // after what was there before anyone listened
    for (const Evenement_Texte &e : insertions) {
        QCOMPARE(e.position, position);
        annonce += e.texte;
        position += int(e.texte.size());
    }
    QCOMPARE(annonce, attendu);
    QCOMPARE(Modele_Lecteur(&zone, QStringLiteral("AA ")), zone.toPlainText());
}

// "Effacement de la zone de réception" pressed as a screen reader presses it:
// the area empties and the removal of everything it held is announced.
void Tst_Accessibilite::effacement_annonce_et_bouton_presse()
{
    Zone_Reception &zone = m_recepteur->Zone();
    Ecouter(zone);
    zone.appendText(QStringLiteral("FF 0 3 40 "));
    QTRY_COMPARE(Evenements(&zone, QAccessible::TextInserted).size(), 1);

    QAccessibleInterface *bouton = Interface(m_recepteur.get(), "Command1");
    QVERIFY(bouton && bouton->actionInterface());
    QVERIFY(bouton->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    bouton->actionInterface()->doAction(QAccessibleActionInterface::pressAction());

    QTRY_COMPARE(zone.toPlainText(), QString());
    const QList<Evenement_Texte> retraits = Evenements(&zone, QAccessible::TextRemoved);
    QCOMPARE(retraits.size(), 1);
    QCOMPARE(retraits.first().position, 0);
    QCOMPARE(retraits.first().texte.size(), 10);
    QCOMPARE(QAccessible::queryAccessibleInterface(&zone)->textInterface()->characterCount(), 0);

    // What comes next is announced from the start of the emptied area.
    zone.appendText(QStringLiteral("41 "));
    QTRY_COMPARE(Evenements(&zone, QAccessible::TextInserted).size(), 2);
    QCOMPARE(Evenements(&zone, QAccessible::TextInserted).last().position, 0);
}

// Past its cap the area drops its oldest text: the reader is told of the removal at
// the front and of the new text at the right place, so its copy stays the area's.
void Tst_Accessibilite::texte_rogne_au_plafond()
{
    Zone_Reception &zone = m_recepteur->Zone();
    Ecouter(zone);
    const QString morceau = QStringLiteral("FF 0 3 40 ").repeated(Zone_Reception::Capacite_Minimale / 10);
    zone.appendText(morceau);
    QTRY_COMPARE(Evenements(&zone, QAccessible::TextInserted).size(), 1);
    zone.appendText(morceau);
    zone.appendText(QStringLiteral("41 "));
    QVERIFY(zone.toPlainText().size() < 2 * morceau.size()); // something was dropped
    QCOMPARE(Evenements(&zone, QAccessible::TextRemoved).size(), 1);
    QTRY_COMPARE(Evenements(&zone, QAccessible::TextInserted).size(), 2);
    QVERIFY(Modele_Lecteur(&zone, QString()) == zone.toPlainText());
}

// Frozen, the area shows nothing new, and neither does the reader get it; thawed,
// the reader's copy is again what the area shows, even when more came meanwhile
// than the area holds.
void Tst_Accessibilite::affichage_fige()
{
    Zone_Reception &zone = m_recepteur->Zone();
    zone.appendText(QStringLiteral("AA "));
    Ecouter(zone);
    QAccessibleTextInterface *texte = QAccessible::queryAccessibleInterface(&zone)->textInterface();

    zone.Figer(true);
    zone.appendText(QStringLiteral("BB "));
    QCOMPARE(texte->text(0, -1), QStringLiteral("AA "));
    QCOMPARE(texte->characterCount(), 3);
    zone.Figer(false);
    QTRY_COMPARE(Modele_Lecteur(&zone, QStringLiteral("AA ")), QStringLiteral("AA BB "));
    QCOMPARE(texte->text(0, -1), QStringLiteral("AA BB "));

    zone.Figer(true);
    const QString morceau = QStringLiteral("FF 0 3 40 ").repeated(Zone_Reception::Capacite_Minimale / 10);
    for (int i = 0; i < 3; ++i)
        zone.appendText(morceau);
    zone.Figer(false);
    QTRY_COMPARE(Modele_Lecteur(&zone, QStringLiteral("AA ")).size(), zone.Texte_Affiche().size());
    QVERIFY(Modele_Lecteur(&zone, QStringLiteral("AA ")) == zone.Texte_Affiche());
}

QTEST_MAIN(Tst_Accessibilite)
#include "tst_accessibilite.moc"

/*
 * Gives the four port buttons and their captions a context menu that maps a port to a serial
 * device or a network source. The event filter turns a right click or a menu key into Ouvrir,
 * which builds a new menu from the devices present, the recent choices and the links found in
 * folders already used. Direct choices, the return to the default, typed or browsed paths and
 * network sources all end in Conclure, which reports a refusal or checks the port's button, then
 * runs the window's callback.
 */
#include "Menu_Peripheriques.h"

#include "Adresse_Reseau.h"
#include "Choix_Peripherique.h"
#include "Controle_Peripherique.h"
#include "Dialogue_Source_Reseau.h"
#include "Echec.h"
#include "Liste_Peripheriques.h"
#include "Peripheriques_Recents.h"
#include "Ports_Series.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>

namespace {

// The same device, whatever names lead to it.
bool Meme_Peripherique(const QString &a, const QString &b)
{
    // Equal names match even when the device is absent. Otherwise both are resolved through their
    // links, so a link to /dev/ttyUSB0 matches /dev/ttyUSB0. A missing file resolves to an empty
    // path, which must not count, or any two absent devices would be the same.
    if (a == b)
        return true;
    const QString reel_a = QFileInfo(a).canonicalFilePath();
    return !reel_a.isEmpty() && reel_a == QFileInfo(b).canonicalFilePath();
}

bool Deja_Liste(const QStringList &listes, const QString &chemin)
{
    for (const QString &l : listes) {
        if (Meme_Peripherique(l, chemin))
            return true;
    }
    return false;
}

} // namespace

Menu_Peripheriques *Menu_Peripheriques::Installer(QWidget *fenetre,
                                                  const std::array<QRadioButton *, 4> &boutons,
                                                  std::function<void()> apres_choix,
                                                  Signaler_Message signaler)
{
    // The window given as parent owns the object and deletes it; the caller has nothing to free.
    return new Menu_Peripheriques(fenetre, boutons, std::move(apres_choix), std::move(signaler));
}

Menu_Peripheriques::Menu_Peripheriques(QWidget *fenetre, const std::array<QRadioButton *, 4> &boutons,
                                       std::function<void()> apres_choix, Signaler_Message signaler)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_boutons(boutons)
    , m_apres_choix(std::move(apres_choix))
    , m_signaler(std::move(signaler))
{
    setObjectName(QStringLiteral("Menu_Peripheriques"));
    for (QRadioButton *bouton : m_boutons)
        bouton->installEventFilter(this);
}

void Menu_Peripheriques::Ajouter_Legende(QWidget *legende, int port)
{
    // Same order as m_boutons: the slot for a port is its number less Premier_Port, so the port
    // must be one of the four.
    m_legendes[size_t(port - Ports_Series::Premier_Port)] = legende;
    legende->installEventFilter(this);
}

bool Menu_Peripheriques::eventFilter(QObject *objet, QEvent *evenement)
{
    // Only the requests below, which never come while the window is being destroyed: a
    // caption then outlives the buttons beside it, which must not be touched.
    if (evenement->type() != QEvent::ContextMenu && evenement->type() != QEvent::KeyPress)
        return QObject::eventFilter(objet, evenement);
    for (int i = 0; i < int(m_boutons.size()); ++i) {
        QRadioButton *bouton = m_boutons[i];
        if (objet != bouton && objet != m_legendes[size_t(i)])
            continue;
        const QPoint sous_le_bouton = bouton->mapToGlobal(QPoint(0, bouton->height()));
        if (evenement->type() == QEvent::ContextMenu) {
            // Only a mouse request carries a useful pointer position; one made from the keyboard
            // opens the menu just under the button, even when the caption received it.
            const auto *demande = static_cast<QContextMenuEvent *>(evenement);
            Ouvrir(Ports_Series::Premier_Port + i,
                   demande->reason() == QContextMenuEvent::Mouse ? demande->globalPos() : sous_le_bouton);
            return true;
        }
        // Some systems turn these keys into a context-menu request, others do not.
        if (evenement->type() == QEvent::KeyPress) {
            const auto *touche = static_cast<QKeyEvent *>(evenement);
            const bool menu = touche->key() == Qt::Key_Menu && touche->modifiers() == Qt::NoModifier;
            const bool maj_f10 = touche->key() == Qt::Key_F10 && touche->modifiers() == Qt::ShiftModifier;
            if (menu || maj_f10) {
                Ouvrir(Ports_Series::Premier_Port + i, sous_le_bouton);
                return true;
            }
        }
    }
    return QObject::eventFilter(objet, evenement);
}

QMenu *Menu_Peripheriques::Ouvrir(int port, const QPoint &ou)
{
    // One menu at a time, whichever port it was opened for.
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(m_fenetre);
    menu->setObjectName(QStringLiteral("Menu_Peripheriques_Com%1").arg(port));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    m_menu = menu;

    const Ports_Series::Correspondance actuelle = Ports_Series::Peripherique(port);
    const QString actuel = actuelle.configure ? actuelle.chemin : QString();
    // True from the start when the port has no mapping of its own: the default entry then carries
    // the mark, and no extra line is needed to show the current device.
    bool actuelle_listee = !actuelle.configure;
    QStringList listes;
    const QList<Liste_Peripheriques::Peripherique> presents = Liste_Peripheriques::Presents();
    for (const Liste_Peripheriques::Peripherique &p : presents) {
        QString texte = Liste_Peripheriques::Texte(p);
        if (!p.lien_stable.isEmpty())
            texte += QStringLiteral(" (%1)").arg(p.lien_stable);
        // The link, when there is one, is what gets associated. The path goes into listes all the
        // same, since Deja_Liste resolves names and recognises the link from it.
        const QString nom = p.lien_stable.isEmpty() ? p.chemin : p.lien_stable;
        // The call stands before the || on purpose: with the flag first, a device already found
        // would short-circuit it and the remaining entries would not be added. The same order is
        // kept wherever entries are added.
        actuelle_listee = Ajouter_Choix(menu, port, texte, nom, actuel) || actuelle_listee;
        listes << p.chemin;
    }
    if (presents.isEmpty())
        menu->addAction(Echec(Cause::Aucun_Peripherique_Present).Message())->setEnabled(false);
    actuelle_listee = Ajouter_Retenus(menu, port, actuel, listes) || actuelle_listee;
    if (!actuelle_listee) {
        // The port's device is not among those listed: the menu still says which it is.
        const bool reseau = Adresse_Reseau::Est_Reseau(actuelle.chemin);
        // A network address is not a path, so its presence is not looked up.
        const bool present = !reseau && Controle_Peripherique::Est_Present(actuelle.chemin);
        QAction *action =
            menu->addAction(reseau    ? QStringLiteral("%1 (source réseau)").arg(actuelle.chemin)
                            : present ? actuelle.chemin
                                      : QStringLiteral("%1 (absent en ce moment)").arg(actuelle.chemin));
        action->setCheckable(true);
        action->setChecked(true);
        action->setEnabled(false);
    }
    menu->addSeparator();
    QAction *autre = menu->addAction(QStringLiteral("Autre périphérique…"));
    connect(autre, &QAction::triggered, this, [this, port] {
        Choix_Peripherique::Demander(m_fenetre, port,
                                     [this, port](const QString &chemin) { Associer_Chemin(port, chemin); });
    });
    QAction *defaut =
        menu->addAction(QStringLiteral("Périphérique par défaut (%1)").arg(Ports_Series::Par_Defaut(port)));
    defaut->setCheckable(true);
    defaut->setChecked(!actuelle.configure);
    // No name is passed to Conclure, so going back to the default leaves the recent choices as
    // they are.
    connect(defaut, &QAction::triggered, this,
            [this, port] { Conclure(port, Ports_Series::Retirer(port)); });
    QAction *saisie = menu->addAction(QStringLiteral("Saisir le chemin…"));
    connect(saisie, &QAction::triggered, this, [this, port] { Saisir_Chemin(port); });
    // A robot on the network: not a device, so not remembered among the devices chosen.
    QAction *reseau = menu->addAction(QStringLiteral("Source réseau…"));
    // The current mapping is captured by value when the menu is built; if it is a device path, the
    // dialog finds no address in it and starts empty.
    connect(reseau, &QAction::triggered, this, [this, port, actuel] {
        Dialogue_Source_Reseau::Demander(m_fenetre, port, actuel, [this, port](const QString &texte) {
            Conclure(port, Ports_Series::Associer(port, texte));
        });
    });

    // Returns without waiting for a choice, and the menu deletes itself on closing: the returned
    // pointer is good only while the menu is up.
    menu->popup(ou);
    return menu;
}

// Adds an entry that shows texte but associates nom, and tells whether it is the port's current
// device. The entries share no exclusive group, so two names of the same device can both be
// marked.
bool Menu_Peripheriques::Ajouter_Choix(QMenu *menu, int port, const QString &texte, const QString &nom,
                                       const QString &actuel)
{
    QAction *action = menu->addAction(texte);
    action->setCheckable(true);
    const bool choisie = !actuel.isEmpty() && Meme_Peripherique(actuel, nom);
    action->setChecked(choisie);
    connect(action, &QAction::triggered, this,
            [this, port, nom] { Conclure(port, Ports_Series::Associer(port, nom), nom); });
    return choisie;
}

// Adds the recent choices, then the links from known folders, and returns whether one of them is
// the current device. Names added here are appended to the caller's listes.
bool Menu_Peripheriques::Ajouter_Retenus(QMenu *menu, int port, const QString &actuel, QStringList &listes)
{
    bool choisie = false;
    const QStringList recents = Peripheriques_Recents::Presents_D_Abord(Peripheriques_Recents::Recents(),
                                                                        Controle_Peripherique::Est_Present);
    if (!recents.isEmpty())
        menu->addSection(QStringLiteral("Choisis récemment"));
    for (const QString &r : recents) {
        const bool present = Controle_Peripherique::Est_Present(r);
        const QString texte = present ? r : QStringLiteral("%1 (absent en ce moment)").arg(r);
        choisie = Ajouter_Choix(menu, port, texte, r, actuel) || choisie;
        // Recorded before the folders are searched, so that a link leading to a recent device is
        // not offered again.
        listes << r;
    }
    // Collected first, so that the section title appears only when a link is left to put under it.
    QStringList liens;
    const QStringList dossiers = Peripheriques_Recents::Dossiers();
    for (const QString &dossier : dossiers) {
        for (const QString &lien : Liste_Peripheriques::Liens_Series(dossier)) {
            // Against listes the device is compared, among the new links only the name: two new
            // links to one device are both offered.
            if (!Deja_Liste(listes, lien) && !liens.contains(lien))
                liens << lien;
        }
    }
    if (!liens.isEmpty())
        menu->addSection(QStringLiteral("Dans les dossiers déjà choisis"));
    for (const QString &lien : liens) {
        const QString texte = QStringLiteral("%1 (%2)").arg(lien, QFileInfo(lien).canonicalFilePath());
        choisie = Ajouter_Choix(menu, port, texte, lien, actuel) || choisie;
        listes << lien;
    }
    return choisie;
}

// A refused association changes neither the checked button nor the recent choices. An empty nom
// means there is nothing to remember.
void Menu_Peripheriques::Conclure(int port, const Echec &echec, const QString &nom)
{
    if (echec) {
        m_signaler(echec.Message());
    } else {
        m_boutons[port - Ports_Series::Premier_Port]->setChecked(true);
        if (!nom.isEmpty()) {
            // Failing to remember the name is reported, but the association stands.
            if (const Echec oubli = Peripheriques_Recents::Retenir(nom))
                m_signaler(oubli.Message());
        }
    }
    // Runs after a refusal too, and may be left empty; m_signaler, called without such a test,
    // must be given.
    if (m_apres_choix)
        m_apres_choix();
}

void Menu_Peripheriques::Saisir_Chemin(int port)
{
    // Read again at the click, so the field starts from the mapping in force then; a port on its
    // default starts empty.
    const Ports_Series::Correspondance actuelle = Ports_Series::Peripherique(port);
    Choix_Peripherique::Saisir(m_fenetre, port, actuelle.configure ? actuelle.chemin : QString(),
                               [this, port](const QString &saisi) { Associer_Chemin(port, saisi); });
}

void Menu_Peripheriques::Associer_Chemin(int port, const QString &saisi)
{
    // Only a complete path is looked up: a relative one would be read from
    // wherever the program happens to run, and is refused as it stands.
    const QString chemin = saisi.trimmed();
    const QString nom = QDir::isAbsolutePath(chemin) ? Liste_Peripheriques::Nom_A_Garder(chemin) : saisi;
    // Associer judges the name first; Conclure remembers it only if it was accepted.
    Conclure(port, Ports_Series::Associer(port, nom), nom);
}

/*
 * Fills a new QMenu from top to bottom in the order the user sees it, and connects its actions
 * with the reception area as receiver, so Qt drops a connection if the area is destroyed before
 * the menu. No state is kept here: what is enabled, checked or named is read from the area and the
 * arguments once, while the menu is built. A menu kept and shown again later would therefore show
 * old choices. Two local helpers add the search entries and the pair of frame scans to the menu
 * that Creer hands back.
 */
#include "Menu_Zone_Reception.h"

#include "Commandes.h"
#include "Zone_Reception.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// The two frame scans, one checked: the program's own rule first.
void Ajouter_Decodage(QMenu *menu, Zone_Reception *zone, Decodeur::Regle_Decodage regle)
{
    using Decodeur::Regle_Decodage;
    // Exclusive by default: ticking one scan unticks the other, and choosing the ticked one leaves
    // it ticked but still fires triggered. Being a child of the menu, the group is deleted with
    // it.
    auto *groupe = new QActionGroup(menu);
    const struct
    {
        const char *nom;
        QString texte;
        Regle_Decodage regle;
    } choix[] = {
        {"Decodage_Blocs", QStringLiteral("Décodage par blocs (règle d'origine)"), Regle_Decodage::Blocs},
        {"Decodage_Continu", QStringLiteral("Décoder toutes les trames du flux"), Regle_Decodage::Continu},
    };
    for (const auto &c : choix) {
        QAction *action = menu->addAction(c.texte);
        action->setObjectName(QLatin1String(c.nom));
        action->setCheckable(true);
        action->setChecked(c.regle == regle);
        groupe->addAction(action);
        // The signal triggered answers the user's choice and not setChecked, so ticking the
        // current rule asks for nothing. The rule is captured by value because choix is gone once
        // this function returns.
        QObject::connect(action, &QAction::triggered, zone,
                         [zone, choisie = c.regle] { Q_EMIT zone->Decodage_Demande(choisie); });
    }
}

// Searching: the bar, and the frames of one bar at once (FF 00 i ??, i in two digits).
void Ajouter_Recherche(QMenu *menu, Zone_Reception *zone)
{
    QAction *chercher = menu->addAction(QStringLiteral("Chercher…"));
    chercher->setObjectName(QStringLiteral("Chercher"));
    chercher->setShortcut(QKeySequence::Find);
    QObject::connect(chercher, &QAction::triggered, zone, [zone] { zone->Ouvrir_Recherche(); });
    QMenu *barres = menu->addMenu(QStringLiteral("Chercher les trames d'une barre"));
    barres->setObjectName(QStringLiteral("Trames_Barre"));
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre) {
        QAction *action = barres->addAction(QStringLiteral("Trames de la barre %1").arg(barre));
        action->setObjectName(QStringLiteral("Trames_Barre_%1").arg(barre));
        const QString motif = QStringLiteral("FF 00 %1 ??").arg(barre, 2, 16, QLatin1Char('0')).toUpper();
        QObject::connect(action, &QAction::triggered, zone,
                         [zone, motif] { zone->Ouvrir_Recherche(motif, Recherche_Vidage::Saisie::Hexa); });
    }
}

} // namespace

QMenu *Menu_Zone_Reception::Creer(Zone_Reception *zone, QWidget *parent, bool journal_actif,
                                  Decodeur::Regle_Decodage regle)
{
    auto *menu = new QMenu(parent);
    QAction *copier = menu->addAction(QStringLiteral("Copier"));
    copier->setShortcut(QKeySequence::Copy);
    // Anchor and cursor at the same place mean an empty selection, with nothing to copy.
    copier->setEnabled(zone->Ancre() != zone->Curseur());
    QObject::connect(copier, &QAction::triggered, zone, &Zone_Reception::copy);
    QAction *tout = menu->addAction(QStringLiteral("Tout sélectionner"));
    tout->setShortcut(QKeySequence::SelectAll);
    tout->setEnabled(!zone->Texte_Affiche().isEmpty());
    QObject::connect(tout, &QAction::triggered, zone, &Zone_Reception::selectAll);
    QAction *marque = menu->addAction(QStringLiteral("Trame sous le curseur"));
    marque->setObjectName(QStringLiteral("Trame_Sous_Curseur"));
    marque->setShortcut(Zone_Reception::Touche_Marque());
    QObject::connect(marque, &QAction::triggered, zone, &Zone_Reception::Dire_Marque_Au_Curseur);
    Ajouter_Recherche(menu, zone);

    menu->addSeparator();
    QAction *vidage = menu->addAction(QStringLiteral("Enregistrer le vidage sous…"));
    vidage->setObjectName(QStringLiteral("Enregistrer_Vidage"));
    vidage->setShortcut(QKeySequence::Save);
    QObject::connect(vidage, &QAction::triggered, zone, &Zone_Reception::Enregistrer_Vidage_Sous);
    QAction *journal = menu->addAction(QStringLiteral("Enregistrer la réception dans un journal…"));
    journal->setObjectName(QStringLiteral("Commencer_Journal"));
    // Starting and stopping are enabled by opposite tests of the same flag, so just one of the two
    // can be chosen.
    journal->setEnabled(!journal_actif);
    QObject::connect(journal, &QAction::triggered, zone, &Zone_Reception::Journal_Demande);
    QAction *arret = menu->addAction(QStringLiteral("Arrêter le journal"));
    arret->setObjectName(QStringLiteral("Arreter_Journal"));
    arret->setEnabled(journal_actif);
    QObject::connect(arret, &QAction::triggered, zone, &Zone_Reception::Arret_Journal_Demande);
    QObject::connect(Commandes::Ajouter(*menu, Commandes::Texte_Recu), &QAction::triggered, zone,
                     &Zone_Reception::Texte_Recu_Demande);
    QObject::connect(Commandes::Ajouter(*menu, Commandes::Sante), &QAction::triggered, zone,
                     &Zone_Reception::Sante_Demandee);

    menu->addSeparator();
    QAction *figer = menu->addAction(zone->Est_Fige() ? QStringLiteral("Reprendre")
                                                      : QStringLiteral("Figer l'affichage"));
    figer->setObjectName(QStringLiteral("Figer_Affichage"));
    // The state is asked again at the click: the action flips what holds then, even if it changed
    // after the label was chosen.
    QObject::connect(figer, &QAction::triggered, zone, [zone] { zone->Figer(!zone->Est_Fige()); });

    menu->addSeparator();
    Ajouter_Decodage(menu, zone, regle);
    return menu;
}

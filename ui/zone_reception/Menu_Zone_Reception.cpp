#include "Menu_Zone_Reception.h"

#include "Zone_Reception.h"

#include <QAction>
#include <QMenu>

QMenu *Menu_Zone_Reception::Creer(Zone_Reception *zone, QWidget *parent, bool journal_actif)
{
    auto *menu = new QMenu(parent);
    QAction *copier = menu->addAction(Zone_Reception::tr("Copier"));
    copier->setShortcut(QKeySequence::Copy);
    copier->setEnabled(zone->Ancre() != zone->Curseur());
    QObject::connect(copier, &QAction::triggered, zone, &Zone_Reception::copy);
    QAction *tout = menu->addAction(Zone_Reception::tr("Tout sélectionner"));
    tout->setShortcut(QKeySequence::SelectAll);
    tout->setEnabled(!zone->Texte_Affiche().isEmpty());
    QObject::connect(tout, &QAction::triggered, zone, &Zone_Reception::selectAll);

    menu->addSeparator();
    QAction *vidage = menu->addAction(QStringLiteral("Enregistrer le vidage sous…"));
    vidage->setObjectName(QStringLiteral("Enregistrer_Vidage"));
    vidage->setShortcut(QKeySequence::Save);
    QObject::connect(vidage, &QAction::triggered, zone, &Zone_Reception::Enregistrer_Vidage_Sous);
    QAction *journal = menu->addAction(QStringLiteral("Enregistrer la réception dans un journal…"));
    journal->setObjectName(QStringLiteral("Commencer_Journal"));
    journal->setEnabled(!journal_actif);
    QObject::connect(journal, &QAction::triggered, zone, &Zone_Reception::Journal_Demande);
    QAction *arret = menu->addAction(QStringLiteral("Arrêter le journal"));
    arret->setObjectName(QStringLiteral("Arreter_Journal"));
    arret->setEnabled(journal_actif);
    QObject::connect(arret, &QAction::triggered, zone, &Zone_Reception::Arret_Journal_Demande);

    menu->addSeparator();
    QAction *figer = menu->addAction(zone->Est_Fige() ? Zone_Reception::tr("Reprendre")
                                                      : Zone_Reception::tr("Figer l'affichage"));
    figer->setObjectName(QStringLiteral("Figer_Affichage"));
    QObject::connect(figer, &QAction::triggered, zone, [zone] { zone->Figer(!zone->Est_Fige()); });
    return menu;
}

/*
 * Builds a menu action or a shortcut from a constant command record, owned by the menu or window
 * passed in, which deletes it.
 */
#include "Commandes.h"

#include <QAction>
#include <QMenu>
#include <QShortcut>

namespace Commandes {

QAction *Ajouter(QMenu &menu, const Commande &commande)
{
    // Read as Latin-1, the "é" and "…" in these texts would come out garbled.
    QAction *action = menu.addAction(QString::fromUtf8(commande.texte));
    action->setObjectName(QLatin1String(commande.nom));
    action->setShortcut(commande.touche);
    return action;
}

QShortcut *Raccourci(QWidget &fenetre, const Commande &commande)
{
    auto *raccourci = new QShortcut(commande.touche, &fenetre);
    raccourci->setObjectName(QLatin1String(commande.nom));
    return raccourci;
}

} // namespace Commandes

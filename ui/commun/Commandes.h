#pragma once
// The receiver's commands that several places offer, each declared once: its name (the
// objectName of every action made for it), its text and its key. Menus and shortcuts
// are built from here; the window that owns a command adds it where it is offered.

#include <QKeyCombination>
#include <QString>

class QAction;
class QMenu;
class QShortcut;
class QWidget;

namespace Commandes {

struct Commande
{
    const char *nom;
    const char *texte; // UTF-8
    QKeyCombination touche;
};

inline constexpr Commande Historique{"Historique_Barres", "Historique des barres…", Qt::CTRL | Qt::Key_H};
inline constexpr Commande Texte_Recu{"Texte_Recu", "Texte reçu…", Qt::CTRL | Qt::Key_T};
inline constexpr Commande Sante{"Sante_Liaison", "Santé de la liaison…", Qt::CTRL | Qt::Key_L};

// The command's entry at the end of `menu`, its key shown beside it.
QAction *Ajouter(QMenu &menu, const Commande &commande);
// The command's key anywhere in `fenetre`.
QShortcut *Raccourci(QWidget &fenetre, const Commande &commande);

} // namespace Commandes

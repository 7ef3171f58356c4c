#pragma once
// The alert entries of a bar's context menus (the bar's own in the receiver, and its
// entry of the history window's legend): an alert when the value goes above or below a
// limit, or when no frame sets the bar for some milliseconds, each ticked with its limit
// when set and asked for in a small dialog of its own; clearing the bar's alerts; and
// the bell at each alert.

class QMenu;
class QWidget;
class Alertes_Barres;

namespace Menu_Alertes {

// Adds the entries for `barre` to `menu`; the dialogs and any message belong to `fenetre`.
void Ajouter(QMenu &menu, Alertes_Barres &alertes, int barre, QWidget *fenetre);

} // namespace Menu_Alertes

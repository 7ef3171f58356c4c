#pragma once
// The alert entries of a series' context menu (a row of « Valeurs du texte »): above,
// below, no value for N ms, each asked in a dialog that does not hold reception, and
// clearing the series' alerts.

class QMenu;
class QString;
class QWidget;
class Alertes_Series;

namespace Menu_Alertes_Valeurs {

void Ajouter(QMenu &menu, Alertes_Series &alertes, const QString &serie, QWidget *fenetre);

} // namespace Menu_Alertes_Valeurs

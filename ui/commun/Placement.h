#pragma once
// Where windows and message boxes appear: a main window centred on its screen at
// its first show, a message box centred on the window that raises it, and either
// always inside the screen's available area (clear of panels and docks), so that
// no title bar or button ends up out of reach.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QMessageBox;
class QString;
class QIcon;
class QWidget;

namespace Placement {

// `cadre` moved, never resized, to lie inside `zone`. One larger than the zone keeps
// its top-left corner inside it, where the title bar is.
QRect Dans_Zone(QRect cadre, const QRect &zone);

// A frame of `taille` centred on `centre`, then kept inside `zone`.
QRect Centre_Sur(QSize taille, QPoint centre, const QRect &zone);

// The program's icon, which every window shows.
QIcon Icone_Programme();

// Moves the window so that its frame is centred on its screen's available area.
void Centrer_Sur_Ecran(QWidget *fenetre);

// The first time the window is shown, Centrer_Sur_Ecran (or Garder_Dans_Ecran when
// it keeps the place the platform gives it); later shows leave it where the user put
// it. Called from the window's showEvent.
void Placer_Au_Premier_Affichage(QWidget *fenetre, bool centrer = true);

// Shows `boite` (a message box of `fenetre`) centred on `fenetre` and brings it to the
// front. A box already on screen stays where the user left it.
void Montrer_Sur(QWidget *boite, const QWidget *fenetre);

// A warning box of `fenetre`, not yet shown: one OK button, its text taken as plain
// text (paths and device names come from outside), gone once closed. `nom` is its
// object name; `modalite` whether it holds up its window (never the whole program).
QMessageBox *Avertissement(QWidget *fenetre, const QString &nom, const QString &titre,
                           Qt::WindowModality modalite);

// Brings the window's frame inside its screen's available area when it lies partly
// outside; a resizable window larger than the area is first made to fit. A window
// already inside stays where it is.
void Garder_Dans_Ecran(QWidget *fenetre);

} // namespace Placement

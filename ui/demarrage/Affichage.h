#pragma once
// Whether the program can open its windows, settled before and while the
// application object is made. Without a display Qt gives up inside that object's
// constructor by aborting the process (status 134, a core dump, an English hint
// about reinstalling); here the user gets one French line saying what is missing
// and how to run the program, and exit status 1.

#include "Echec.h"

#include <QProcessEnvironment>
#include <QString>

namespace Affichage {

inline constexpr int Statut_Sans_Affichage = 1;

// What certainly keeps a window from opening, judged from the environment alone:
// Cause::Aucun_Affichage when no platform is chosen (QT_QPA_PLATFORM empty and
// no -platform on the line) and neither DISPLAY nor WAYLAND_DISPLAY names a
// display. Anything less certain is left to Qt, and watched (Avant_Application).
// Always no failure where the platform is not X11 or Wayland.
Echec Verifier(const QProcessEnvironment &environnement, bool plateforme_donnee);

// What the platform will try to open, for the message when it cannot:
// "DISPLAY=:0", "QT_QPA_PLATFORM=wayland", "plateforme choisie par -platform".
QString Essai(const QProcessEnvironment &environnement, bool plateforme_donnee);

// The line printed on standard error: "orvanne : <why>".
QString Texte(const Echec &echec);

// Call just before constructing the application object. Returns false, having
// said why, when no display can be opened (Verifier). Otherwise, until
// Apres_Application, a platform Qt cannot open (a display that does not answer,
// a platform that does not exist) ends the program with that one line and
// Statut_Sans_Affichage instead of Qt's abort; Qt's own messages meanwhile are
// held back, and passed on once the application object exists.
bool Avant_Application(bool plateforme_donnee);

// Call once the application object is constructed.
void Apres_Application();

} // namespace Affichage

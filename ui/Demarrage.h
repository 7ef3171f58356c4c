#pragma once
// Start-up: loads the stored settings, creates the two main windows, fills the
// configuration window's lists and goes straight into reception, so the user
// first sees the receiver, already receiving.

#include <QPointer>

class Configuration;
class frm_Analyse_Bas_Niveau;

namespace Demarrage {

// Qt's own texts (message box buttons, context menus) in French like the rest of
// the program, when Qt's French translations are installed. True when loaded.
bool Installer_Traductions();

// SIGINT, SIGTERM and SIGHUP (Ctrl-C in the terminal, the session ending) end the
// program as "Quitter l'application" does: port closed, exit code 0. Unix only.
void Quitter_Sur_Signal();

// The program's entry routine; returns once the receiver is shown. The event loop
// does the rest. Calling it again (in tests) starts over with new windows.
void Main();

// The windows Main created; null once closed and destroyed.
Configuration *Fenetre_Configuration();
frm_Analyse_Bas_Niveau *Fenetre_Recepteur();

// Destroys the windows Main created (at the end of the program).
void Liberer();

} // namespace Demarrage

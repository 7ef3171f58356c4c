#pragma once
// Start-up: loads the stored settings, creates the two main windows, fills the
// configuration window's lists and goes straight into reception, so the user
// first sees the receiver, already receiving.
//
// Fenetres_Principales owns the two main windows and is the only place that ties
// them together: each window says what it wants through its signals (enter
// reception, show the configuration window, quit, "I am closing") and knows
// nothing of the other.

#include <QObject>
#include <QPointer>

class Configuration;
class frm_Analyse_Bas_Niveau;
class QWidget;

namespace Demarrage {

class Fenetres_Principales : public QObject
{
    Q_OBJECT

public:
    // Creates the configuration window, then the receiver, both hidden, and wires them.
    Fenetres_Principales();
    // The windows still there go with their owner.
    ~Fenetres_Principales() override;

    // Null once a window has been destroyed.
    Configuration *Fenetre_Configuration() const;
    frm_Analyse_Bas_Niveau *Fenetre_Recepteur() const;

    // Fills the configuration window's lists, shows it and shows Parametres_Port in it.
    void Presenter_Configuration();

    // Ends the program at once: reception stopped and the port closed, the
    // configuration window closed, every window (the help window too) hidden and the
    // event loop left with code 0. A receive cycle waiting in sleep does not resume.
    void Quitter_Application();

    // Closes `fenetre` (one of the two) without closing the other in turn.
    void Fermer_Par_Programme(QWidget *fenetre);

private:
    void Entrer_Reception();
    void Afficher_Configuration();
    // A main window is closing: closed by the user or the session (not by this
    // object), it takes `autre` along.
    void Fenetre_Fermee(QWidget *autre);

    QPointer<Configuration> m_configuration;
    QPointer<frm_Analyse_Bas_Niveau> m_recepteur;
    bool m_fermeture_par_programme = false;
};

// Qt's own texts (message box buttons, context menus) in French like the rest of
// the program, when Qt's French translations are installed. True when loaded.
bool Installer_Traductions();

// SIGINT, SIGTERM and SIGHUP (Ctrl-C in the terminal, the session ending) end the
// program as "Quitter l'application" does: port closed, exit code 0. Unix only.
void Quitter_Sur_Signal();

// The program's entry routine; returns once the receiver is shown, with the owner of
// the windows it created. The event loop does the rest. Calling it again (in tests)
// starts over with new windows. A `vitesse` above 0 (the command line's --vitesse)
// is the speed beside the list for this run, whatever the store holds, and is not
// stored.
Fenetres_Principales &Main(qint32 vitesse = 0);

// The windows Main created; null before Main, after Liberer, and once destroyed.
Configuration *Fenetre_Configuration();
frm_Analyse_Bas_Niveau *Fenetre_Recepteur();

// Destroys what Main created (at the end of the program).
void Liberer();

} // namespace Demarrage

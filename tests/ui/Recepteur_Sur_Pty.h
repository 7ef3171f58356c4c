#pragma once
// Where most receiver tests start: a fresh pseudo-terminal mapped to port 1, the
// first-run settings, and the receiver window entered into reception on it and shown.

#include "Pty.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>

#include <memory>

// False when the line or the window is not ready; why is in the test's log.
inline bool Ouvrir_Recepteur_Sur_Pty(std::unique_ptr<Pty> &robot,
                                     std::unique_ptr<frm_Analyse_Bas_Niveau> &fenetre)
{
    robot = std::make_unique<Pty>();
    if (!robot->Est_Ouvert()) {
        qWarning("pseudo-terminal non ouvert");
        return false;
    }
    Stockage_Temporaire::Associer_Port(1, robot->Chemin_Esclave());
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    fenetre->Initialisation_Affichage_Page();
    fenetre->show();
    if (!QTest::qWaitForWindowExposed(fenetre.get())) {
        qWarning("fenêtre de réception non affichée");
        return false;
    }
    if (!fenetre->Liaison().Est_Ouvert()) {
        qWarning("%s", qPrintable(fenetre->Message_Liaison()));
        return false;
    }
    return true;
}

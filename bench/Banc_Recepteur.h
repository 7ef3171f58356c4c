#pragma once
// What a benchmark of the receiver window on a robot's pty needs before it measures: the
// store and the pty ready, the window entered into reception on the pty, and the numbers
// its command line gives.

#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Session_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>

// The temporary store and the robot's pty ready, port 1 on it at Bauds_Flux; false (said
// on standard error) otherwise.
inline bool Preparer_Robot(const Stockage_Temporaire &stockage, const Pty &robot)
{
    if (!stockage.Est_Pret() || !robot.Est_Ouvert()) {
        std::fprintf(stderr, "no temporary store or no pty\n");
        return false;
    }
    return Regler_Recepteur_Sur(robot);
}

// The window entered into reception and shown, the line open and settled; false (said on
// standard error) when the line would not open.
inline bool Entrer_En_Reception(frm_Analyse_Bas_Niveau &fenetre)
{
    fenetre.Initialisation_Affichage_Page();
    fenetre.show();
    if (!fenetre.Session().Liaison().Est_Ouvert()) {
        std::fprintf(stderr, "%s\n", qPrintable(fenetre.Message_Liaison()));
        return false;
    }
    Tourner(std::chrono::milliseconds(300));
    return true;
}

// The value after `nom` on the command line, as a whole number of at least 1, or `defaut`.
inline int Option_Entiere(const char *nom, int defaut)
{
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype i = arguments.indexOf(QLatin1String(nom));
    return i >= 0 && i + 1 < arguments.size() ? std::max(1, arguments[i + 1].toInt()) : defaut;
}

#pragma once
// What the benchmarks that measure the whole receiver window share: their two options
// (--duree s, --repetitions n) and the window entered into reception on the robot's pty
// at Bauds_Flux, with the settings store kept in a temporary folder.

#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

struct Options_Banc
{
    int duree_s = 8;
    int repetitions = 3;
    QStringList autres; // the other arguments, as given
};

inline Options_Banc Lire_Options_Banc()
{
    Options_Banc options;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const bool valeur = i + 1 < arguments.size();
        if (valeur && arguments[i] == QLatin1String("--duree"))
            options.duree_s = std::max(1, arguments[++i].toInt());
        else if (valeur && arguments[i] == QLatin1String("--repetitions"))
            options.repetitions = std::max(1, arguments[++i].toInt());
        else
            options.autres << arguments[i];
    }
    return options;
}

// The store, the robot's end of the line and the receiver on it; each member is made in
// that order, since the window reads the store. Pret() says whether reception runs (why not
// went to standard error).
struct Recepteur_Banc
{
    Stockage_Temporaire stockage;
    Pty robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;

    bool Pret()
    {
        if (!stockage.Est_Pret() || !robot.Est_Ouvert()) {
            std::fprintf(stderr, "no temporary store or no pty\n");
            return false;
        }
        if (!Regler_Recepteur_Sur(robot))
            return false;
        fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
        fenetre->Initialisation_Affichage_Page();
        fenetre->show();
        if (!fenetre->Session().Liaison().Est_Ouvert()) {
            std::fprintf(stderr, "%s\n", qPrintable(fenetre->Message_Liaison()));
            return false;
        }
        Tourner(std::chrono::milliseconds(300));
        return true;
    }
};

// The receiver's CPU in % of one core while `jouer` plays the robot in a thread of its own
// and the event loop runs for `duree` and the last block's settle and read; `jouer`
// returns its own thread's CPU time in seconds, which is taken out.
inline double Cpu_Recepteur_Pendant(std::chrono::steady_clock::duration duree,
                                    const std::function<double()> &jouer)
{
    using Horloge = std::chrono::steady_clock;
    std::atomic<double> cpu_robot{0};
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] { cpu_robot = jouer(); });
    Tourner(duree + std::chrono::milliseconds(250));
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    return 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
}

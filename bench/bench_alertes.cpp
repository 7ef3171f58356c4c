// What five alerts set on the bars cost the receiver, against none, in the same run. A
// robot on a pty, in a thread of its own, plays a stream of random frames FF 00 i v at
// 25,600 bytes a second to the real receiver window, read two ways:
//   1. by blocks (the program's rule, the default): no frame of the stream acts, so only
//      the silences' clock works;
//   2. continuous (every frame acts, some 6,400 a second): every frame goes through the
//      alerts, and with random values they fire and end many times a second, each time
//      recolouring a bar (the worst case);
// then nothing at all (the clock alone). The five alerts: bar 0 above 200, bar 1 below 50,
// bar 3 above 128, bar 2 silent 2,000 ms, bar 4 silent 500 ms; no journal, no bell, the
// history window closed. Runs alternate without/with so that drift in the machine's load
// falls on both; the table gives the median over the repetitions of the receiver's CPU (the
// process's, the robot thread's own taken out) in % of one core, and the median of the
// differences within each pair. Usage: bench_alertes [--duree s] [--repetitions n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Alertes_Barres.h"
#include "Boucle_Reception.h"
#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;
using Alertes::Genre;

double Mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct Mesure
{
    double cpu_pc = 0;
    qint64 trames = 0; // frames that acted
    qint64 alertes = 0;
};

Mesure Mesurer(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, bool flux, Horloge::duration duree)
{
    fenetre.Zone().clear();
    Tourner(200ms); // whatever the previous run left finishes here
    Mesure m;
    QObject contexte;
    QObject::connect(&fenetre.Session().Boucle(), &Boucle_Reception::Barre, &contexte,
                     [&m](int, int) { ++m.trames; });
    QObject::connect(&fenetre.Alertes(), &Alertes_Barres::Declenchee, &contexte, [&m] { ++m.alertes; });
    std::atomic<double> cpu_robot{0};
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] {
        const double propre = Cpu_Secondes(RUSAGE_THREAD);
        if (flux) {
            std::mt19937 hasard(2024);
            qint64 envoyes = 0;
            Envoyer_Flux(robot, Debit_Flux, duree, hasard, envoyes);
        } else {
            std::this_thread::sleep_for(duree);
        }
        cpu_robot = Cpu_Secondes(RUSAGE_THREAD) - propre;
    });
    Tourner(duree + 250ms); // the last block's settle and read
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    m.cpu_pc = 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
    return m;
}

void Poser_Alertes(Alertes_Barres &alertes, bool posees)
{
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
        alertes.Retirer_Barre(barre);
    if (!posees)
        return;
    alertes.Definir(0, Genre::Depasse, 200);
    alertes.Definir(1, Genre::Passe_Sous, 50);
    alertes.Definir(3, Genre::Depasse, 128);
    alertes.Definir(2, Genre::Silence, 2000);
    alertes.Definir(4, Genre::Silence, 500);
}

struct Ligne
{
    const char *nom;
    Decodeur::Regle_Decodage regle;
    bool flux;
    std::vector<double> sans, avec;
    double trames = 0, alertes = 0; // a second, with the alerts
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    int duree_s = 8;
    int repetitions = 3;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--duree"))
            duree_s = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--repetitions"))
            repetitions = std::max(1, arguments[i + 1].toInt());
    }

    Stockage_Temporaire stockage;
    Pty robot;
    if (!stockage.Est_Pret() || !robot.Est_Ouvert()) {
        std::fprintf(stderr, "no temporary store or no pty\n");
        return 1;
    }
    if (!Regler_Recepteur_Sur(robot))
        return 1;
    frm_Analyse_Bas_Niveau fenetre;
    fenetre.Initialisation_Affichage_Page();
    fenetre.show();
    if (!fenetre.Session().Liaison().Est_Ouvert()) {
        std::fprintf(stderr, "%s\n", qPrintable(fenetre.Message_Liaison()));
        return 1;
    }
    Tourner(300ms);

    const auto duree = std::chrono::seconds(duree_s);
    std::vector<Ligne> lignes{
        {"stream, by blocks", Decodeur::Regle_Decodage::Blocs, true, {}, {}},
        {"stream, continuous", Decodeur::Regle_Decodage::Continu, true, {}, {}},
        {"idle", Decodeur::Regle_Decodage::Blocs, false, {}, {}},
    };
    for (Ligne &l : lignes) {
        fenetre.Session().Choisir_Decodage(l.regle);
        for (int r = 0; r < repetitions; ++r) {
            for (const bool avec : {false, true}) {
                Poser_Alertes(fenetre.Alertes(), avec);
                const Mesure m = Mesurer(fenetre, robot, l.flux, duree);
                (avec ? l.avec : l.sans).push_back(m.cpu_pc);
                if (avec) {
                    l.trames = double(m.trames) / duree_s;
                    l.alertes = double(m.alertes) / duree_s;
                }
                std::fprintf(
                    stderr,
                    "  %s, %s: %.3f %% of a core, %.0f frames acting a second, %.1f alerts a second\n",
                    l.nom, avec ? "5 alerts" : "no alert", m.cpu_pc, double(m.trames) / duree_s,
                    double(m.alertes) / duree_s);
            }
        }
    }
    Poser_Alertes(fenetre.Alertes(), false);

    std::printf("Receiver CPU, %% of one core, median of %d runs of %d s each (offscreen), 25,600 B/s\n",
                repetitions, duree_s);
    std::printf("%-20s %10s %10s %12s %6s %14s %14s\n", "workload", "no alert", "5 alerts", "extra/pair",
                "goal", "frames/s", "alerts/s");
    for (const Ligne &l : lignes) {
        std::vector<double> ecarts;
        for (size_t i = 0; i < l.sans.size() && i < l.avec.size(); ++i)
            ecarts.push_back(l.avec[i] - l.sans[i]);
        const double ecart = Mediane(ecarts);
        std::printf("%-20s %10.3f %10.3f %+12.3f %6.2f%s %14.0f %14.1f\n", l.nom, Mediane(l.sans),
                    Mediane(l.avec), ecart, 0.2, ecart <= 0.2 ? "" : " (over)", l.trames, l.alertes);
    }
    return 0;
}

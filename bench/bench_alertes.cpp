// What five alerts set on the bars cost the receiver, against none, in the same run. A
// robot on a pty, in a thread of its own, plays a stream of random frames FF 00 i v at
// 25,600 bytes a second to the real receiver window, read three ways:
//   1. by blocks (the program's rule, the default): only the last frame of a read may act,
//      some 9 a second, so the alerts see few frames and the silences' clock does most;
//   2. continuous (every frame acts, some 6,400 a second): every frame goes through the
//      alerts, and with random values they fire and end many times a second, each time
//      recolouring a bar (the worst case);
//   3. continuous again, with limits no frame reaches (what watching costs without firing);
// then nothing at all (the clock alone). The five alerts: bar 0 above 200, bar 1 below 50,
// bar 3 above 128, bar 2 silent 2,000 ms, bar 4 silent 500 ms; no journal, no bell, the
// history window closed. Runs alternate without/with so that drift in the machine's load
// falls on both; the table gives the median over the repetitions of the receiver's CPU (the
// process's, the robot thread's own taken out) in % of one core, and the median of the
// differences within each pair. Then the worst case again (continuous, five alerts firing
// hundreds of times a second) with the window « Historique des barres » closed and open,
// alternating, and open with no alert (what the window costs of itself under this stream):
// the receiver's CPU, and the event loop's longest delay (how late a 20 ms timer fires at
// worst: how long a click would wait), median over the repetitions; the goal is a delay
// under 200 ms with the window open.
// Usage: bench_alertes [--duree s] [--repetitions n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Alertes_Barres.h"
#include "Banc_Recepteur.h"
#include "Boucle_Reception.h"
#include "Frm_Historique_Barres.h"
#include "Pty.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"

#include <QApplication>
#include <QTimer>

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

double Mediane(const std::vector<double> &v)
{
    return Centile(v, 0.5);
}

// What the receiver did during a run; connected once, emptied before each run.
struct Compteurs
{
    qint64 trames = 0; // frames that acted
    qint64 alertes = 0;
};

// The receiver's CPU over one run, in % of one core: the process's, the robot thread's
// own taken out.
double Mesurer(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, Compteurs &compteurs, bool flux,
               Horloge::duration duree)
{
    fenetre.Zone().clear();
    Tourner(200ms); // whatever the previous run left finishes here
    compteurs = {};
    return Cpu_Pendant_Flux(robot, flux, duree);
}

// The five alerts; `muettes`, the same kinds on the same bars with limits no frame reaches.
void Poser_Alertes(Alertes_Barres &alertes, bool posees, bool muettes = false)
{
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
        alertes.Retirer_Barre(barre);
    if (!posees)
        return;
    alertes.Definir(0, Genre::Depasse, muettes ? 255 : 200);
    alertes.Definir(1, Genre::Passe_Sous, muettes ? 0 : 50);
    alertes.Definir(3, Genre::Depasse, muettes ? 255 : 128);
    alertes.Definir(2, Genre::Silence, muettes ? Alertes::Silence_Maximal : 2000);
    alertes.Definir(4, Genre::Silence, muettes ? Alertes::Silence_Maximal : 500);
}

// The alerts alone, fed the stream's random frames as fast as they go: the time one frame
// takes through them, with the five alerts and with none, in the same run.
void Mesurer_Alertes_Seules()
{
    std::mt19937 hasard(7);
    std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
    std::vector<std::pair<int, int>> trames(64 * 1024);
    for (auto &t : trames)
        t = {barre(hasard), valeur(hasard)};
    const auto chronometrer = [&](bool posees) {
        Alertes_Barres alertes;
        Poser_Alertes(alertes, posees);
        qint64 declenchees = 0;
        QObject contexte;
        QObject::connect(&alertes, &Alertes_Barres::Declenchee, &contexte,
                         [&declenchees] { ++declenchees; });
        constexpr int Tours = 20;
        const auto debut = Horloge::now();
        qint64 instant = 0;
        for (int tour = 0; tour < Tours; ++tour)
            for (const auto &[b, v] : trames)
                alertes.Trame(b, v, instant += 1);
        const double ns = std::chrono::duration<double, std::nano>(Horloge::now() - debut).count()
                          / double(Tours * trames.size());
        std::printf(
            "  alerts alone, %s: %.1f ns a frame (%.4f %% of a core at 6,400 frames a second; %lld fired)\n",
            posees ? "5 alerts" : "no alert", ns, ns * 6400 / 1e7, qlonglong(declenchees));
    };
    for (int fois = 0; fois < 2; ++fois) {
        chronometrer(false);
        chronometrer(true);
    }
}

// The event loop's longest delay over `duree` while the robot streams: how late, at worst,
// a 20 ms timer fired; and the receiver's CPU meanwhile.
struct Reactivite
{
    double cpu = 0;
    double retard_ms = 0;
};

Reactivite Mesurer_Reactivite(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, Compteurs &compteurs,
                              Horloge::duration duree)
{
    QTimer sonde;
    sonde.setTimerType(Qt::PreciseTimer);
    sonde.setInterval(20);
    auto precedent = Horloge::now();
    double retard = 0;
    QObject::connect(&sonde, &QTimer::timeout, &sonde, [&] {
        const auto maintenant = Horloge::now();
        retard = std::max(retard, Ms(maintenant - precedent) - 20);
        precedent = maintenant;
    });
    fenetre.Zone().clear();
    Tourner(200ms);
    compteurs = {};
    precedent = Horloge::now();
    sonde.start();
    Reactivite r;
    r.cpu = Cpu_Pendant_Flux(robot, true, duree);
    sonde.stop();
    r.retard_ms = retard;
    return r;
}

// The worst case with the history window closed, then open, alternating; and open with no
// alert, which is what the window costs of itself under this stream.
void Mesurer_Historique(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, Compteurs &compteurs, int duree_s,
                        int repetitions)
{
    fenetre.Session().Choisir_Decodage(Decodeur::Regle_Decodage::Continu);
    struct Cas
    {
        const char *nom;
        bool ouverte, alertes;
        std::vector<double> cpu, retard;
        double alertes_s = 0;
    } cas[] = {{"closed, 5 alerts", false, true, {}, {}},
               {"open, 5 alerts", true, true, {}, {}},
               {"open, no alert", true, false, {}, {}}};
    for (int r = 0; r < repetitions; ++r) {
        for (Cas &c : cas) {
            Poser_Alertes(fenetre.Alertes(), c.alertes);
            if (c.ouverte)
                fenetre.Afficher_Historique();
            else if (Frm_Historique_Barres *historique = fenetre.Fenetre_Historique())
                historique->close();
            Tourner(300ms);
            const Reactivite m =
                Mesurer_Reactivite(fenetre, robot, compteurs, std::chrono::seconds(duree_s));
            c.cpu.push_back(m.cpu);
            c.retard.push_back(m.retard_ms);
            c.alertes_s = double(compteurs.alertes) / duree_s;
            std::fprintf(stderr,
                         "  history %s: %.3f %% of a core, longest delay %.0f ms, %.0f alerts a second\n",
                         c.nom, m.cpu, m.retard_ms, c.alertes_s);
        }
    }
    if (Frm_Historique_Barres *historique = fenetre.Fenetre_Historique())
        historique->close();
    Poser_Alertes(fenetre.Alertes(), false);
    Tourner(300ms);
    std::printf(
        "\nContinuous stream, « Historique des barres » closed and open (median of %d runs of %d s)\n",
        repetitions, duree_s);
    std::printf("%-18s %10s %18s %12s\n", "history", "CPU %", "longest delay ms", "alerts/s");
    for (const Cas &c : cas)
        std::printf("%-18s %10.3f %18.0f%s %12.0f\n", c.nom, Mediane(c.cpu), Mediane(c.retard),
                    c.ouverte && Mediane(c.retard) > 200 ? " (over)" : "", c.alertes_s);
}

struct Ligne
{
    const char *nom;
    Decodeur::Regle_Decodage regle;
    bool flux;
    bool muettes; // the alerts never fire: what watching costs, without what firing does
    std::vector<double> sans, avec;
    double trames = 0, alertes = 0; // a second, with the alerts
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    Pty &robot = banc.robot;
    frm_Analyse_Bas_Niveau &fenetre = banc.fenetre;
    Options_Banc options;
    options.Lire();
    const int duree_s = options.duree_s;
    const int repetitions = options.repetitions;
    Compteurs compteurs;
    QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &fenetre,
                     [&compteurs](const Lecture &l) { compteurs.trames += l.barres.size(); });
    QObject::connect(&fenetre.Alertes(), &Alertes_Barres::Declenchee, &fenetre,
                     [&compteurs] { ++compteurs.alertes; });

    const auto duree = std::chrono::seconds(duree_s);
    std::vector<Ligne> lignes{
        {"stream, by blocks", Decodeur::Regle_Decodage::Blocs, true, false, {}, {}},
        {"stream, continuous", Decodeur::Regle_Decodage::Continu, true, false, {}, {}},
        {"continuous, silent", Decodeur::Regle_Decodage::Continu, true, true, {}, {}},
        {"idle", Decodeur::Regle_Decodage::Blocs, false, false, {}, {}},
    };
    for (Ligne &l : lignes) {
        fenetre.Session().Choisir_Decodage(l.regle);
        for (int r = 0; r < repetitions; ++r) {
            for (const bool avec : {false, true}) {
                Poser_Alertes(fenetre.Alertes(), avec, l.muettes);
                const double cpu = Mesurer(fenetre, robot, compteurs, l.flux, duree);
                (avec ? l.avec : l.sans).push_back(cpu);
                if (avec) {
                    l.trames = double(compteurs.trames) / duree_s;
                    l.alertes = double(compteurs.alertes) / duree_s;
                }
                std::fprintf(
                    stderr,
                    "  %s, %s: %.3f %% of a core, %.0f frames acting a second, %.1f alerts a second\n",
                    l.nom, avec ? "5 alerts" : "no alert", cpu, double(compteurs.trames) / duree_s,
                    double(compteurs.alertes) / duree_s);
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
    Mesurer_Historique(fenetre, robot, compteurs, duree_s, repetitions);
    Mesurer_Alertes_Seules();
    return 0;
}

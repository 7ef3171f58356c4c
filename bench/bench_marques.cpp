// What marking frames in the dump and charting the bars' history cost the receiver, each
// against the same workload without it, measured in the same run. A robot on a pty, in a
// thread of its own, plays three workloads to the real receiver window at 256000 bit/s:
//   1. a stream of frames FF 00 i v at 25,600 bytes a second (every frame is seen, one
//      per block may act): marks off (the area not told of the frames) against marks on;
//   2. lone frames, each in a block of its own so that each acts (about 9 a second, the
//      most the 100 ms settle allows): history window closed against open;
//   3. nothing at all: history window closed against open, once before any frame (an
//      empty history) and once after the others (their changes still in the chart's span);
//   4. a robot printing text at 25,600 bytes a second with a frame sent by println every
//      10 ms (100 a second): frames read by blocks (the default; few act) against every
//      frame of the stream (all act).
// Runs alternate off/on so that drift in the machine's load falls on both; the table gives
// the median over the repetitions of the receiver's CPU (the process's, the robot thread's
// own taken out) in % of one core, and the median of the differences within each off/on
// pair, which a change in the machine's load between pairs does not move. Also the scan alone on one
// 2,560-byte block of frames, with and without its observer. Usage: bench_marques [--duree s] [--repetitions
// n] [--balayage non] [--seule n: only the n-th workload, from 0] Headless by default
// (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Banc_Recepteur.h"
#include "Boucle_Reception.h"
#include "Decodeur.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto Ecart_Trames_Isolees = 110ms; // past the settle and the read: one block each

double Mediane(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Times how the history window's repaints go.
using Application_Mesuree = Application_Repeintes<Frm_Historique_Barres>;

enum class Charge { Flux, Trames_Isolees, Rien, Texte_Et_Trames };

// The robot's thread; returns its own CPU time in seconds.
double Jouer(Pty &robot, Charge charge, Horloge::duration duree)
{
    const double cpu = Cpu_Secondes(RUSAGE_THREAD);
    std::mt19937 hasard(2024);
    std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
    const auto debut = Horloge::now();
    const auto fin = debut + duree;
    if (charge == Charge::Flux) {
        qint64 envoyes = 0;
        Envoyer_Flux(robot, Debit_Flux, duree, hasard, envoyes);
    } else if (charge == Charge::Trames_Isolees) {
        int derniere = -1;
        for (auto prochain = debut; prochain < fin; prochain += Ecart_Trames_Isolees) {
            std::this_thread::sleep_until(prochain);
            int v = valeur(hasard);
            if (v == derniere)
                v = (v + 1) % 256; // every frame a change of value
            derniere = v;
            const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(v)};
            if (!robot.Ecrire(QByteArrayView(trame, 4)))
                break;
        }
    } else if (charge == Charge::Texte_Et_Trames) {
        constexpr auto Pas = 10ms;
        constexpr qsizetype Par_Pas = Debit_Flux / 100;
        for (auto prochain = debut + Pas; prochain <= fin; prochain += Pas) {
            std::this_thread::sleep_until(prochain);
            const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(valeur(hasard)), '\r', '\n'};
            QByteArray morceau(trame, sizeof trame);
            while (morceau.size() < Par_Pas)
                morceau += "dist=42\r\n";
            morceau.truncate(Par_Pas);
            if (!robot.Ecrire(morceau))
                break;
        }
    } else {
        std::this_thread::sleep_until(fin);
    }
    return Cpu_Secondes(RUSAGE_THREAD) - cpu;
}

struct Mesure
{
    double cpu_pc = 0;      // the receiver's, % of one core
    int barres_bougees = 0; // frames that acted
    qint64 marques = 0;
    int repeintes = 0; // of the history window
    double repeintes_ms = 0;
};

Mesure Mesurer(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, Charge charge, Horloge::duration duree)
{
    fenetre.Zone().clear();
    Tourner(200ms); // whatever the previous run left finishes here
    Mesure m;
    QObject contexte;
    QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &contexte, [&m](const Lecture &l) {
        m.barres_bougees += l.barres.size();
        m.marques += l.trames.size();
    });
    std::atomic<double> cpu_robot{0};
    auto &application = static_cast<Application_Mesuree &>(*qApp);
    application.repeintes = 0;
    application.repeintes_ms = 0;
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] { cpu_robot = Jouer(robot, charge, duree); });
    Tourner(duree + 250ms); // the last block's settle and read
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    m.cpu_pc = 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
    m.repeintes = application.repeintes;
    m.repeintes_ms = application.repeintes_ms;
    return m;
}

struct Ligne_Resultat
{
    const char *nom;
    const char *sans;
    const char *avec;
    double but; // at most this many % of a core more
    std::vector<double> cpu_sans, cpu_avec;
    double par_seconde_sans = 0, par_seconde_avec = 0;
};

// The scan alone, on the block a stream at Debit_Flux gives in one cycle.
void Mesurer_Balayage()
{
    const QByteArray bloc = Bloc_De_Trames();
    const int tours = 20'000;
    const auto chronometrer = [&](bool observe) {
        qint64 total = 0;
        const double us = Balayer_Us(bloc, observe, tours, total);
        std::printf("  scan of a %lld-byte block of frames, %s: %.2f us (checksum %lld)\n",
                    qlonglong(bloc.size()), observe ? "with observer collecting the frames" : "plain", us,
                    total);
    };
    chronometrer(false);
    chronometrer(true);
    chronometrer(false);
    chronometrer(true);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application_Mesuree application(argc, argv);
    Options_Banc options;
    bool balayage = true;
    int seule = -1; // the one workload to run, from 0; all when -1
    options.Lire([&balayage, &seule](const QString &nom, const QString &valeur) {
        if (nom == QLatin1String("--balayage"))
            balayage = valeur != QLatin1String("non");
        else if (nom == QLatin1String("--seule"))
            seule = valeur.toInt();
    });
    const int duree_s = options.duree_s, repetitions = options.repetitions;

    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    Pty &robot = banc.robot;
    frm_Analyse_Bas_Niveau &fenetre = banc.fenetre;

    const auto duree = std::chrono::seconds(duree_s);
    // Marks off: the dump alone reaches the area, in place of all the window does with a read.
    QObject sans_marques;
    const auto marques = [&](bool actives) {
        QObject::disconnect(&fenetre.Session(), &Session_Reception::Lu, &sans_marques, nullptr);
        if (actives) {
            QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &fenetre,
                             &frm_Analyse_Bas_Niveau::Montrer_Lecture, Qt::UniqueConnection);
            return;
        }
        QObject::disconnect(&fenetre.Session(), &Session_Reception::Lu, &fenetre,
                            &frm_Analyse_Bas_Niveau::Montrer_Lecture);
        QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &sans_marques,
                         [&fenetre](const Lecture &l) {
                             if (!l.octets.isEmpty())
                                 fenetre.Zone().Ajouter_Bloc(l.hexa, l.octets.Instant(0));
                         });
    };
    const auto historique = [&](bool ouvert) {
        if (ouvert)
            fenetre.Afficher_Historique();
        else if (fenetre.Fenetre_Historique())
            fenetre.Fenetre_Historique()->close();
        Tourner(100ms);
    };

    std::vector<Ligne_Resultat> lignes{
        {"idle, empty history", "history closed", "history open", 0.05, {}, {}},
        {"stream 25,600 B/s", "marks off", "marks on", 0.3, {}, {}},
        {"frames acting ~9/s", "history closed", "history open", 0.5, {}, {}},
        {"idle after frames", "history closed", "history open", 0.05, {}, {}},
        {"text+frames 100/s", "by blocks", "every frame", 0.3, {}, {}},
    };
    const Charge charges[] = {Charge::Rien, Charge::Flux, Charge::Trames_Isolees, Charge::Rien,
                              Charge::Texte_Et_Trames};
    const auto decodage = [&](bool continu) {
        fenetre.Session().Choisir_Decodage(continu ? Decodeur::Regle_Decodage::Continu
                                                   : Decodeur::Regle_Decodage::Blocs);
    };
    for (size_t l = 0; l < lignes.size(); ++l) {
        for (int r = 0; r < repetitions && (seule < 0 || size_t(seule) == l); ++r) {
            for (const bool avec : {false, true}) {
                if (l == 1) {
                    marques(avec);
                    historique(false);
                } else if (charges[l] == Charge::Texte_Et_Trames) {
                    marques(true);
                    historique(false);
                    decodage(avec);
                } else {
                    marques(true);
                    historique(avec);
                }
                const Mesure m = Mesurer(fenetre, robot, charges[l], duree);
                (avec ? lignes[l].cpu_avec : lignes[l].cpu_sans).push_back(m.cpu_pc);
                const double par_seconde = double(l == 1 ? m.marques : m.barres_bougees) / duree_s;
                (avec ? lignes[l].par_seconde_avec : lignes[l].par_seconde_sans) = par_seconde;
                std::fprintf(stderr, "  %s, %s: %.3f %% of a core, %.1f %s a second", lignes[l].nom,
                             avec ? lignes[l].avec : lignes[l].sans, m.cpu_pc, par_seconde,
                             l == 1 ? "frames seen" : "frames acting");
                if (m.repeintes > 0)
                    std::fprintf(stderr, "; history repainted %.1f times a second, %.3f ms each",
                                 double(m.repeintes) / duree_s, m.repeintes_ms / m.repeintes);
                std::fprintf(stderr, "\n");
            }
        }
    }
    historique(false);
    decodage(false);

    std::printf("Receiver CPU, %% of one core, median of %d runs of %d s each (offscreen)\n", repetitions,
                duree_s);
    std::printf("%-22s %-16s %8s %-16s %8s %12s %8s\n", "workload", "without", "CPU %", "with", "CPU %",
                "extra/pair", "goal");
    for (const Ligne_Resultat &l : lignes) {
        const double sans = Mediane(l.cpu_sans), avec = Mediane(l.cpu_avec);
        std::vector<double> ecarts;
        for (size_t i = 0; i < l.cpu_sans.size() && i < l.cpu_avec.size(); ++i)
            ecarts.push_back(l.cpu_avec[i] - l.cpu_sans[i]);
        const double ecart = Mediane(ecarts);
        std::printf("%-22s %-16s %8.3f %-16s %8.3f %+12.3f %7.2f%s\n", l.nom, l.sans, sans, l.avec, avec,
                    ecart, l.but, ecart <= l.but ? "" : "  (over)");
    }
    std::printf("frames seen a second (stream): %.0f; frames acting a second (lone frames): %.1f; "
                "frames acting a second (text+frames): %.1f by blocks, %.1f every frame\n",
                lignes[1].par_seconde_avec, lignes[2].par_seconde_avec, lignes[4].par_seconde_sans,
                lignes[4].par_seconde_avec);
    if (balayage)
        Mesurer_Balayage();
    return 0;
}

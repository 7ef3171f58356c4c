// What marking frames in the dump and charting the bars' history cost the receiver, each
// against the same workload without it, measured in the same run. A robot on a pty, in a
// thread of its own, plays three workloads to the real receiver window at 256000 bit/s:
//   1. a stream of frames FF 00 i v at 25,600 bytes a second (every frame is seen, one
//      per block may act): marks off (the area not told of the frames) against marks on;
//   2. lone frames, each in a block of its own so that each acts (about 9 a second, the
//      most the 100 ms settle allows): history window closed against open;
//   3. nothing at all: history window closed against open, once before any frame (an
//      empty history) and once after the others (their changes still in the chart's span).
// Runs alternate off/on so that drift in the machine's load falls on both; the table gives
// the median over the repetitions of the receiver's CPU (the process's, the robot thread's
// own taken out) in % of one core, and the median of the differences within each off/on
// pair, which a change in the machine's load between pairs does not move. Also the scan alone on one
// 2,560-byte block of frames, with and without its observer. Usage: bench_marques [--duree s] [--repetitions
// n] [--balayage non] Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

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

// Times how the history window's repaints go: widgets paint a window in one UpdateRequest.
class Application_Mesuree : public QApplication
{
public:
    using QApplication::QApplication;
    int repeintes = 0;
    double repeintes_ms = 0;

    bool notify(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::UpdateRequest || !qobject_cast<Frm_Historique_Barres *>(objet))
            return QApplication::notify(objet, evenement);
        QElapsedTimer chrono;
        chrono.start();
        const bool traite = QApplication::notify(objet, evenement);
        ++repeintes;
        repeintes_ms += double(chrono.nsecsElapsed()) / 1e6;
        return traite;
    }
};

enum class Charge { Flux, Trames_Isolees, Rien };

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
    QObject::connect(&fenetre.Session().Boucle(), &Boucle_Reception::Barre, &contexte,
                     [&m](int, int) { ++m.barres_bougees; });
    QObject::connect(&fenetre.Session().Boucle(), &Boucle_Reception::Trames_Vues, &contexte,
                     [&m](const QList<Decodeur::Trame_Vue> &vues) { m.marques += vues.size(); });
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
    QByteArray bloc;
    std::mt19937 hasard(7);
    std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
    while (bloc.size() < Debit_Flux / 10) {
        const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(valeur(hasard))};
        bloc.append(trame, 4);
    }
    const int tours = 20'000;
    const auto chronometrer = [&](bool observe) {
        qint64 total = 0;
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < tours; ++i) {
            QByteArray Tampon = bloc;
            QList<Decodeur::Trame_Vue> vues;
            if (observe)
                Decodeur::Decoder_Trames(
                    Tampon, [&total](int, int v) { total += v; },
                    [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); });
            else
                Decodeur::Decoder_Trames(Tampon, [&total](int, int v) { total += v; });
            total += vues.size();
        }
        std::printf("  scan of a %lld-byte block of frames, %s: %.2f us (checksum %lld)\n",
                    qlonglong(bloc.size()), observe ? "with observer collecting the frames" : "plain",
                    double(chrono.nsecsElapsed()) / 1e3 / tours, total);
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
    int duree_s = 8;
    int repetitions = 3;
    bool balayage = true;
    const QStringList arguments = QCoreApplication::arguments();
    for (int i = 1; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--duree"))
            duree_s = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--repetitions"))
            repetitions = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--balayage"))
            balayage = arguments[i + 1] != QLatin1String("non");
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
    const auto marques = [&](bool actives) {
        if (actives)
            QObject::connect(&fenetre.Session().Boucle(), &Boucle_Reception::Trames_Vues, &fenetre.Zone(),
                             &Zone_Reception::Marquer_Trames, Qt::UniqueConnection);
        else
            QObject::disconnect(&fenetre.Session().Boucle(), &Boucle_Reception::Trames_Vues, &fenetre.Zone(),
                                &Zone_Reception::Marquer_Trames);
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
    };
    const Charge charges[] = {Charge::Rien, Charge::Flux, Charge::Trames_Isolees, Charge::Rien};
    for (size_t l = 0; l < lignes.size(); ++l) {
        for (int r = 0; r < repetitions; ++r) {
            for (const bool avec : {false, true}) {
                if (l == 1) {
                    marques(avec);
                    historique(false);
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
    std::printf("frames seen a second (stream): %.0f; frames acting a second (lone frames): %.1f\n",
                lignes[1].par_seconde_avec, lignes[2].par_seconde_avec);
    if (balayage)
        Mesurer_Balayage();
    return 0;
}

// What telling the line's health costs the receiver. A robot on a pty, in a thread of its
// own, sends frames FF 00 i v at 25,600 bytes a second to the real receiver window at
// 256000 bit/s (every block ends on a whole frame, so one frame acts per block, about
// 10 a second), then nothing: each with the window "Santé de la liaison" closed against
// open. Runs alternate closed/open so that drift in the machine's load falls on both; the
// table gives the median over the repetitions of the receiver's CPU (the process's, the
// robot thread's own taken out) in % of one core, and the median of the differences
// within each closed/open pair. A quiet line is measured once the rates have forgotten the
// stream before it (11 s). The window's refreshes and repaints are also timed one by
// one, figures the machine's noise moves less. The counting goes on with the window
// closed; what it costs is timed alone on the block one cycle reads at that rate, against
// the frame scan of that block, the baseline every cycle pays anyway.
// Usage: bench_sante [--duree s] [--repetitions n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Banc_Recepteur.h"
#include "Boucle_Reception.h"
#include "Decodeur.h"
#include "Frm_Sante_Liaison.h"
#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Sante_Liaison.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Suivi_Sante.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QElapsedTimer>

#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Also times the health window's refreshes: its timer's ticks, which set the cells whose
// text changed (the repaints come after, in UpdateRequest).
class Application_Sante : public Application_Repeintes<Frm_Sante_Liaison>
{
public:
    using Application_Repeintes::Application_Repeintes;
    int rafraichissements = 0;
    double rafraichissements_ms = 0;

    bool notify(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::Timer || !qobject_cast<QTimer *>(objet)
            || !qobject_cast<Frm_Sante_Liaison *>(objet->parent()))
            return Application_Repeintes::notify(objet, evenement);
        QElapsedTimer chrono;
        chrono.start();
        const bool traite = Application_Repeintes::notify(objet, evenement);
        ++rafraichissements;
        rafraichissements_ms += double(chrono.nsecsElapsed()) / 1e6;
        return traite;
    }
};

// The counting alone against the scan alone, on the block one cycle reads at Debit_Flux.
void Mesurer_Comptage()
{
    const QByteArray bloc = Bloc_De_Trames();
    QList<Decodeur::Trame_Vue> vues;
    {
        QByteArray Tampon = bloc;
        Decodeur::Decoder_Trames(
            Tampon, [](int, int) {}, [&vues](const Decodeur::Trame_Vue &v) { vues.append(v); });
    }
    const int tours = 20'000;
    qint64 total = 0;
    const auto balayage = [&] { return Balayer_Us(bloc, true, tours, total); };
    const auto comptage = [&] {
        Sante_Liaison sante;
        QElapsedTimer chrono;
        chrono.start();
        for (int i = 0; i < tours; ++i) {
            sante.Bloc(bloc, 100 * i, Decodeur::Regle_Decodage::Blocs);
            sante.Trames(vues, 100 * i);
        }
        total += sante.Toutes_Trames().vues;
        return double(chrono.nsecsElapsed()) / 1e3 / tours;
    };
    std::vector<double> scans, comptes;
    for (int r = 0; r < 3; ++r) {
        scans.push_back(balayage());
        comptes.push_back(comptage());
    }
    const double scan = Centile(scans, 0.5), compte = Centile(comptes, 0.5);
    std::printf("block of %lld bytes (%lld frames): scan %.2f us, counting %.2f us (%.2f x the scan); "
                "at 10 blocks a second the counting is %.4f %% of a core (checksum %lld)\n",
                qlonglong(bloc.size()), qlonglong(vues.size()), scan, compte, compte / scan,
                compte * 10 / 1e4, total);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application_Sante application(argc, argv);
    Options_Banc options;
    options.Lire();
    const int duree_s = options.duree_s, repetitions = options.repetitions;

    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    Pty &robot = banc.robot;
    frm_Analyse_Bas_Niveau &fenetre = banc.fenetre;

    const auto fenetre_sante = [&](bool ouverte) {
        if (ouverte)
            fenetre.Sante().Afficher_Sante();
        else if (fenetre.Sante().Fenetre_Sante())
            fenetre.Sante().Fenetre_Sante()->close();
        Tourner(100ms);
    };
    struct Ligne
    {
        const char *nom;
        bool flux;
        double but; // at most this many % of a core more with the window open
        std::vector<double> fermee, ouverte;
        int repeintes = 0; // of the health window, while open
        double repeintes_ms = 0;
        double rafraichissements_ms = 0; // the timer's ticks that set the cells
        double mesure_s = 0;
    };
    std::vector<Ligne> lignes{{"stream 25,600 B/s", true, 0.2, {}, {}}, {"idle", false, 0.05, {}, {}}};
    const auto duree = std::chrono::seconds(duree_s);
    for (Ligne &l : lignes) {
        for (int r = 0; r < repetitions; ++r) {
            for (const bool ouverte : {false, true}) {
                fenetre_sante(ouverte);
                const qint64 agies = fenetre.Sante().Sante().Toutes_Trames().appliquees;
                // Whatever the previous run left finishes here.
                Tourner(l.flux ? 200ms : std::chrono::milliseconds(Sante_Liaison::Fenetre_Longue_Ms + 1000));
                application.repeintes = application.rafraichissements = 0;
                application.repeintes_ms = application.rafraichissements_ms = 0;
                const double cpu = Cpu_Pendant_Flux(robot, l.flux, duree);
                (ouverte ? l.ouverte : l.fermee).push_back(cpu);
                std::fprintf(stderr, "  %s, window %s: %.3f %% of a core, %.1f frames acting a second\n",
                             l.nom, ouverte ? "open" : "closed", cpu,
                             double(fenetre.Sante().Sante().Toutes_Trames().appliquees - agies) / duree_s);
                if (ouverte) {
                    l.repeintes += application.repeintes;
                    l.repeintes_ms += application.repeintes_ms;
                    l.rafraichissements_ms += application.rafraichissements_ms;
                    l.mesure_s += double(duree_s) + 0.25; // Mesurer's wait for the last block
                }
            }
        }
    }
    fenetre_sante(false);

    std::printf("Receiver CPU, %% of one core, median of %d runs of %d s each (offscreen)\n", repetitions,
                duree_s);
    std::printf("%-20s %14s %14s %12s %8s\n", "workload", "window closed", "window open", "extra/pair",
                "goal");
    for (const Ligne &l : lignes) {
        std::vector<double> ecarts;
        for (size_t i = 0; i < l.fermee.size() && i < l.ouverte.size(); ++i)
            ecarts.push_back(l.ouverte[i] - l.fermee[i]);
        const double ecart = Centile(ecarts, 0.5);
        std::printf("%-20s %14.3f %14.3f %+12.3f %7.2f%s\n", l.nom, Centile(l.fermee, 0.5),
                    Centile(l.ouverte, 0.5), ecart, l.but, ecart <= l.but ? "" : "  (over)");
    }
    // The window's own work, free of the machine's noise: its refreshes and repaints, timed
    // one by one.
    for (const Ligne &l : lignes) {
        std::printf("%s, window open: refreshes %.3f %% of a core\n", l.nom,
                    l.rafraichissements_ms / l.mesure_s / 10);
        if (l.repeintes > 0)
            std::printf("%s, window open: %.2f repaints a second, %.3f ms each: %.3f %% of a core\n", l.nom,
                        l.repeintes / l.mesure_s, l.repeintes_ms / l.repeintes,
                        l.repeintes_ms / l.mesure_s / 10);
    }
    Mesurer_Comptage();
    return 0;
}

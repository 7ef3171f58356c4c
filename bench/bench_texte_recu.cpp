// What the window « Texte reçu » costs the receiver. A robot on a pty, in a thread of its
// own, prints as an Arduino sketch does (a line of text, then a frame FF 00 i v sent with
// write() and a line break after it) at 25,600 and at 256,000 bytes a second, to the real
// receiver window: each with « Texte reçu » closed, open on its text view and open on its
// hexadecimal view. Runs alternate closed/text/hex so that drift in the machine's load
// falls on all three; the table gives the median over the repetitions of the receiver's
// CPU (the process's, the robot thread's own taken out) in % of one core, and the median
// of the differences with the closed run of the same repetition. Then the memory: the
// receiver's resident size sampled every few seconds while the robot streams at
// 256,000 B/s for a longer run with each view open (it should stay flat once the
// window's bounded text is full).
// Usage: bench_texte_recu [--duree s] [--repetitions n] [--memoire s]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Banc_Recepteur.h"
#include "Frm_Texte_Recu.h"
#include "Mesures.h"
#include "Suivi_Texte.h"

#include <QApplication>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include <unistd.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The resident size of the process, in MB.
double Rss_Mo()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> champs = statm.readAll().split(' ');
    return champs.size() > 1 ? double(champs[1].toLongLong()) * double(sysconf(_SC_PAGESIZE)) / 1e6 : 0;
}

// The println robot: every 10 ms, as many whole lines as are due at `debit` bytes a second.
void Envoyer_Println(Pty &robot, qint64 debit, Horloge::duration duree)
{
    const auto debut = Horloge::now(), fin = debut + duree;
    qint64 envoyes = 0, n = 0;
    QByteArray morceau;
    for (auto prochain = debut; prochain < fin;) {
        prochain += 10ms;
        std::this_thread::sleep_until(prochain);
        const qint64 dus =
            qint64(std::chrono::duration<double>(Horloge::now() - debut).count() * double(debit));
        morceau.clear();
        while (envoyes + morceau.size() < dus) {
            ++n;
            morceau += "dist=" + QByteArray::number(n % 1000) + "\r\n";
            const char trame[] = {'\xFF', '\x00', char(n % 7), char(n % 256)};
            morceau.append(trame, 4);
            morceau += "\r\n";
        }
        if (!robot.Ecrire(morceau))
            return;
        envoyes += morceau.size();
    }
}

// The receiver's CPU in % of one core while the robot streams for `duree`, and the
// resident size sampled on the way (every `pas`, into `rss` when given).
double Cpu_Pendant(Pty &robot, qint64 debit, Horloge::duration duree, std::vector<double> *rss = nullptr,
                   Horloge::duration pas = 5s)
{
    double cpu_robot = 0;
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] {
        const double avant = Cpu_Secondes(RUSAGE_THREAD);
        Envoyer_Println(robot, debit, duree);
        cpu_robot = Cpu_Secondes(RUSAGE_THREAD) - avant;
    });
    for (auto t = Horloge::now(); t < debut + duree; t = Horloge::now()) {
        Tourner(std::min<Horloge::duration>(pas, debut + duree - t));
        if (rss)
            rss->push_back(Rss_Mo());
    }
    Tourner(250ms);
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    return 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
}

enum class Etat { Fermee, Texte, Hexa };
const char *const Noms[] = {"closed", "text view", "hex view"};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Options_Banc options;
    int memoire_s = 30;
    options.Lire([&memoire_s](const QString &nom, const QString &valeur) {
        if (nom == QLatin1String("--memoire"))
            memoire_s = std::max(1, valeur.toInt());
    });

    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    frm_Analyse_Bas_Niveau &fenetre = banc.fenetre;
    const auto regler = [&](Etat etat) {
        Suivi_Texte &suivi = fenetre.Texte_Recu();
        if (etat == Etat::Fermee) {
            if (suivi.Fenetre_Texte())
                suivi.Fenetre_Texte()->close();
        } else {
            suivi.Afficher_Texte();
            suivi.Fenetre_Texte()->Choisir_Vue(etat == Etat::Hexa ? Frm_Texte_Recu::Vue::Hexa
                                                                  : Frm_Texte_Recu::Vue::Texte);
        }
        Tourner(300ms);
    };

    struct Ligne
    {
        qint64 debit;
        std::vector<double> cpu[3];
    };
    std::vector<Ligne> lignes{{25'600, {}}, {256'000, {}}};
    const auto duree = std::chrono::seconds(options.duree_s);
    for (Ligne &l : lignes) {
        for (int r = 0; r < options.repetitions; ++r) {
            for (const Etat etat : {Etat::Fermee, Etat::Texte, Etat::Hexa}) {
                regler(etat);
                const double cpu = Cpu_Pendant(banc.robot, l.debit, duree);
                l.cpu[int(etat)].push_back(cpu);
                std::fprintf(stderr, "  %lld B/s, %s: %.2f %% of a core, RSS %.1f MB\n", qlonglong(l.debit),
                             Noms[int(etat)], cpu, Rss_Mo());
            }
        }
    }
    regler(Etat::Fermee);

    std::printf(
        "Receiver CPU with « Texte reçu », %% of one core, median of %d runs of %d s each (offscreen)\n",
        options.repetitions, options.duree_s);
    std::printf("%-12s %10s %10s %10s %12s %12s\n", "stream", "closed", "text view", "hex view",
                "text extra", "hex extra");
    for (const Ligne &l : lignes) {
        double ecart[3] = {};
        for (const Etat etat : {Etat::Texte, Etat::Hexa}) {
            std::vector<double> ecarts;
            for (size_t i = 0; i < l.cpu[0].size(); ++i)
                ecarts.push_back(l.cpu[int(etat)][i] - l.cpu[0][i]);
            ecart[int(etat)] = Centile(ecarts, 0.5);
        }
        std::printf("%-12s %10.2f %10.2f %10.2f %+12.2f %+12.2f\n",
                    qPrintable(QStringLiteral("%1 B/s").arg(l.debit)), Centile(l.cpu[0], 0.5),
                    Centile(l.cpu[1], 0.5), Centile(l.cpu[2], 0.5), ecart[1], ecart[2]);
    }

    std::printf("Resident size (MB) every 5 s, %d s at 256,000 B/s with each view open\n", memoire_s);
    for (const Etat etat : {Etat::Texte, Etat::Hexa}) {
        regler(etat);
        std::vector<double> rss{Rss_Mo()};
        const double cpu = Cpu_Pendant(banc.robot, 256'000, std::chrono::seconds(memoire_s), &rss);
        std::printf("%-10s (%.2f %% of a core):", Noms[int(etat)], cpu);
        for (const double mo : rss)
            std::printf(" %.1f", mo);
        std::printf("\n");
    }
    regler(Etat::Fermee);
    return 0;
}

// What reading the numbers in the robot's text lines costs the receiver. A robot thread
// writes text lines at 25,600 bytes a second on a pty to the real receiver window: first
// "dist:42,batt:7.4\r\n" (two series), then lines of eight series. For each stream, in
// turn: nothing read (the receiver's own reading is cut off from the session for the whole
// run), the reading as the program runs it with no window open, and the same with the
// window « Valeurs du texte » and the bars' history open. Each turn is a reading of the
// program's own kind (Suivi_Valeurs) made for the turn, so the three alternate and drift
// in the machine's load falls on all. Two figures: the receiver's CPU (the process's, the
// robot thread's taken out; the median over the repetitions and of the differences to the
// "nothing read" run beside it), which the machine's noise moves by about as much as
// what is measured, and the reading's own work timed call by call (each read's values,
// the window's refreshes and repaints), against the goals: 0.1 % of a core with no window,
// 0.5 % with both open.
// Then the memory an hour of lines takes: 360,000 lines (100 a second) fed to the counts
// directly, the process's resident size before and after; and the history window's curves
// over an hour, then over a second one (which must add nothing).
// Usage: bench_valeurs_fenetres [--duree s] [--repetitions n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Arrivees.h"
#include "Banc_Recepteur.h"
#include "Frm_Historique_Barres.h"
#include "Frm_Valeurs_Texte.h"
#include "Historique_Valeurs.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Suivi_Valeurs.h"
#include "Valeurs_Texte.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Also times the work of the two windows: every timer tick (refreshes, the chart's
// scrolling, the legend) and every repaint of the values window and of the history.
class Application_Valeurs : public QApplication
{
public:
    using QApplication::QApplication;
    double fenetres_ms = 0;

    bool notify(QObject *objet, QEvent *evenement) override
    {
        if ((evenement->type() != QEvent::Timer && evenement->type() != QEvent::UpdateRequest)
            || !Dans_Fenetres(objet))
            return QApplication::notify(objet, evenement);
        QElapsedTimer chrono;
        chrono.start();
        const bool traite = QApplication::notify(objet, evenement);
        fenetres_ms += double(chrono.nsecsElapsed()) / 1e6;
        return traite;
    }

private:
    static bool Dans_Fenetres(const QObject *objet)
    {
        for (; objet; objet = objet->parent()) {
            if (qobject_cast<const Frm_Valeurs_Texte *>(objet)
                || qobject_cast<const Frm_Historique_Barres *>(objet))
                return true;
        }
        return false;
    }
};

// `ligne` written every 10 ms as many whole times as are due at Debit_Flux, for `duree`.
bool Envoyer_Lignes(Pty &robot, const QByteArray &ligne, Horloge::duration duree)
{
    const auto debut = Horloge::now();
    qint64 envoyes = 0;
    QByteArray morceau;
    for (auto prochain = debut + 10ms; prochain < debut + duree; prochain += 10ms) {
        std::this_thread::sleep_until(prochain);
        const qint64 dus =
            qint64(std::chrono::duration<double>(Horloge::now() - debut).count() * Debit_Flux);
        morceau.clear();
        while (envoyes + morceau.size() + ligne.size() <= dus)
            morceau += ligne;
        if (!robot.Ecrire(morceau))
            return false;
        envoyes += morceau.size();
    }
    return true;
}

double Cpu_Pendant_Lignes(Pty &robot, const QByteArray &ligne, Horloge::duration duree)
{
    double cpu_robot = 0;
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] {
        const double avant = Cpu_Secondes(RUSAGE_THREAD);
        Envoyer_Lignes(robot, ligne, duree);
        cpu_robot = Cpu_Secondes(RUSAGE_THREAD) - avant;
    });
    Tourner(duree + 250ms);
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    return 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
}

qint64 Resident_Ko()
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : statut.readAll().split('\n')) {
        if (ligne.startsWith("VmRSS:"))
            return ligne.mid(6).trimmed().split(' ').front().toLongLong();
    }
    return -1;
}

void Mesurer_Memoire()
{
    for (const int series : {2, 8, 64}) {
        Valeurs_Texte valeurs(0);
        const qint64 avant = Resident_Ko();
        constexpr int Lignes = 360'000; // an hour at 100 lines a second
        QByteArray ligne;
        for (int i = 0; i < Lignes; ++i) {
            ligne.clear();
            for (int s = 0; s < series; ++s)
                ligne += "s" + QByteArray::number(s) + ":" + QByteArray::number(i % 1000 + s) + " ";
            ligne += "\r\n";
            const qint64 instant = qint64(i) * 10;
            valeurs.Ajouter(ligne, {}, [instant](qsizetype) { return instant; });
        }
        std::printf(
            "an hour of lines of %d series (%d lines), counts: resident size %+lld kB (%zu series kept)\n",
            series, Lignes, qlonglong(Resident_Ko() - avant), valeurs.Series().size());
    }
    // The history window's curves, while it is open: bounded as the bars' history is.
    for (const int series : {2, 8}) {
        Historique_Valeurs courbes;
        const qint64 avant = Resident_Ko();
        constexpr int Lignes = 360'000;
        for (int i = 0; i < Lignes; ++i)
            for (int s = 0; s < series; ++s)
                courbes.Ajouter(s, QStringLiteral("s%1").arg(s), i % 1000, {}, qint64(i) * 10);
        const qint64 apres_une_heure = Resident_Ko();
        for (int i = Lignes; i < 2 * Lignes; ++i)
            for (int s = 0; s < series; ++s)
                courbes.Ajouter(s, QStringLiteral("s%1").arg(s), i % 1000, {}, qint64(i) * 10);
        std::printf("history curves of %d series, 100 lines a second: %+lld kB after an hour, %+lld kB more "
                    "over a second hour (%zu values a series kept)\n",
                    series, qlonglong(apres_une_heure - avant), qlonglong(Resident_Ko() - apres_une_heure),
                    courbes.Series().front().points.size());
    }
}

enum Mode { Rien, Lecteur, Fenetres, Nombre_Modes };
const char *const Noms_Modes[Nombre_Modes] = {"nothing read", "read, no window", "values + history open"};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application_Valeurs application(argc, argv);
    Options_Banc options;
    options.Lire();

    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    Session_Reception &session = banc.fenetre.Session();
    // The receiver's own reading, cut off: each run makes the one it measures.
    QObject::disconnect(&session, &Session_Reception::Lu, &banc.fenetre.Valeurs(), nullptr);

    struct Flux
    {
        const char *nom = nullptr;
        QByteArray ligne;
        std::vector<double> cpu[Nombre_Modes];
        double lecture_ms[Nombre_Modes] = {};
        double fenetre_ms = 0; // the windows' timers and repaints, values + history open
        double mesure_s = 0;
    };
    QByteArray huit;
    for (int s = 0; s < 8; ++s)
        huit += "s" + QByteArray::number(s) + ":" + QByteArray::number(40 + s) + " ";
    std::vector<Flux> flux(2);
    flux[0].nom = "dist:42,batt:7.4";
    flux[0].ligne = "dist:42,batt:7.4\r\n";
    flux[1].nom = "8 series a line";
    flux[1].ligne = huit + "\r\n";

    const auto duree = std::chrono::seconds(options.duree_s);
    for (Flux &f : flux) {
        for (int r = 0; r < options.repetitions; ++r) {
            for (int mode = Rien; mode < Nombre_Modes; ++mode) {
                auto porteur = std::make_unique<QWidget>();
                // The reading's own work: stamped by a slot connected before it, added up
                // by one connected after it (slots run in the order they were connected).
                QElapsedTimer chrono;
                double lecture_ms = 0;
                QObject::connect(&session, &Session_Reception::Lu, porteur.get(),
                                 [&chrono] { chrono.start(); });
                if (mode != Rien) {
                    auto *suivi = new Suivi_Valeurs(porteur.get(), session);
                    if (mode == Fenetres) {
                        suivi->Afficher_Valeurs();
                        banc.fenetre.Afficher_Historique();
                    }
                }
                QObject::connect(&session, &Session_Reception::Lu, porteur.get(),
                                 [&] { lecture_ms += double(chrono.nsecsElapsed()) / 1e6; });
                Tourner(300ms);
                lecture_ms = 0;
                application.fenetres_ms = 0;
                const double cpu = Cpu_Pendant_Lignes(banc.robot, f.ligne, duree);
                f.cpu[mode].push_back(cpu);
                f.lecture_ms[mode] += lecture_ms;
                if (mode == Fenetres)
                    f.fenetre_ms += application.fenetres_ms;
                if (mode == Rien)
                    f.mesure_s += double(options.duree_s) + 0.25;
                std::fprintf(stderr, "  %s, %s: %.3f %% of a core\n", f.nom, Noms_Modes[mode], cpu);
                if (Frm_Historique_Barres *historique = banc.fenetre.Fenetre_Historique())
                    historique->close();
                porteur.reset();
                Tourner(100ms);
            }
        }
    }

    std::printf(
        "Receiver CPU at %lld B/s of text lines, %% of one core, median of %d runs of %d s (offscreen)\n",
        qlonglong(Debit_Flux), options.repetitions, options.duree_s);
    std::printf("%-20s %14s %16s %22s %14s %14s\n", "stream", Noms_Modes[Rien], Noms_Modes[Lecteur],
                Noms_Modes[Fenetres], "read-nothing", "open-nothing");
    for (const Flux &f : flux) {
        std::vector<double> lu, ouvert;
        for (size_t i = 0; i < f.cpu[Rien].size(); ++i) {
            lu.push_back(f.cpu[Lecteur][i] - f.cpu[Rien][i]);
            ouvert.push_back(f.cpu[Fenetres][i] - f.cpu[Rien][i]);
        }
        std::printf("%-20s %14.3f %16.3f %22.3f %+14.3f %+14.3f\n", f.nom, Centile(f.cpu[Rien], 0.5),
                    Centile(f.cpu[Lecteur], 0.5), Centile(f.cpu[Fenetres], 0.5), Centile(lu, 0.5),
                    Centile(ouvert, 0.5));
    }
    std::printf("The reading's own work, timed call by call, %% of one core (goal):\n");
    for (const Flux &f : flux) {
        // The slots' bracket alone, with nothing between them, is taken out.
        const double vide = f.lecture_ms[Rien];
        const double seul = (f.lecture_ms[Lecteur] - vide) / f.mesure_s / 10;
        const double ouvert = (f.lecture_ms[Fenetres] - vide + f.fenetre_ms) / f.mesure_s / 10;
        std::printf("%-20s read, no window %.4f %% (0.1)%s; values + history open %.4f %% (0.5)%s "
                    "(of which the two windows' timers and repaints %.4f %%)\n",
                    f.nom, seul, seul <= 0.1 ? "" : " over", ouvert, ouvert <= 0.5 ? "" : " over",
                    f.fenetre_ms / f.mesure_s / 10);
    }
    Mesurer_Memoire();
    return 0;
}

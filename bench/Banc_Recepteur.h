#pragma once
// What the benchmarks that measure the receiver window against a robot on a pty share
// beyond Mesures.h: their two options, and the receiver entered into reception on the
// pty at the fastest line speed.

#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

// "--duree s" (each run's length) and "--repetitions n", and whatever else the caller
// reads (`autre` gets each option name and its value; false: not one of its own).
struct Options_Banc
{
    int duree_s = 8;
    int repetitions = 3;

    template <typename Autre>
    void Lire(Autre &&autre)
    {
        const QStringList arguments = QCoreApplication::arguments();
        for (int i = 1; i + 1 < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--duree"))
                duree_s = std::max(1, arguments[i + 1].toInt());
            else if (arguments[i] == QLatin1String("--repetitions"))
                repetitions = std::max(1, arguments[i + 1].toInt());
            else
                autre(arguments[i], arguments[i + 1]);
        }
    }
    void Lire()
    {
        Lire([](const QString &, const QString &) {});
    }
};

// The temporary store, the robot's pty and the receiver, in the order they must be made:
// Entrer enters reception on the pty at Bauds_Flux and shows the receiver; false, said on
// standard error, when any of it fails.
struct Banc_Recepteur
{
    Stockage_Temporaire stockage;
    Pty robot;
    frm_Analyse_Bas_Niveau fenetre;

    bool Entrer()
    {
        using namespace std::chrono_literals;
        if (!stockage.Est_Pret() || !robot.Est_Ouvert()) {
            std::fprintf(stderr, "no temporary store or no pty\n");
            return false;
        }
        if (!Regler_Recepteur_Sur(robot))
            return false;
        fenetre.Initialisation_Affichage_Page();
        fenetre.show();
        if (!fenetre.Session().Est_Ouverte()) {
            std::fprintf(stderr, "%s\n", qPrintable(fenetre.Message_Liaison()));
            return false;
        }
        Tourner(300ms);
        return true;
    }
};

// The block one cycle reads from a stream of random frames at Debit_Flux.
inline QByteArray Bloc_De_Trames()
{
    QByteArray bloc;
    std::mt19937 hasard(7);
    std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
    while (bloc.size() < Debit_Flux / 10) {
        const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(valeur(hasard))};
        bloc.append(trame, 4);
    }
    return bloc;
}

// The frame scan on `bloc`, `tours` times, with or without an observer collecting its
// frames: microseconds a scan. Adds to `total` what keeps the work from being optimised away.
inline double Balayer_Us(const QByteArray &bloc, bool observe, int tours, qint64 &total)
{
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
    return double(chrono.nsecsElapsed()) / 1e3 / tours;
}

// Times the repaints of the windows of class `Fenetre`: widgets paint a window in one
// UpdateRequest delivered to it.
template <typename Fenetre>
class Application_Repeintes : public QApplication
{
public:
    using QApplication::QApplication;
    int repeintes = 0;
    double repeintes_ms = 0;

    bool notify(QObject *objet, QEvent *evenement) override
    {
        if (evenement->type() != QEvent::UpdateRequest || !qobject_cast<Fenetre *>(objet))
            return QApplication::notify(objet, evenement);
        QElapsedTimer chrono;
        chrono.start();
        const bool traite = QApplication::notify(objet, evenement);
        ++repeintes;
        repeintes_ms += double(chrono.nsecsElapsed()) / 1e6;
        return traite;
    }
};

// The receiver's CPU in % of one core while the robot, in a thread of its own, streams
// random frames at Debit_Flux (or keeps still) for `duree`: the process's, the robot
// thread's own taken out, over the stream and the last block's settle and read.
inline double Cpu_Pendant_Flux(Pty &robot, bool flux, std::chrono::steady_clock::duration duree)
{
    using Horloge = std::chrono::steady_clock;
    double cpu_robot = 0;
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] {
        const double avant = Cpu_Secondes(RUSAGE_THREAD);
        std::mt19937 hasard(2024);
        qint64 envoyes = 0;
        if (flux)
            Envoyer_Flux(robot, Debit_Flux, duree, hasard, envoyes);
        else
            std::this_thread::sleep_for(duree);
        cpu_robot = Cpu_Secondes(RUSAGE_THREAD) - avant;
    });
    Tourner(duree + std::chrono::milliseconds(250));
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    return 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
}

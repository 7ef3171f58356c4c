#pragma once
// What the benchmarks that drive the receiver window share: reading CPU time and
// durations, a percentile of a run's figures, running the event loop for a while,
// the receiver set on the fastest line speed, and the robot's steady stream of frames at it.

#include "Pty.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QByteArray>
#include <QEventLoop>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

// The fastest speed the settings offer, and what it carries: 10 bits a byte (8N1).
inline constexpr int Bauds_Flux = 256'000;
inline constexpr qint64 Debit_Flux = Bauds_Flux / 10; // bytes a second

// Port 1 mapped to the robot's pty, and the first-run settings at Bauds_Flux in
// Parametres_Port, for the receiver to enter reception on. False (and said on
// standard error) when the settings' speed table has no such speed.
inline bool Regler_Recepteur_Sur(const Pty &robot)
{
    Stockage_Temporaire::Associer_Port(1, robot.Chemin_Esclave());
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    const qsizetype vitesse = Variable::Table_Vitesse.indexOf(QString::number(Bauds_Flux));
    if (vitesse < 0) {
        std::fprintf(stderr, "%d bit/s is not among the settings' speeds\n", Bauds_Flux);
        return false;
    }
    Variable::Parametres_Port.Vitesse = qint16(vitesse);
    return true;
}

// User and system CPU time of the process (RUSAGE_SELF) or of the calling thread
// (RUSAGE_THREAD), in seconds.
inline double Cpu_Secondes(int qui = RUSAGE_SELF)
{
    rusage r{};
    getrusage(qui, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

inline double Ms(std::chrono::steady_clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// The nearest-rank percentile: the smallest figure that at least the fraction `p` of
// the figures do not exceed (rank ceil(p * n), counted from 1). p 0.5 is the median
// (the lower one of an even count), 1 the maximum; 0 for no figure.
inline double Centile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    // The small allowance keeps a product such as 0.07 * 100, a hair over 7 in binary, at rank 7.
    const double rang = std::ceil(p * double(v.size()) - 1e-9);
    return v[size_t(std::clamp(rang, 1.0, double(v.size()))) - 1];
}

// Runs the event loop for `duree`, as the program's own loop would, or until `fini`
// says so (then true). A timer may fire a little early: the loop runs again for the rest.
inline bool Tourner(std::chrono::steady_clock::duration duree, const std::function<bool()> &fini = {})
{
    using Horloge = std::chrono::steady_clock;
    const auto limite = Horloge::now() + duree;
    while (Horloge::now() < limite) {
        if (fini && fini())
            return true;
        QEventLoop boucle;
        QTimer::singleShot(
            fini ? std::chrono::milliseconds(1)
                 : std::chrono::duration_cast<std::chrono::milliseconds>(limite - Horloge::now()),
            &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return fini && fini();
}

// The robot's stream: whole random frames FF 00 i v (bars 0 to 6), written every 10 ms
// by `ecrire`, as many as the steady clock says are due at `debit` bytes a second, for
// `duree`; the last write comes at its end. Adds what it wrote to `envoyes`; false when
// a write fails.
inline bool Envoyer_Flux(const std::function<bool(QByteArrayView)> &ecrire, qint64 debit,
                         std::chrono::steady_clock::duration duree, std::mt19937 &hasard, qint64 &envoyes)
{
    using Horloge = std::chrono::steady_clock;
    constexpr auto Pas = std::chrono::milliseconds(10);
    std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
    const auto debut = Horloge::now();
    const auto fin = debut + duree;
    const qint64 deja = envoyes;
    auto prochain = debut;
    QByteArray morceau;
    for (bool dernier = false; !dernier;) {
        prochain += Pas;
        std::this_thread::sleep_until(prochain);
        const auto maintenant = std::min(Horloge::now(), fin);
        dernier = maintenant >= fin;
        const qint64 dus =
            qint64(std::chrono::duration<double>(maintenant - debut).count() * double(debit)) / 4 * 4;
        morceau.clear();
        while (envoyes - deja + morceau.size() < dus) {
            const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(valeur(hasard))};
            morceau.append(trame, 4);
        }
        if (!ecrire(morceau))
            return false;
        envoyes += morceau.size();
    }
    return true;
}

// The same stream on the robot's pty.
inline bool Envoyer_Flux(Pty &robot, qint64 debit, std::chrono::steady_clock::duration duree,
                         std::mt19937 &hasard, qint64 &envoyes)
{
    return Envoyer_Flux([&robot](QByteArrayView octets) { return robot.Ecrire(octets); }, debit, duree,
                        hasard, envoyes);
}

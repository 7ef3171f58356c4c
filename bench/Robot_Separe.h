#pragma once
// The streaming benchmark's robot in a process of its own, so that the CPU the
// benchmark reads for itself is the receiver's alone. It is forked before Qt starts
// (no thread of the parent is caught halfway by the fork), shares the pty's master
// with the parent, and on each request streams whole random frames FF 00 i v, written
// every 10 ms as many as the steady clock says are due at the given rate. It reports
// the bytes it sent and its own CPU time back through a pipe.

#include "Pty.h"

#include <QByteArray>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

inline double Cpu_Secondes(int qui)
{
    rusage r{};
    getrusage(qui, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec)
           + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
}

struct Bilan_Robot
{
    qint64 octets = 0;
    double cpu = 0;
    bool echec = false;
}; // cpu: the robot's own, s

class Robot_Separe
{
public:
    Robot_Separe(Pty &robot, qint64 debit) : m_robot(robot), m_debit(debit)
    {
        int commande[2], resultat[2];
        if (pipe(commande) != 0 || pipe(resultat) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            ::close(commande[1]);
            ::close(resultat[0]);
            Servir(commande[0], resultat[1]);
            _exit(0); // the parent's objects are the parent's to destroy
        }
        ::close(commande[0]);
        ::close(resultat[1]);
        m_commande = commande[1];
        m_resultat = resultat[0];
    }
    ~Robot_Separe()
    {
        if (m_pid <= 0)
            return;
        ::close(m_commande); // the child's read ends: it leaves
        ::close(m_resultat);
        waitpid(m_pid, nullptr, 0);
    }
    Robot_Separe(const Robot_Separe &) = delete;
    Robot_Separe &operator=(const Robot_Separe &) = delete;

    bool Pret() const { return m_pid > 0; }

    // Starts a stream of `secondes` and returns at once.
    bool Lancer_Flux(int secondes)
    {
        return ::write(m_commande, &secondes, sizeof secondes) == sizeof secondes;
    }

    // Waits for the stream to end.
    Bilan_Robot Attendre_Flux()
    {
        Bilan_Robot bilan;
        if (::read(m_resultat, &bilan, sizeof bilan) != sizeof bilan)
            bilan.echec = true;
        return bilan;
    }

private:
    void Servir(int commande, int resultat)
    {
        int secondes = 0;
        while (::read(commande, &secondes, sizeof secondes) == sizeof secondes && secondes > 0) {
            Bilan_Robot bilan;
            const double cpu = Cpu_Secondes(RUSAGE_SELF);
            Envoyer_Flux(std::chrono::seconds(secondes), bilan);
            bilan.cpu = Cpu_Secondes(RUSAGE_SELF) - cpu;
            if (::write(resultat, &bilan, sizeof bilan) != sizeof bilan)
                return;
        }
    }

    void Envoyer_Flux(std::chrono::steady_clock::duration duree, Bilan_Robot &bilan)
    {
        using Horloge = std::chrono::steady_clock;
        constexpr auto Pas = std::chrono::milliseconds(10);
        std::mt19937 hasard(2024 + unsigned(m_flux++));
        std::uniform_int_distribution<int> barre(0, 6), valeur(0, 255);
        const auto debut = Horloge::now();
        const auto fin = debut + duree;
        auto prochain = debut;
        QByteArray morceau;
        for (bool dernier = false; !dernier;) {
            prochain += Pas;
            std::this_thread::sleep_until(prochain);
            const auto maintenant = std::min(Horloge::now(), fin);
            dernier = maintenant >= fin;
            const qint64 dus =
                qint64(std::chrono::duration<double>(maintenant - debut).count() * double(m_debit)) / 4 * 4;
            morceau.clear();
            while (bilan.octets + morceau.size() < dus) {
                const char trame[] = {'\xFF', '\x00', char(barre(hasard)), char(valeur(hasard))};
                morceau.append(trame, 4);
            }
            if (!m_robot.Ecrire(morceau)) {
                bilan.echec = true;
                break;
            }
            bilan.octets += morceau.size();
        }
    }

    Pty &m_robot;
    qint64 m_debit;
    pid_t m_pid = -1;
    int m_commande = -1;
    int m_resultat = -1;
    int m_flux = 0;
};

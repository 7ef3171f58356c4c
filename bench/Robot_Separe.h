#pragma once
// The streaming benchmark's robot in a process of its own, so that the CPU the
// benchmark reads for itself is the receiver's alone. It is forked before Qt starts
// (no thread of the parent is caught halfway by the fork), shares the pty's master
// with the parent, and on each request streams whole random frames FF 00 i v, written
// every 10 ms as many as the steady clock says are due at the given rate. It reports
// the bytes it sent and its own CPU time back through a pipe. The stream may go through
// any writer instead of the pty (a TCP connection, say), called in the child only.

#include "Mesures.h"
#include "Pty.h"

#include <chrono>
#include <functional>
#include <random>
#include <utility>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

struct Bilan_Robot
{
    qint64 octets = 0;
    double cpu = 0; // the robot's own CPU time, s
    bool echec = false;
};

class Robot_Separe
{
public:
    Robot_Separe(Pty &robot, qint64 debit)
        : Robot_Separe([&robot](QByteArrayView octets) { return robot.Ecrire(octets); }, debit)
    {
    }
    Robot_Separe(std::function<bool(QByteArrayView)> ecrire, qint64 debit)
        : m_ecrire(std::move(ecrire))
        , m_debit(debit)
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
            std::mt19937 hasard(2024 + unsigned(m_flux++));
            const double cpu = Cpu_Secondes(RUSAGE_SELF);
            bilan.echec =
                !Envoyer_Flux(m_ecrire, m_debit, std::chrono::seconds(secondes), hasard, bilan.octets);
            bilan.cpu = Cpu_Secondes(RUSAGE_SELF) - cpu;
            if (::write(resultat, &bilan, sizeof bilan) != sizeof bilan)
                return;
        }
    }

    std::function<bool(QByteArrayView)> m_ecrire;
    qint64 m_debit;
    pid_t m_pid = -1;
    int m_commande = -1;
    int m_resultat = -1;
    int m_flux = 0;
};

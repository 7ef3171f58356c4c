#pragma once
// A pseudo-terminal that plays the robot's end of a serial line in tests. The
// program opens the slave path (Chemin_Esclave) as its serial device; the test
// writes the robot's bytes to the master, reads back the line settings the
// program put on the device, and closes the master to simulate a USB adapter
// being pulled out.
//
// The fixture keeps a slave descriptor of its own open for its whole life and
// never reads from it. Without it, each time the program closed the port the
// slave's last close would reset its settings to the kernel's defaults (echo,
// canonical mode), drop what was waiting, and make the master report a hang-up;
// with it, bytes sent while the program has the port closed wait in the slave's
// input queue exactly as they would on a real line, which is what the tests of
// the discard at opening need.
//
// Linux pty caveat: the kernel forces CS8 and clears PARENB on every setting
// change, so data bits and parity enable cannot be observed through a pty;
// PARODD, CMSPAR, CSTOPB, CRTSCTS, IXON/IXOFF and the speed can.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <termios.h>

class Pty
{
public:
    // Opens the pair and sets both ends raw (8N1, no echo, no XON/XOFF).
    // Check Est_Ouvert(): a failure is reported, not thrown.
    Pty();
    ~Pty();
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    bool Est_Ouvert() const;

    // The device path to give the program, e.g. "/dev/pts/3".
    QString Chemin_Esclave() const;

    // Sends every byte to the program (the robot writing to the line). Waits up
    // to 5 s for room; false if the master is closed or the bytes could not all go.
    bool Ecrire(QByteArrayView octets);

    // Ecrire, then waits up to 5 s until the bytes sit in the slave's input queue. The
    // kernel moves a master's bytes to the slave a little later, on a loaded machine
    // well after write() returns; a reader that looks only once (the discard at
    // opening, a cycle reading at the end of its wait) must find them there. Only
    // sound while nobody reads the slave meanwhile: the port closed, or its reader on
    // this thread, which runs no event while this waits.
    bool Livrer(QByteArrayView octets);

    // What the program sent towards the robot: everything readable on the master
    // within delai_ms (0: only what is already there). The program never writes,
    // so a test expects this to stay empty.
    QByteArray Lire(int delai_ms = 0);

    // Bytes the master has sent that wait in the slave's input queue, read by
    // nobody yet (the kernel's receive buffer of the line); -1 on failure.
    int Octets_En_Attente_Esclave() const;

    // Closes the master: the slave hangs up, as a serial device does when its
    // USB adapter is unplugged. Further writes fail.
    void Fermer_Maitre();

    // The slave's current line settings, as the program left them.
    bool Attributs_Esclave(termios &t) const;

    // Changes the slave's line settings behind the program's back, as a driver
    // does when it cannot honour one of them.
    bool Regler_Attributs_Esclave(const termios &t);

    // The slave's output speed in bit/s, including rates that have no B-constant
    // (read with TCGETS2 on Linux); -1 on failure.
    qint64 Vitesse_Esclave() const;

private:
    int m_maitre = -1;
    int m_esclave = -1;
    QString m_chemin;
};

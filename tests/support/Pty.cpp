/*
 * Opens a raw pseudo-terminal pair, pushes bytes into its master under time limits, and reads back
 * the input count, settings and speed of the slave. Opening ends with two valid descriptors or
 * with both at -1, and the later calls test the descriptor they need, so a pair that failed
 * answers false, -1 or nothing. Livrer is Ecrire followed by polling the slave's input count until
 * what was sent has arrived.
 */
#include "Pty.h"

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#ifdef __linux__
#include "Termios2_Noyau.h"
#endif

namespace {

constexpr int Delai_Ecriture_Ms = 5000;

bool Rendre_Brut(int fd)
{
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return false;
    ::cfmakeraw(&t);
    // cfmakeraw turns off IXON and parity and sets eight bits, but leaves IXOFF, IXANY, CSTOPB and
    // CRTSCTS as they were; they are cleared here and below.
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    t.c_cflag &= ~(CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    return ::tcsetattr(fd, TCSANOW, &t) == 0;
}

} // namespace

Pty::Pty()
{
    char nom[256] = {};
    if (::openpty(&m_maitre, &m_esclave, nom, nullptr, nullptr) != 0) {
        m_maitre = m_esclave = -1;
        return;
    }
    ::fcntl(m_maitre, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_esclave, F_SETFD, FD_CLOEXEC);
    // Non-blocking so that a full line makes Ecrire() give up instead of hanging the test.
    ::fcntl(m_maitre, F_SETFL, ::fcntl(m_maitre, F_GETFL) | O_NONBLOCK);
    if (!Rendre_Brut(m_esclave) || !Rendre_Brut(m_maitre)) {
        Fermer_Maitre();
        ::close(m_esclave);
        // At -1, the destructor does not close the same number again, which another file may have
        // taken by then.
        m_esclave = -1;
        return;
    }
    m_chemin = QString::fromLocal8Bit(nom);
}

Pty::~Pty()
{
    Fermer_Maitre();
    if (m_esclave >= 0)
        ::close(m_esclave);
}

bool Pty::Est_Ouvert() const
{
    return m_maitre >= 0 && m_esclave >= 0;
}

QString Pty::Chemin_Esclave() const
{
    return m_chemin;
}

bool Pty::Ecrire(QByteArrayView octets)
{
    if (m_maitre < 0)
        return false;
    qsizetype ecrits = 0;
    while (ecrits < octets.size()) {
        const ssize_t n = ::write(m_maitre, octets.data() + ecrits, size_t(octets.size() - ecrits));
        if (n > 0) {
            ecrits += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN)
            return false;
        // Reached when no byte went, as on a full line (EAGAIN). Each wait has the whole delay to
        // itself. A hang-up also wakes poll, hence the test of POLLOUT.
        pollfd p{m_maitre, POLLOUT, 0};
        if (::poll(&p, 1, Delai_Ecriture_Ms) <= 0 || !(p.revents & POLLOUT))
            return false;
    }
    return true;
}

bool Pty::Livrer(QByteArrayView octets)
{
    // Counted before sending: with 3 bytes already waiting and 4 sent, the loop waits for 7, where
    // looking for 4 would be satisfied by the first new byte.
    const int avant = Octets_En_Attente_Esclave();
    if (avant < 0 || !Ecrire(octets))
        return false;
    const qint64 attendus = avant + octets.size();
    for (int essai = 0; essai < Delai_Ecriture_Ms; ++essai) {
        if (Octets_En_Attente_Esclave() >= attendus)
            return true;
        ::usleep(1000);
    }
    return false;
}

QByteArray Pty::Lire(int delai_ms)
{
    QByteArray lus;
    if (m_maitre < 0)
        return lus;
    pollfd p{m_maitre, POLLIN, 0};
    if (::poll(&p, 1, delai_ms) <= 0 || !(p.revents & POLLIN))
        return lus;
    char morceau[4096];
    // The delay covers only the first byte. After it the loop empties the master and ends on
    // EAGAIN, which needs the non-blocking mode set at opening.
    for (;;) {
        const ssize_t n = ::read(m_maitre, morceau, sizeof morceau);
        if (n > 0)
            lus.append(morceau, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    return lus;
}

int Pty::Octets_En_Attente_Esclave() const
{
    int n = 0;
    if (m_esclave < 0 || ::ioctl(m_esclave, TIOCINQ, &n) != 0)
        return -1;
    return n;
}

void Pty::Fermer_Maitre()
{
    if (m_maitre >= 0) {
        ::close(m_maitre);
        m_maitre = -1;
    }
}

bool Pty::Attributs_Esclave(termios &t) const
{
    // The slave descriptor is the fixture's own, opened before the program set
    // TIOCEXCL, so this works whoever holds the port; the master sees the same
    // settings on Linux and serves as a fallback.
    if (m_esclave >= 0 && ::tcgetattr(m_esclave, &t) == 0)
        return true;
    return m_maitre >= 0 && ::tcgetattr(m_maitre, &t) == 0;
}

bool Pty::Regler_Attributs_Esclave(const termios &t)
{
    return m_esclave >= 0 && ::tcsetattr(m_esclave, TCSANOW, &t) == 0;
}

qint64 Pty::Vitesse_Esclave() const
{
#ifdef __linux__
    Termios2_Noyau t{};
    for (int fd : {m_esclave, m_maitre}) {
        if (fd >= 0 && ::ioctl(fd, Lire_Termios2, &t) == 0)
            return qint64(t.c_ospeed);
    }
    return -1;
#else
    termios t{};
    if (!Attributs_Esclave(t))
        return -1;
    return qint64(::cfgetospeed(&t));
#endif
}

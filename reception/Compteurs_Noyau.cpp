/*
 * Reads a port's error counters from the kernel and gives the gain between two readings; outside
 * Linux there is no reading.
 */
#include "Compteurs_Noyau.h"

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

namespace Compteurs_Noyau {

namespace {

qint64 Gain(qint64 maintenant, qint64 depart)
{
    // The subtraction is done in 32 bits, so a wrap cancels out: from 4294967295 to 2 gives 3.
    return qint64(quint32(quint32(maintenant) - quint32(depart)));
}

} // namespace

#ifdef Q_OS_LINUX
Compteurs Depuis(const serial_icounter_struct &noyau)
{
    // Counted as unsigned: past 2^31 the kernel's int reads negative.
    return {qint64(quint32(noyau.frame)), qint64(quint32(noyau.parity)), qint64(quint32(noyau.overrun)),
            qint64(quint32(noyau.buf_overrun)), qint64(quint32(noyau.brk))};
}

std::optional<Compteurs> Lire(int fd)
{
    serial_icounter_struct noyau{};
    // A refused ioctl gives no reading at all, so it cannot be mistaken for counters at zero.
    if (fd < 0 || ::ioctl(fd, TIOCGICOUNT, &noyau) != 0)
        return std::nullopt;
    return Depuis(noyau);
}
#else
std::optional<Compteurs> Lire(int)
{
    return std::nullopt;
}
#endif

Compteurs Ecart(const Compteurs &maintenant, const Compteurs &depart)
{
    return {Gain(maintenant.trame, depart.trame), Gain(maintenant.parite, depart.parite),
            Gain(maintenant.debordement, depart.debordement),
            Gain(maintenant.debordement_tampon, depart.debordement_tampon),
            Gain(maintenant.coupure, depart.coupure)};
}

} // namespace Compteurs_Noyau

#pragma once
// The line errors a serial driver counts for its port (Linux's TIOCGICOUNT): bytes
// received with a framing or parity error, bytes lost because the UART or the tty
// buffer overflowed, and breaks. Only real UARTs and most USB adapters keep them;
// a pseudo-terminal or a network source has none.

#include <QtGlobal>

#include <optional>

struct serial_icounter_struct;

namespace Compteurs_Noyau {

struct Compteurs
{
    qint64 trame = 0;              // framing errors (wrong speed, noise)
    qint64 parite = 0;             // parity errors
    qint64 debordement = 0;        // the UART's own buffer overran
    qint64 debordement_tampon = 0; // the kernel's tty buffer overflowed
    qint64 coupure = 0;            // breaks (the line held low)

    friend bool operator==(const Compteurs &, const Compteurs &) = default;
};

#ifdef Q_OS_LINUX
// The counters as the kernel fills them.
Compteurs Depuis(const serial_icounter_struct &noyau);
#endif

// The counters of the open device `fd`; nothing where its driver keeps none.
std::optional<Compteurs> Lire(int fd);

// What each counter gained from `depart` to `maintenant`. The kernel's counters are
// 32-bit and wrap: a counter that passed 2^31 still gives its true gain.
Compteurs Ecart(const Compteurs &maintenant, const Compteurs &depart);

} // namespace Compteurs_Noyau

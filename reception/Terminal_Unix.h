#pragma once
// What a Unix line's settings look like on this kernel, for Reglages_Ligne_Unix.cpp:
// Linux has its own answers (Terminal_Linux.cpp), other systems plain POSIX ones
// (Terminal_Posix.cpp).

#include <QtGlobal>

#include <termios.h>

namespace Terminal_Unix {

// The flag that turns parity into mark or space parity; 0 where there is none.
tcflag_t Bit_Parite_Fixe();

// The device is a pseudo-terminal, whose kernel forces 8 data bits and no parity.
bool Est_Pseudo_Terminal(int fd);

// The speed the driver really uses, in bit/s; -1 when the system cannot tell.
qint64 Vitesse_Appliquee(int fd);

} // namespace Terminal_Unix

/*
 * Gives the plain POSIX answers: a fixed-parity flag only where CMSPAR exists, no pseudo-terminal
 * recognised, speed unknown.
 */
#include "Terminal_Unix.h"

namespace Terminal_Unix {

namespace {
#ifdef CMSPAR
constexpr tcflag_t Parite_Fixe = CMSPAR;
#else
constexpr tcflag_t Parite_Fixe = 0;
#endif
} // namespace

tcflag_t Bit_Parite_Fixe()
{
    return Parite_Fixe;
}

bool Est_Pseudo_Terminal(int)
{
    return false;
}

qint64 Vitesse_Appliquee(int)
{
    return -1;
}

} // namespace Terminal_Unix

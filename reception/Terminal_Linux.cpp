#include "Terminal_Unix.h"

#include "Termios2_Noyau.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace Terminal_Unix {

tcflag_t Bit_Parite_Fixe()
{
    return CMSPAR;
}

// Unix98 pty slaves (majors 136 to 143) force CS8 and clear PARENB on every
// change, having no wire to frame bits on: those two cannot be read back there.
bool Est_Pseudo_Terminal(int fd)
{
    struct stat st
    {};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136
           && major(st.st_rdev) <= 143;
}

qint64 Vitesse_Appliquee(int fd)
{
    Termios2_Noyau t{};
    if (::ioctl(fd, Lire_Termios2, &t) != 0)
        return -1;
    return qint64(t.c_ospeed);
}

} // namespace Terminal_Unix

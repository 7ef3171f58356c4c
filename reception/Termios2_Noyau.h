#pragma once
// Linux only. The kernel's termios2, whose speed is a plain number even for rates
// with no B-constant. Declared here under our own name because glibc's
// <termios.h> and the kernel's <asm/termbits.h>, which would provide it, cannot
// be included together. The layout (19 control characters, request 0x2A) is the
// one of x86, ARM and most other architectures; it does not match those where the
// kernel lays it out otherwise (SPARC, PowerPC, Alpha, MIPS), which the program has
// never been built for.

#include <sys/ioctl.h>
#include <termios.h>

struct Termios2_Noyau
{
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

// The ioctl request that fills a Termios2_Noyau (the kernel's TCGETS2).
inline constexpr unsigned long Lire_Termios2 = _IOR('T', 0x2A, Termios2_Noyau);

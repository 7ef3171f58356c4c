// A floor for the side-by-side bench: a plain read() loop on the serial device, with no
// toolkit at all. It blocks in read() and throws the bytes away, so it wakes on every
// burst the line delivers and does nothing else: what receiving alone costs.
//
// Usage: bench_lecteur_nu --peripherique CHEMIN

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *chemin = nullptr;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--peripherique") == 0)
            chemin = argv[i + 1];
    }
    if (!chemin) {
        std::fprintf(stderr, "usage: %s --peripherique CHEMIN\n", argv[0]);
        return 2;
    }
    const int fd = ::open(chemin, O_RDONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        std::perror(chemin);
        return 1;
    }
    termios ligne{};
    if (::tcgetattr(fd, &ligne) == 0) {
        ::cfmakeraw(&ligne);
        ligne.c_cc[VMIN] = 1;
        ligne.c_cc[VTIME] = 0;
        ::tcsetattr(fd, TCSANOW, &ligne);
    }
    char tampon[4096];
    for (;;) {
        const ssize_t lus = ::read(fd, tampon, sizeof tampon);
        if (lus == 0 || (lus < 0 && errno != EINTR))
            break;
    }
    ::close(fd);
    return 0;
}

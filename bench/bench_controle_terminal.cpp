// What the check before an opening costs (is the device some session's controlling
// terminal? every /proc/PID/stat is read), against the floor the system sets for it in
// the same run: a bare loop that opens, reads and closes the same files and parses
// nothing. Run on a pseudo-terminal nobody has as a terminal, so the check reads them all.

#include "Controle_Peripherique.h"
#include "Pty.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

int Plancher_Systeme()
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return 0;
    int lus = 0;
    while (const dirent *entree = ::readdir(proc)) {
        if (entree->d_name[0] < '1' || entree->d_name[0] > '9')
            continue;
        char chemin[sizeof entree->d_name + 16];
        std::snprintf(chemin, sizeof chemin, "/proc/%s/stat", entree->d_name);
        const int fd = ::open(chemin, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char tampon[512];
        if (::read(fd, tampon, sizeof tampon) > 0)
            ++lus;
        ::close(fd);
    }
    ::closedir(proc);
    return lus;
}

template <typename F>
double Mediane_Ms(F &&f, int fois)
{
    std::vector<double> ms;
    for (int i = 0; i < fois; ++i) {
        const auto debut = std::chrono::steady_clock::now();
        f();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - debut).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

} // namespace

int main()
{
    Pty ligne;
    if (!ligne.Est_Ouvert())
        return 1;
    const QString chemin = ligne.Chemin_Esclave();
    constexpr int Fois = 41;
    int processus = 0;
    double plancher = 0, controle = 0;
    // Alternated, so that the machine's load falls on both.
    std::vector<double> plancher_tours, controle_tours;
    for (int tour = 0; tour < 5; ++tour) {
        plancher_tours.push_back(Mediane_Ms([&] { processus = Plancher_Systeme(); }, Fois));
        controle_tours.push_back(Mediane_Ms(
            [&] {
                if (Controle_Peripherique::Avant_Ouverture(chemin))
                    std::fprintf(stderr, "the pty was refused\n");
            },
            Fois));
    }
    std::sort(plancher_tours.begin(), plancher_tours.end());
    std::sort(controle_tours.begin(), controle_tours.end());
    plancher = plancher_tours[2];
    controle = controle_tours[2];
    std::printf("%d processes; median of 5 rounds of %d:\n", processus, Fois);
    std::printf("  open+read+close of every /proc/PID/stat (floor): %.3f ms\n", plancher);
    std::printf("  the check before an opening:                     %.3f ms (%.2f x the floor)\n", controle,
                controle / plancher);
    return 0;
}

// A TCP robot that sends as fast as the connection takes, on the real receiver window: the
// robot, in a process of its own, floods 127.0.0.1 for --duree seconds, then closes. The
// receiver reads through its receive cycle as always. Printed: the bytes sent and received
// (nothing may be lost), the largest read, the event loop's longest delay during the flood
// (how late a 20 ms timer fired at worst: how long a click would wait; goal 200 ms), the
// peak resident memory above the start during the flood, and the resident memory once it
// has been read, against the start.
// Usage: bench_flot_tcp [--duree s]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Mesures.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// The process's memory, in kB, from /proc/self/status (`champ`: VmRSS, VmHWM).
qint64 Memoire_Ko(const char *champ)
{
    QFile etat(QStringLiteral("/proc/self/status"));
    if (!etat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray debut = QByteArray(champ) + ':';
    for (QByteArray ligne = etat.readLine(); !ligne.isEmpty(); ligne = etat.readLine()) {
        if (ligne.startsWith(debut))
            return ligne.mid(debut.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// The robot, forked before Qt starts: on a byte from `commande`, accepts the receiver on
// `ecoute`, sends as fast as it can for `secondes`, closes, and writes what it sent to
// `resultat`.
void Servir(int ecoute, int commande, int resultat, int secondes)
{
    char go;
    if (::read(commande, &go, 1) != 1)
        return;
    const int client = ::accept(ecoute, nullptr, nullptr);
    qint64 envoyes = 0;
    char morceau[64 * 1024];
    for (size_t i = 0; i < sizeof morceau; ++i)
        morceau[i] = char(i * 7);
    const auto fin = Horloge::now() + std::chrono::seconds(secondes);
    while (client >= 0 && Horloge::now() < fin) {
        const ssize_t n = ::send(client, morceau, sizeof morceau, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        envoyes += n;
    }
    if (client >= 0)
        ::close(client);
    (void)!::write(resultat, &envoyes, sizeof envoyes);
}

} // namespace

int main(int argc, char **argv)
{
    int secondes = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--duree") == 0)
            secondes = std::max(1, std::atoi(argv[i + 1]));
    }
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    int commande[2], resultat[2];
    if (ecoute < 0 || ::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0
        || ::listen(ecoute, 1) != 0
        || ::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) != 0
        || ::pipe(commande) != 0 || ::pipe(resultat) != 0)
        return 1;
    const pid_t robot = fork();
    if (robot == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        Servir(ecoute, commande[0], resultat[1], secondes);
        _exit(0);
    }

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Stockage_Temporaire stockage;
    QApplication application(argc, argv);
    Stockage_Temporaire::Associer_Port(1, QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(adresse.sin_port)));
    frm_Analyse_Bas_Niveau fenetre;
    fenetre.show();
    fenetre.Initialisation_Affichage_Page();
    if (!Tourner(10s, [&fenetre] { return fenetre.Session().Est_Ouverte(); })) {
        std::fprintf(stderr, "not connected\n");
        return 1;
    }
    qint64 plus_grande_lecture = 0;
    QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &fenetre, [&](const Lecture &l) {
        plus_grande_lecture = std::max(plus_grande_lecture, qint64(l.octets.size()));
    });
    Tourner(500ms);
    QFile remise(QStringLiteral("/proc/self/clear_refs"));
    if (remise.open(QIODevice::WriteOnly))
        remise.write("5");
    remise.close();
    const qint64 depart_ko = Memoire_Ko("VmRSS");

    QTimer sonde;
    sonde.setTimerType(Qt::PreciseTimer);
    sonde.setInterval(20);
    auto precedent = Horloge::now();
    double retard_ms = 0;
    bool pendant = true;
    QObject::connect(&sonde, &QTimer::timeout, &sonde, [&] {
        const auto maintenant = Horloge::now();
        if (pendant)
            retard_ms = std::max(retard_ms, Ms(maintenant - precedent) - 20);
        precedent = maintenant;
    });
    const double cpu = Cpu_Secondes();
    const auto debut = Horloge::now();
    sonde.start();
    (void)!::write(commande[1], "g", 1);
    qint64 envoyes = -1;
    Tourner(std::chrono::seconds(secondes) + 60s, [&] {
        pendant = Horloge::now() < debut + std::chrono::seconds(secondes);
        if (envoyes < 0) {
            pollfd attente{resultat[0], POLLIN, 0};
            if (::poll(&attente, 1, 0) > 0
                && ::read(resultat[0], &envoyes, sizeof envoyes) != sizeof envoyes)
                envoyes = 0;
        }
        return envoyes >= 0 && fenetre.Session().Octets_Recus() >= envoyes;
    });
    const double duree_s = Ms(Horloge::now() - debut) / 1000;
    const double cpu_pc = 100 * (Cpu_Secondes() - cpu) / duree_s;
    const qint64 pic_ko = Memoire_Ko("VmHWM");
    Tourner(2s);
    const qint64 apres_ko = Memoire_Ko("VmRSS");
    waitpid(robot, nullptr, 0);

    const qint64 recus = fenetre.Session().Octets_Recus();
    std::printf("TCP flood on 127.0.0.1 for %d s, the real receiver window (offscreen)\n", secondes);
    std::printf("  bytes sent %lld, received %lld (%s), in %.1f s: %.1f MB/s\n", qlonglong(envoyes),
                qlonglong(recus), recus == envoyes ? "none lost" : "LOST", duree_s,
                double(recus) / 1e6 / duree_s);
    std::printf("  largest read %lld bytes; receiver CPU %.1f %% of a core\n",
                qlonglong(plus_grande_lecture), cpu_pc);
    std::printf("  longest event-loop delay during the flood: %.0f ms (goal 200)%s\n", retard_ms,
                retard_ms > 200 ? " (over)" : "");
    std::printf("  resident memory: %lld kB at the start, peak +%lld kB, +%lld kB once read\n",
                qlonglong(depart_ko), qlonglong(pic_ko - depart_ko), qlonglong(apres_ko - depart_ko));
    return recus == envoyes ? 0 : 1;
}

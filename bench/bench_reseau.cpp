// What a robot on the network costs the receiver, beside the same robot on a pty, on
// the real receiver window. The robot streams random frames FF 00 i v at 25,600 bytes
// a second (the fastest serial line's rate) from a process of its own, paced every
// 10 ms, once through a pty and once through a TCP connection on 127.0.0.1; the rounds
// alternate so that both see the same machine. Then the receiver sits idle: on an open
// pty with nothing arriving (the baseline), on a TCP robot connected and quiet, and on
// a TCP source that refuses, which the receiver keeps trying (0.5 s doubling to 5 s),
// measured once the attempts come every 5 s.
// Usage: bench_reseau [--duree s] [--repos s] [--tours n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Mesures.h"
#include "Pty.h"
#include "Robot_Separe.h"
#include "Session_Reception.h"
#include "Source_Reseau.h"
#include "Stockage_Temporaire.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using Horloge = std::chrono::steady_clock;

// A socket on 127.0.0.1, on a port the system picks, listening or not; -1 on failure.
int Ecoute_Locale(quint16 &port, bool ecouter)
{
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    if (ecoute < 0 || ::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0
        || (ecouter && ::listen(ecoute, 4) != 0)
        || ::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) != 0)
        return -1;
    port = ntohs(adresse.sin_port);
    return ecoute;
}

// The robot's end of the TCP connection, in the robot's process: the receiver connected
// last (an earlier connection the receiver closed is let go first), written in full.
class Ecrivain_Tcp
{
public:
    explicit Ecrivain_Tcp(int ecoute) : m_ecoute(ecoute) {}
    bool operator()(QByteArrayView octets)
    {
        if (m_client >= 0) {
            pollfd etat{m_client, POLLRDHUP, 0};
            if (poll(&etat, 1, 0) > 0 && (etat.revents & (POLLRDHUP | POLLHUP | POLLERR))) {
                ::close(m_client);
                m_client = -1;
            }
        }
        if (m_client < 0)
            m_client = ::accept(m_ecoute, nullptr, nullptr);
        qsizetype faits = 0;
        while (m_client >= 0 && faits < octets.size()) {
            const ssize_t n =
                ::send(m_client, octets.data() + faits, size_t(octets.size() - faits), MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            faits += n;
        }
        return m_client >= 0;
    }

private:
    int m_ecoute;
    int m_client = -1;
};

struct Options
{
    int duree = 20, repos = 20, tours = 2;
};

bool Lire_Options(int argc, char **argv, Options &o)
{
    const std::pair<const char *, int *> noms[] = {
        {"--duree", &o.duree}, {"--repos", &o.repos}, {"--tours", &o.tours}};
    for (int i = 1; i < argc; i += 2) {
        const auto *trouve = std::find_if(std::begin(noms), std::end(noms), [&](const auto &nom) {
            return std::strcmp(nom.first, argv[i]) == 0;
        });
        bool ok = false;
        if (trouve != std::end(noms) && i + 1 < argc)
            *trouve->second = QByteArray(argv[i + 1]).toInt(&ok);
        if (!ok || *trouve->second < 1)
            return false;
    }
    return true;
}

// The receiver entered on `correspondance` and, once its line is open (or, with
// `ouverte` false, after a moment), CPU over `duree` as a percentage of one core.
struct Mesure
{
    double cpu = 0; // % of a core
    qint64 recus = 0;
    qint64 envoyes = 0;
};

bool Entrer(frm_Analyse_Bas_Niveau &fenetre, const QString &correspondance, bool ouverte)
{
    Stockage_Temporaire::Associer_Port(1, correspondance);
    fenetre.Initialisation_Affichage_Page();
    // A source that refuses is measured once its attempts have reached their slowest pace.
    if (!ouverte)
        return Tourner(15s, [&fenetre] {
            const Source_Reseau *source = qobject_cast<const Source_Reseau *>(fenetre.Session().Source());
            return source && source->Reprise_Programmee_Ms() == Source_Reseau::Derniere_Reprise_Ms;
        });
    return Tourner(
               5s,
               [&fenetre] { return fenetre.Session().Etat_Liaison() == Session_Reception::Etat::Ouvert; })
           && (Tourner(300ms), true);
}

Mesure Flux(frm_Analyse_Bas_Niveau &fenetre, const QString &correspondance, Robot_Separe &robot,
            int secondes)
{
    Mesure m;
    if (!Entrer(fenetre, correspondance, true)) {
        std::fprintf(stderr, "%s not open\n", qPrintable(correspondance));
        return m;
    }
    const double cpu = Cpu_Secondes();
    const auto debut = Horloge::now();
    robot.Lancer_Flux(secondes);
    Tourner(std::chrono::seconds(secondes) + 400ms);
    const Bilan_Robot bilan = robot.Attendre_Flux();
    m.cpu = 100 * (Cpu_Secondes() - cpu) / (Ms(Horloge::now() - debut) / 1000);
    m.recus = fenetre.Session().Octets_Recus();
    m.envoyes = bilan.octets;
    return m;
}

double Repos(frm_Analyse_Bas_Niveau &fenetre, const QString &correspondance, bool ouverte, int secondes)
{
    if (!Entrer(fenetre, correspondance, ouverte))
        std::fprintf(stderr, "%s not open\n", qPrintable(correspondance));
    const double cpu = Cpu_Secondes();
    const auto debut = Horloge::now();
    Tourner(std::chrono::seconds(secondes));
    return 100 * (Cpu_Secondes() - cpu) / (Ms(Horloge::now() - debut) / 1000);
}

double Moyenne(const std::vector<Mesure> &mesures)
{
    double somme = 0;
    for (const Mesure &m : mesures)
        somme += m.cpu;
    return mesures.empty() ? 0 : somme / double(mesures.size());
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!Lire_Options(argc, argv, options)) {
        std::fprintf(stderr, "usage: bench_reseau [--duree s] [--repos s] [--tours n]\n");
        return 2;
    }
    // Before Qt starts: the robots are forked with no thread of ours running.
    Pty pty;
    quint16 port_tcp = 0, port_ferme = 0;
    const int ecoute = Ecoute_Locale(port_tcp, true);
    const int ferme = Ecoute_Locale(port_ferme, false); // bound, never listening: refused
    if (!pty.Est_Ouvert() || ecoute < 0 || ferme < 0) {
        std::fprintf(stderr, "pty or sockets not made\n");
        return 1;
    }
    Robot_Separe robot_pty(pty, Debit_Flux);
    Robot_Separe robot_tcp(Ecrivain_Tcp(ecoute), Debit_Flux);
    if (!robot_pty.Pret() || !robot_tcp.Pret())
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Stockage_Temporaire stockage;
    QApplication application(argc, argv);
    if (!Regler_Recepteur_Sur(pty))
        return 1;
    auto fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    fenetre->show();
    const QString tcp = QStringLiteral("tcp://127.0.0.1:%1").arg(port_tcp);
    const QString refuse = QStringLiteral("tcp://127.0.0.1:%1").arg(port_ferme);

    std::vector<Mesure> sur_pty, sur_tcp;
    for (int tour = 0; tour < options.tours; ++tour) {
        sur_pty.push_back(Flux(*fenetre, pty.Chemin_Esclave(), robot_pty, options.duree));
        sur_tcp.push_back(Flux(*fenetre, tcp, robot_tcp, options.duree));
    }
    const double repos_pty = Repos(*fenetre, pty.Chemin_Esclave(), true, options.repos);
    const double repos_tcp = Repos(*fenetre, tcp, true, options.repos);
    int essais = 0;
    Stockage_Temporaire::Associer_Port(1, refuse);
    fenetre->Initialisation_Affichage_Page();
    QObject::connect(qobject_cast<const Source_Reseau *>(fenetre->Session().Source()),
                     &Source_Reseau::Tentative_Echouee, fenetre.get(), [&essais] { ++essais; });
    const double repos_reprise = Repos(*fenetre, refuse, false, options.repos);

    std::printf(
        "Receiver CPU, %% of one core (robot at %lld bytes/s, %d s a stream, %d rounds, alternating)\n",
        Debit_Flux, options.duree, options.tours);
    for (int tour = 0; tour < options.tours; ++tour)
        std::printf("  round %d: pty %.3f %% (%lld of %lld bytes)   tcp %.3f %% (%lld of %lld bytes)\n",
                    tour + 1, sur_pty[tour].cpu, sur_pty[tour].recus, sur_pty[tour].envoyes,
                    sur_tcp[tour].cpu, sur_tcp[tour].recus, sur_tcp[tour].envoyes);
    const double moyenne_pty = Moyenne(sur_pty), moyenne_tcp = Moyenne(sur_tcp);
    std::printf("  stream over pty: %.3f %%, over TCP: %.3f %%, TCP - pty: %+.3f points (goal: within 0.2), "
                "TCP / pty: %.3f\n",
                moyenne_pty, moyenne_tcp, moyenne_tcp - moyenne_pty,
                moyenne_pty > 0 ? moyenne_tcp / moyenne_pty : 0);
    std::printf("Idle, %d s each:\n", options.repos);
    std::printf("  pty open, nothing arriving (baseline): %.3f %%\n", repos_pty);
    std::printf("  TCP robot connected, quiet:            %.3f %% (%+.3f points)\n", repos_tcp,
                repos_tcp - repos_pty);
    std::printf("  TCP source refused, trying again:      %.3f %% (%+.3f points; %d attempts in all, one "
                "every %d ms "
                "while measured)\n",
                repos_reprise, repos_reprise - repos_pty, essais, Source_Reseau::Derniere_Reprise_Ms);
    fenetre.reset();
    ::close(ecoute);
    ::close(ferme);
    return 0;
}

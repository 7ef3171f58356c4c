// The robot's end of a network source: a TCP server for one receiver at a time, or
// UDP datagrams. Every byte sent is the robot's; nothing the receiver sends matters.
#include "Commun_Robot.h"
#include "Ligne.h"

#include <QByteArray>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace Robot {

namespace {

// No larger than an Ethernet frame holds, so that no datagram is cut into fragments
// a Wi-Fi bridge might lose one of.
constexpr qsizetype Taille_Datagramme = 1472;

// The system's connect(2), by another name than Qt's signal connections.
constexpr auto Relier = &::connect;

// strerror() answers in the encoding of the user's locale, hence fromLocal8Bit rather than
// fromUtf8.
QString Raison_Systeme(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

// Both parts as getaddrinfo() wants them: the host without its brackets, the port in plain decimal
// from 1 to 65535.
struct Hote_Port
{
    QByteArray hote;
    QByteArray port;
};

// "HÔTE:PORT", an IPv6 address between brackets; nothing when either part is missing.
std::optional<Hote_Port> Separer(const QString &texte)
{
    // The last colon is the one that separates, since an IPv6 address has its own: "[::1]:4210"
    // gives "[::1]" and "4210".
    const qsizetype deux_points = texte.lastIndexOf(QLatin1Char(':'));
    // Refuses a text with no colon (-1), with nothing before it (":4210") or nothing after it
    // ("robot:").
    if (deux_points <= 0 || deux_points + 1 >= texte.size())
        return std::nullopt;
    QString hote = texte.left(deux_points);
    if (hote.startsWith(QLatin1Char('[')) && hote.endsWith(QLatin1Char(']')))
        hote = hote.mid(1, hote.size() - 2);
    bool ok = false;
    const int port = texte.mid(deux_points + 1).toInt(&ok);
    // "[]:4210" gets as far as this: its host is empty once the brackets are off. Port 0 is
    // refused, as no datagram can be addressed to it.
    if (hote.isEmpty() || !ok || port < 1 || port > 65535)
        return std::nullopt;
    return Hote_Port{hote.toUtf8(), QByteArray::number(port)};
}

} // namespace

std::unique_ptr<Ligne> Ligne::Servir_Tcp(int port, QString &erreur)
{
    // Non-blocking, so that the accept in Client_Present() returns at once when nobody is waiting.
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (ecoute < 0) {
        erreur = QStringLiteral("impossible de créer le serveur TCP : %1").arg(Raison_Systeme(errno));
        return {};
    }
    const int oui = 1;
    // Lets a fixed port be bound again at once after a restart, while connections of the earlier
    // run are still in TIME_WAIT.
    setsockopt(ecoute, SOL_SOCKET, SO_REUSEADDR, &oui, sizeof oui);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    // The cast keeps only the low 16 bits, so `port` must already be from 0 to 65535: 65536 would
    // silently become 0.
    adresse.sin_port = htons(quint16(port));
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    // getsockname() writes the bound address back into `adresse`. With port 0 this is the only way
    // to learn the port the system picked, which goes into Chemin().
    if (::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) != 0
        || ::listen(ecoute, 1) != 0
        || ::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) != 0) {
        // The message is built before close(), which may change errno.
        erreur = QStringLiteral("impossible d'écouter sur 127.0.0.1:%1 : %2")
                     .arg(port)
                     .arg(Raison_Systeme(errno));
        ::close(ecoute);
        return {};
    }
    auto ligne = std::unique_ptr<Ligne>(new Ligne(
        -1, QStringLiteral("tcp://127.0.0.1:%1").arg(ntohs(adresse.sin_port)), false, Reseau::Tcp));
    ligne->m_ecoute = ecoute;
    return ligne;
}

std::unique_ptr<Ligne> Ligne::Envoyer_Udp(const QString &hote_port, QString &erreur)
{
    const std::optional<Hote_Port> parties = Separer(hote_port);
    if (!parties) {
        erreur = QStringLiteral("--udp attend HÔTE:PORT (par exemple 127.0.0.1:4210), pas %1")
                     .arg(Guillemets(hote_port));
        return {};
    }
    addrinfo demande{};
    demande.ai_family = AF_UNSPEC;
    demande.ai_socktype = SOCK_DGRAM;
    addrinfo *trouvees = nullptr;
    // getaddrinfo() returns its own codes, which gai_strerror() explains, not strerror().
    if (const int code =
            getaddrinfo(parties->hote.constData(), parties->port.constData(), &demande, &trouvees);
        code != 0) {
        erreur = QStringLiteral("l'hôte %1 est introuvable : %2")
                     .arg(Guillemets(QString::fromUtf8(parties->hote)),
                          QString::fromLocal8Bit(gai_strerror(code)));
        return {};
    }
    int descripteur = -1;
    int numero = 0;
    // Tries the addresses in the order given and keeps the first that connects, so a host with an
    // unreachable IPv6 address can still be served over IPv4. Connecting a datagram socket sends
    // nothing: it fixes the destination, so Ecrire() can use send() without an address.
    for (addrinfo *a = trouvees; a && descripteur < 0; a = a->ai_next) {
        descripteur = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (descripteur >= 0 && Relier(descripteur, a->ai_addr, a->ai_addrlen) != 0) {
            numero = errno;
            ::close(descripteur);
            descripteur = -1;
        }
    }
    freeaddrinfo(trouvees);
    if (descripteur < 0) {
        erreur = QStringLiteral("impossible d'envoyer vers %1 : %2")
                     .arg(Guillemets(hote_port), Raison_Systeme(numero ? numero : errno));
        return {};
    }
    return std::unique_ptr<Ligne>(
        new Ligne(descripteur, QStringLiteral("udp://") + hote_port, false, Reseau::Udp));
}

// Checks the receiver without waiting, and takes in the next one in the same call if it has gone.
// A true answer may therefore concern a new receiver.
bool Ligne::Client_Present()
{
    if (m_descripteur >= 0) {
        // POLLRDHUP shows that the receiver closed its side even while bytes it sent are still
        // unread. POLLHUP and POLLERR are reported without being asked for.
        pollfd attente{m_descripteur, POLLRDHUP, 0};
        if (poll(&attente, 1, 0) >= 0 && !(attente.revents & (POLLRDHUP | POLLHUP | POLLERR)))
            return true;
        Fermer_Client();
    }
    // On Linux an accepted socket does not inherit the non-blocking flag, so it is asked for
    // again.
    m_descripteur = ::accept4(m_ecoute, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return m_descripteur >= 0;
}

// Leaves the listening socket open, so the next receiver can connect. For the other kinds of line
// it does nothing, their descriptor being the line itself.
void Ligne::Fermer_Client()
{
    if (m_reseau != Reseau::Tcp || m_descripteur < 0)
        return;
    ::close(m_descripteur);
    m_descripteur = -1;
}

// Makes one attempt and returns the number of bytes taken, which may be fewer than given, or -1
// with errno set.
qsizetype Ligne::Ecrire(QByteArrayView octets)
{
    switch (m_reseau) {
    case Reseau::Aucun: return ::write(m_descripteur, octets.data(), std::size_t(octets.size()));
    case Reseau::Tcp:
        if (m_descripteur < 0) {
            // The same errno as send() gives once the receiver has closed, so both cases look
            // alike to the caller.
            errno = EPIPE;
            return -1;
        }
        // Without MSG_NOSIGNAL, writing to a receiver that has gone would raise SIGPIPE and by
        // default end the program.
        return ::send(m_descripteur, octets.data(), std::size_t(octets.size()), MSG_NOSIGNAL);
    case Reseau::Udp: break;
    }
    // Sends one datagram at most: a burst of 3000 bytes takes three calls, of 1472, 1472 and 56
    // bytes. On a connected socket, the refusal of an earlier datagram can come back here as
    // ECONNREFUSED.
    return ::send(m_descripteur, octets.data(), std::size_t(std::min(octets.size(), Taille_Datagramme)), 0);
}

} // namespace Robot

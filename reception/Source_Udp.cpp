#include "Source_Udp.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <cerrno>
#include <cstring>
#include <utility>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <sys/socket.h>
#endif

namespace {

// Why the system would not let `socket` join `groupe`: Qt says "unknown error" for
// most reasons, so on Linux the same request is made again for the system's own.
int Raison_Adhesion(QUdpSocket &socket, const QHostAddress &groupe)
{
#ifdef Q_OS_LINUX
    const int descripteur = int(socket.socketDescriptor());
    int fait = -1;
    if (groupe.protocol() == QAbstractSocket::IPv4Protocol) {
        ip_mreq demande{};
        demande.imr_multiaddr.s_addr = htonl(groupe.toIPv4Address());
        demande.imr_interface.s_addr = htonl(INADDR_ANY);
        fait = setsockopt(descripteur, IPPROTO_IP, IP_ADD_MEMBERSHIP, &demande, sizeof demande);
    } else {
        ipv6_mreq demande{};
        const Q_IPV6ADDR octets = groupe.toIPv6Address();
        std::memcpy(&demande.ipv6mr_multiaddr, &octets, sizeof octets);
        fait = setsockopt(descripteur, IPPROTO_IPV6, IPV6_JOIN_GROUP, &demande, sizeof demande);
    }
    return fait == 0 ? 0 : errno;
#else
    return socket.error() == QAbstractSocket::SocketAddressNotAvailableError ? EADDRNOTAVAIL : EOPNOTSUPP;
#endif
}

} // namespace

Cause Source_Udp::Cause_Adhesion(int erreur)
{
    switch (erreur) {
    case ENODEV:
    case ENETUNREACH:
    case EADDRNOTAVAIL: return Cause::Multidiffusion_Sans_Interface;
    case ENOBUFS:
    case ENOMEM: return Cause::Multidiffusion_Trop_De_Groupes;
    default: return Cause::Multidiffusion_Non_Prise_En_Charge;
    }
}

Source_Udp::Source_Udp(QObject *parent) : Source_Reseau(parent) {}

Source_Udp::~Source_Udp()
{
    Fermer();
}

void Source_Udp::Tenter()
{
    Couper();
    m_socket = new QUdpSocket(this);
    const QString &hote = Adresse().hote;
    // Every address of this machine, "::" included, is IPv4's and IPv6's alike: a robot
    // that sends to 192.168.4.2 reaches udp://[::]:4210 too. 0.0.0.0 stays IPv4 alone.
    QHostAddress adresse = hote.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(hote);
    if (adresse == QHostAddress(QHostAddress::AnyIPv6))
        adresse = QHostAddress(QHostAddress::Any);
    const bool groupe = adresse.isMulticast();
    // Several programs may listen to one group; the group is joined on the port.
    const QHostAddress ecoute = !groupe ? adresse
                                : adresse.protocol() == QAbstractSocket::IPv6Protocol
                                    ? QHostAddress(QHostAddress::AnyIPv6)
                                    : QHostAddress(QHostAddress::AnyIPv4);
    const bool lie = groupe ? m_socket->bind(ecoute, Adresse().port,
                                             QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
                            : m_socket->bind(ecoute, Adresse().port);
    if (lie && groupe && !m_socket->joinMulticastGroup(adresse)) {
        const Echec raison(Cause_Adhesion(Raison_Adhesion(*m_socket, adresse)));
        Echouer(Echec(Cause::Multidiffusion_Refusee,
                      {Adresse().hote, QString::number(Adresse().port), raison.Message()}));
        return;
    }
    if (!lie) {
        Echouer(Echec(Cause::Ecoute_Udp_Impossible, {Adresse().Hote_Port(), m_socket->errorString()}));
        return;
    }
    connect(m_socket, &QUdpSocket::readyRead, this, &Source_Udp::Lire_Datagrammes);
    Reussir();
    // Datagrams that came between the binding and this connection.
    Lire_Datagrammes();
}

void Source_Udp::Couper()
{
    Lacher(std::exchange(m_socket, nullptr));
}

void Source_Udp::Lire_Datagrammes()
{
    if (!m_socket)
        return;
    QByteArray octets;
    int pris = 0;
    for (; pris < Datagrammes_Par_Passe && m_socket->hasPendingDatagrams(); ++pris) {
        const QByteArray donnees = m_socket->receiveDatagram().data();
        if (octets.size() + donnees.size() > Place())
            Perdre_Datagramme(donnees.size());
        else
            octets.append(donnees);
    }
    Recevoir(octets);
    // The rest on the next turn of the event loop, after whatever else is waiting.
    if (pris == Datagrammes_Par_Passe && m_socket && m_socket->hasPendingDatagrams())
        QMetaObject::invokeMethod(this, &Source_Udp::Lire_Datagrammes, Qt::QueuedConnection);
}

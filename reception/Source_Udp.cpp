#include "Source_Udp.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

#include <utility>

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
    bool pret;
    if (adresse.isMulticast()) {
        // Several programs may listen to one group; the group is joined on the port.
        const QHostAddress tout = adresse.protocol() == QAbstractSocket::IPv6Protocol
                                      ? QHostAddress(QHostAddress::AnyIPv6)
                                      : QHostAddress(QHostAddress::AnyIPv4);
        pret = m_socket->bind(tout, Adresse().port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)
               && m_socket->joinMulticastGroup(adresse);
    } else {
        pret = m_socket->bind(adresse, Adresse().port);
    }
    if (!pret) {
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

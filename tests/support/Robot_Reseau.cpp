/*
 * Runs on Qt sockets driven by the event loop. Accepter, called on newConnection, keeps the latest
 * socket in m_client, and Envoyer and Fermer_Client act on that one; its QPointer empties itself
 * when the socket is deleted after disconnecting. m_port outlives a closed server, so that
 * listening can resume at the address already given out. The UDP side sends single datagrams
 * without any connection.
 */
#include "Robot_Reseau.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

Robot_Tcp::Robot_Tcp() : m_serveur(std::make_unique<QTcpServer>())
{
    QObject::connect(m_serveur.get(), &QTcpServer::newConnection, m_serveur.get(), [this] { Accepter(); });
    if (m_serveur->listen(QHostAddress::LocalHost, 0))
        m_port = m_serveur->serverPort();
}

Robot_Tcp::~Robot_Tcp()
{
    if (m_client)
        m_client->abort();
}

bool Robot_Tcp::Ecoute() const
{
    return m_serveur->isListening();
}

QString Robot_Tcp::Adresse() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(m_port);
}

bool Robot_Tcp::Client_Connecte() const
{
    return m_client && m_client->state() == QAbstractSocket::ConnectedState;
}

void Robot_Tcp::Accepter()
{
    // One signal can stand for several waiting connections, so the queue is emptied; each counts,
    // even one replaced at once.
    while (QTcpSocket *client = m_serveur->nextPendingConnection()) {
        ++m_connexions;
        QObject::connect(client, &QTcpSocket::readyRead, client,
                         [this, client] { m_recus += client->readAll().size(); });
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        // One robot, one receiver: a newer connection replaces an older one.
        if (m_client)
            m_client->abort();
        m_client = client;
    }
}

bool Robot_Tcp::Envoyer(QByteArrayView octets)
{
    // True means Qt has taken the bytes into its buffer, not that they have left.
    return Client_Connecte() && m_client->write(octets.data(), octets.size()) == octets.size();
}

void Robot_Tcp::Fermer_Client()
{
    if (m_client) {
        m_client->flush();
        m_client->disconnectFromHost();
    }
}

void Robot_Tcp::Arreter_Ecoute()
{
    m_serveur->close();
}

bool Robot_Tcp::Reprendre_Ecoute()
{
    return m_serveur->isListening() || m_serveur->listen(QHostAddress::LocalHost, m_port);
}

Robot_Udp::Robot_Udp() : m_socket(std::make_unique<QUdpSocket>()) {}

Robot_Udp::~Robot_Udp() = default;

quint16 Robot_Udp::Port_Libre()
{
    QUdpSocket essai;
    if (!essai.bind(QHostAddress::LocalHost, 0))
        return 0;
    // The socket closes on return, which frees the port for the receiver.
    return essai.localPort();
}

bool Robot_Udp::Envoyer(quint16 port, QByteArrayView octets)
{
    return m_socket->writeDatagram(octets.data(), octets.size(), QHostAddress::LocalHost, port)
           == octets.size();
}

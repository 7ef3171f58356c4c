#pragma once
// The robot's end of a network source in tests, on 127.0.0.1 only and on ports the
// system picks: a TCP server the receiver connects to, and a UDP sender. The program
// never sends anything to the robot, so the server counts every byte it receives:
// a test expects that count to stay at zero.

#include <QByteArray>
#include <QByteArrayView>
#include <QPointer>
#include <QString>

#include <memory>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

class Robot_Tcp
{
public:
    // Listens on 127.0.0.1, on a port the system picks; check Ecoute().
    Robot_Tcp();
    ~Robot_Tcp();
    Robot_Tcp(const Robot_Tcp &) = delete;
    Robot_Tcp &operator=(const Robot_Tcp &) = delete;

    bool Ecoute() const;
    quint16 Port() const { return m_port; }
    // The mapping that reaches it: "tcp://127.0.0.1:PORT".
    QString Adresse() const;

    // The last connection accepted is still there.
    bool Client_Connecte() const;
    int Connexions() const { return m_connexions; }

    // Hands every byte to the connection, which sends them as the event loop runs
    // (the receiver, in the same thread, reads them meanwhile); false when no receiver
    // is connected.
    bool Envoyer(QByteArrayView octets);

    // The robot closes the connection, as a bridge that restarts does, once what it
    // was sending has gone.
    void Fermer_Client();
    // No new connection is accepted (they are refused) until Reprendre_Ecoute, which
    // listens on the same port again.
    void Arreter_Ecoute();
    bool Reprendre_Ecoute();

    // What the receiver sent to the robot, over every connection.
    qint64 Octets_Recus() const { return m_recus; }

private:
    void Accepter();

    std::unique_ptr<QTcpServer> m_serveur;
    QPointer<QTcpSocket> m_client;
    quint16 m_port = 0;
    int m_connexions = 0;
    qint64 m_recus = 0;
};

class Robot_Udp
{
public:
    Robot_Udp();
    ~Robot_Udp();
    Robot_Udp(const Robot_Udp &) = delete;
    Robot_Udp &operator=(const Robot_Udp &) = delete;

    // A UDP port of 127.0.0.1 free at the moment of asking, for the receiver to listen on.
    static quint16 Port_Libre();

    // One datagram to 127.0.0.1:`port`; false when it could not be sent whole.
    bool Envoyer(quint16 port, QByteArrayView octets);

private:
    std::unique_ptr<QUdpSocket> m_socket;
};

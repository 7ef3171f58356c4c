#pragma once
// A robot that sends datagrams (udp://:PORT): the program listens on the port, on
// every address of this machine, on the one address given, or in the multicast group
// given, and each datagram's bytes join the bytes waiting, in the order they came.
// Where a datagram came from is not looked at: whatever reaches the port is the
// robot's. A port another program holds is tried again later, as a lost line is.

#include "Source_Reseau.h"

class QUdpSocket;

class Source_Udp : public Source_Reseau
{
    Q_OBJECT

public:
    explicit Source_Udp(QObject *parent = nullptr);
    ~Source_Udp() override;

protected:
    void Tenter() override;
    void Couper() override;

private:
    void Lire_Datagrammes();

    QUdpSocket *m_socket = nullptr;
};

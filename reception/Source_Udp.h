#pragma once
// A robot that sends datagrams (udp://:PORT): the program listens on the port, on
// every address of this machine (udp://:PORT and udp://[::]:PORT, IPv4 and IPv6 alike),
// on the one address given, or in the multicast group given, and each datagram's bytes join the bytes
// waiting, in the order they came. Where a datagram came from is not looked at: whatever reaches the port is
// the robot's. A port another program holds is tried again later, as a lost line is. A datagram that arrives
// while the bytes waiting have no room for it is dropped whole and counted. Datagrams are taken
// Datagrammes_Par_Passe at a time, so that a flood never keeps the event loop from the user's clicks.

#include "Source_Reseau.h"

class QUdpSocket;

class Source_Udp : public Source_Reseau
{
    Q_OBJECT

public:
    static constexpr int Datagrammes_Par_Passe = 256;

    explicit Source_Udp(QObject *parent = nullptr);
    ~Source_Udp() override;

    // Why a multicast group could not be joined, from the system's error number.
    static Cause Cause_Adhesion(int erreur);

protected:
    void Tenter() override;
    void Couper() override;

private:
    void Lire_Datagrammes();

    QUdpSocket *m_socket = nullptr;
};

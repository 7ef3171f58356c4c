#pragma once
// A robot reached as a TCP client (tcp://HÔTE:PORT): an ESP32 or ESP8266 serial
// bridge, ser2net's raw ports, socat. The socket is opened for reading only and
// speaks raw TCP: no Telnet negotiation, not one byte sent to the peer. An attempt
// that neither connects nor fails within Delai_Connexion_Ms (the name looked up
// included) is given up and tried again later. A connection that stays quiet is
// probed by the system (no data sent): a peer that stops answering the probes, about
// Sonde_Apres_S + Sondes_Sans_Reponse × Sonde_Intervalle_S seconds after its last
// word, counts as lost. Once the bytes waiting reach their bound, the socket keeps at
// most Tampon_Socket bytes of its own and the system's window closes: the robot waits
// until the receive cycle has read.

#include "Source_Reseau.h"

#include <QAbstractSocket>

class QTcpSocket;
class QTimer;

class Source_Tcp : public Source_Reseau
{
    Q_OBJECT

public:
    static constexpr int Delai_Connexion_Ms = 5000;
    static constexpr int Sonde_Apres_S = 10;
    static constexpr int Sonde_Intervalle_S = 5;
    static constexpr int Sondes_Sans_Reponse = 3;
    static constexpr qint64 Tampon_Socket = 256 * 1024;

    explicit Source_Tcp(QObject *parent = nullptr);
    ~Source_Tcp() override;

    // How long an attempt may take (Delai_Connexion_Ms unless set); tests shorten it.
    void Regler_Delai_Connexion(int ms);

    // What the socket's `erreur` means for the source at `adresse`, open or connecting
    // for at most `delai_ms` (`systeme`: the system's own words, for the errors that have
    // no sentence of their own). A reset the socket tells as a close; the source tells it
    // apart.
    static Echec Cause_Erreur(QAbstractSocket::SocketError erreur, const Adresse_Reseau::Adresse &adresse,
                              bool ouverte, const QString &systeme, int delai_ms = Delai_Connexion_Ms);

protected:
    void Tenter() override;
    void Couper() override;
    void Place_Liberee() override;

private:
    // Takes from the socket what the bytes waiting have room for.
    void Prendre();
    void Erreur(int erreur);
    // How the open connection ended.
    Echec Cause_Fin(QAbstractSocket::SocketError erreur) const;
    Echec Hors_Delai() const;

    QTcpSocket *m_socket = nullptr;
    QTimer *m_delai;   // runs only while an attempt is under way
    int m_temoin = -1; // a second descriptor of the open connection (Linux)
};

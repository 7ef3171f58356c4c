#pragma once
// A robot reached as a TCP client (tcp://HÔTE:PORT): an ESP32 or ESP8266 serial
// bridge, ser2net's raw ports, socat. The socket is opened for reading only and
// speaks raw TCP: no Telnet negotiation, not one byte sent to the peer. An attempt
// that neither connects nor fails within Delai_Connexion_Ms (the name looked up
// included) is given up and tried again later. A connection that stays quiet is
// probed by the system (no data sent): a peer that stops answering the probes, about
// Sonde_Apres_S + Sondes_Sans_Reponse × Sonde_Intervalle_S seconds after its last
// word, counts as lost.

#include "Source_Reseau.h"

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

    explicit Source_Tcp(QObject *parent = nullptr);
    ~Source_Tcp() override;

    // How long an attempt may take (Delai_Connexion_Ms unless set); tests shorten it.
    void Regler_Delai_Connexion(int ms);

protected:
    void Tenter() override;
    void Couper() override;

private:
    void Erreur(int erreur);
    Echec Cause_Erreur(int erreur) const;
    Echec Hors_Delai() const;

    QTcpSocket *m_socket = nullptr;
    QTimer *m_delai; // runs only while an attempt is under way
};

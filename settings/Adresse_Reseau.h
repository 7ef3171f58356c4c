#pragma once
// A robot reached over the network instead of a serial device: the text a port is
// mapped to ("tcp://robot.local:2000", "udp://:4210"), read into its parts. A TCP
// source is a host (a name, an IPv4 address, or an IPv6 address between brackets)
// and a port the program connects to; a UDP source is a port the program listens
// on, on every address of this machine, on one of them, or in a multicast group.
// Pure logic: nothing here looks a name up or opens anything.

#include "Echec.h"

#include <QString>

#include <optional>

namespace Adresse_Reseau {

enum class Protocole { Tcp, Udp };

struct Adresse
{
    Protocole protocole = Protocole::Tcp;
    QString hote;     // as written, IPv6 without its brackets; empty for UDP on every address
    quint16 port = 0; // 1 to 65535

    // The mapping's text, written the one way the program writes it: lower-case
    // scheme, IPv6 between brackets ("tcp://[::1]:2000", "udp://:4210").
    QString Texte() const;
    // "robot.local:2000", "[::1]:2000", ":4210": what the messages name.
    QString Hote_Port() const;

    friend bool operator==(const Adresse &, const Adresse &) = default;
};

// True when `texte` is meant as a network source (it begins with tcp:// or udp://,
// in any case, blanks around it ignored), whether or not it is well written.
bool Est_Reseau(const QString &texte);

// The source `texte` names, blanks around it ignored; nothing when it is not one,
// with the French reason in `refus` (Source_Reseau_Illisible, naming the text).
std::optional<Adresse> Lire(const QString &texte, Echec *refus = nullptr);

// The examples the messages and the help give.
QString Exemple_Tcp(); // "tcp://robot.local:2000"
QString Exemple_Udp(); // "udp://:4210"

} // namespace Adresse_Reseau

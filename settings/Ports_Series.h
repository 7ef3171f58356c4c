#pragma once
// Which device each of the program's port numbers 1 to 4 reaches. A user can map
// a number to any device in the settings store, section Section(), keys Cle(1) to
// Cle(4) (matched without regard to case), for instance Com1=/dev/ttyUSB0, by hand
// or from the program (Associer).
// Without a key: /dev/ttyS0 to /dev/ttyS3 on Unix, COM1 to COM4 on Windows.
// A stored value is only ever used as the name of the device to open; on Unix
// it must be an absolute path, no longer than the system opens (4,096 bytes). A
// value beginning with tcp:// or udp:// names a robot on the network instead
// (Adresse_Reseau), and must be a well-written one.

#include "Echec.h"

#include <QList>
#include <QString>

namespace Ports_Series {

inline constexpr int Premier_Port = 1;
inline constexpr int Dernier_Port = 4;

// The store's section that holds the mapping ("Ports").
QString Section();

// The key of `port` in that section ("Com1").
QString Cle(int port);

struct Correspondance
{
    int port;       // 1 to 4
    QString chemin; // device path, e.g. "/dev/ttyUSB0"
    bool configure; // the path comes from the store, not the built-in default
    bool valide;    // the path can name a device (on Unix: absolute, not empty)
};

// The device for `port` (1 to 4).
Correspondance Peripherique(int port);

// The four mappings, ports 1 to 4.
QList<Correspondance> Toutes();

// The device to open for `port`, or why there is none: a number outside 1 to 4
// (Port_Inexistant), or a stored value that cannot name a device (Chemin_Port_Invalide).
struct Choix
{
    QString chemin;
    Echec echec;
};
Choix Choisir(int port);

// The built-in device of `port` when the store maps it to none ("/dev/ttyS0" for port 1).
QString Par_Defaut(int port);

// Maps `port` to `chemin` in the store at once, replacing any spelling of its key.
// Refuses (and writes nothing) a port outside 1 to 4 or a path that cannot name a
// device (Chemin_Saisi_Invalide); a store that cannot be written is reported
// (Association_Non_Inscriptible, Association_Ecriture_Echouee).
Echec Associer(int port, const QString &chemin);

// Removes the mapping of `port`, which reaches its built-in device again.
Echec Retirer(int port);

// A device for this run only (the command line's --peripherique): Choisir gives it
// for every port, and the store is neither read for it nor written. Associer and
// Retirer end it, since a device the user maps during the run is the one wanted from
// then on; an empty text ends it too.
void Imposer_Pour_La_Session(const QString &chemin);
QString Peripherique_Impose();

// A device name to show in examples when the machine offers none ("/dev/ttyUSB0").
QString Exemple_Peripherique();

// The file (or registry path) where a user adds a mapping, for messages and help.
QString Fichier_Stockage();

} // namespace Ports_Series

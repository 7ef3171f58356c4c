#pragma once
// Which device each of the program's port numbers 1 to 4 reaches. A user can map
// a number to any device in the settings store, section "Ports", keys "Com1" to
// "Com4" (matched without regard to case), for instance Com1=/dev/ttyUSB0.
// Without a key: /dev/ttyS0 to /dev/ttyS3 on Linux, COM1 to COM4 on Windows.
// A stored value is only ever used as the name of the device to open; on Unix
// it must be an absolute path.

#include <QList>
#include <QString>
#include <QStringList>

namespace Ports_Series {

inline constexpr auto Section_Ports = "Ports";

struct Correspondance
{
    int port;          // 1 to 4
    QString chemin;    // device path, e.g. "/dev/ttyUSB0"
    bool present;      // the device exists right now
    bool configure;    // the path comes from the store, not the built-in default
    bool valide;       // the path can name a device (on Unix: absolute, not empty)
};

// The device for `port` (any number; 1 to 4 are the ones the windows offer).
Correspondance Peripherique(int port);

// The four mappings, ports 1 to 4.
QList<Correspondance> Toutes();

// The serial devices present on this machine (system location, e.g. "/dev/ttyUSB0").
QStringList Peripheriques_Presents();

// The file (or registry path) where a user adds a mapping, for messages and help.
QString Fichier_Stockage();

} // namespace Ports_Series

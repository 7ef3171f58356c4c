#pragma once
// What the configuration window says of a port number: the device it reaches on this
// machine, whether that device is there now, and where that choice comes from, as the
// port button's tooltip and as its description to a screen reader. No widget here.

#include <QString>

namespace Textes_Port {

struct Textes
{
    QString bulle;       // the tooltip, plain text, or escaped markup when it could pass for some
    QString description; // one line for a screen reader
};

// Both, from one reading of the port's mapping; `fichier` is the settings store's file
// as the tooltip names it.
Textes Decrire(int port, const QString &fichier);

// The description alone, for a window not shown yet: no tooltip to build, so neither
// the settings file's name nor the device's other names are looked up.
QString Description(int port);

} // namespace Textes_Port

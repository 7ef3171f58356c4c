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

// Reads the port's mapping from the settings store; `fichier` is the store's file as
// the tooltip names it.
Textes Decrire(int port, const QString &fichier);

} // namespace Textes_Port

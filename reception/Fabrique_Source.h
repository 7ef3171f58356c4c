#pragma once
// The one place that knows which kind of source an address names: tcp://… and udp://…
// name robots on the network, anything else a serial device's path. A new kind of
// source is one class deriving from Source_Octets and one row here.

#include "Source_Octets.h"

#include <QString>

#include <memory>

namespace Fabrique_Source {

// A closed source for `adresse`, owned by `parent` too when one is given.
std::unique_ptr<Source_Octets> Creer(const QString &adresse, QObject *parent = nullptr);

// Whether `source` is the kind Creer makes for `adresse`: then it can be opened on it
// again rather than made anew.
bool Convient(const Source_Octets &source, const QString &adresse);

} // namespace Fabrique_Source

#pragma once
// What the user reads when the receiver's port fails: the link knows the device
// and what went wrong with it, this adds the port number the user chose and,
// where it helps, the devices present and how to map the port to another one.

#include "Echec.h"

#include <QString>

namespace Echec_Port {

// Port `port` could not be opened because of `cause` (from Ports_Series::Choisir
// or Liaison_Serie::Ouvrir_Liaison). With `reprise`, the missing device is being
// watched for, and the sentence says reception will begin by itself; a missing
// pseudo-terminal, which is never watched for, gets the advice to use a link.
// A network source's failure adds that the source is tried again by itself.
Echec Ouverture(int port, const Echec &cause, bool reprise = false);

// The line to `chemin`, opened as port `port`, was lost because of `cause`. With
// `reprise`, the device is being watched for and the sentence says so; without,
// it says how to reopen the port by hand (for a pseudo-terminal, that it does not
// come back and how to get a name that does).
// A network source, always tried again, says so whatever `reprise` is.
Echec Perte(int port, const QString &chemin, const Echec &cause, bool reprise = false);

} // namespace Echec_Port

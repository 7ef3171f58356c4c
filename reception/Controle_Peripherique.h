#pragma once
// The checks made on a serial device around its opening, without the link holding
// it, which give a failure its true cause (absent, a link that cannot be followed,
// not a serial port, someone's terminal, no right to read); and the paths of the
// devices present, as the device menus list them (Liste_Peripheriques).

#include "Echec.h"

#include <QString>
#include <QStringList>

namespace Controle_Peripherique {

// The serial devices present on this machine (system location, e.g. "/dev/ttyUSB0"),
// sorted: those the system lists, and those a stable link leads to.
QStringList Presents();

// The device `chemin` exists right now.
bool Est_Present(const QString &chemin);

// Before opening: Peripherique_Absent, Lien_En_Boucle, Pas_Un_Port_Serie,
// Terminal_De_Session (a terminal some program uses as its own) or Acces_Refuse
// when one of them is already certain; Aucune otherwise.
Echec Avant_Ouverture(const QString &chemin);

// After the system refused the open for lack of rights: Acces_Refuse when the
// user may not read the device; Aucune when it is readable (then another
// program holds it).
Echec Droits(const QString &chemin);

// After the device refused to be set up as a line: Pas_Un_Port_Serie when it is
// not a terminal at all (/dev/null); Aucune when it is one.
Echec Terminal(const QString &chemin);

} // namespace Controle_Peripherique

#pragma once
// The offer made in the receiver's message box when its port's device is missing:
// one button per serial device present that could stand in for it ("Utiliser
// /dev/ttyUSB0 pour Com 1"). Nothing is mapped until the user clicks one.

#include "Liste_Peripheriques.h"

#include <QList>
#include <QString>

#include <functional>

class QMessageBox;
class QObject;

namespace Offre_Peripheriques {

inline constexpr int Nombre_Max = 4;

// The devices present other than the machine's built-in ports, at most Nombre_Max.
QList<Liste_Peripheriques::Peripherique> A_Proposer();

// Adds the offer's buttons to `boite`. A click calls `choisi` with the name to map
// (the device's stable link when it has one), from the event loop once the box has
// closed, provided `contexte` still exists.
void Proposer(QMessageBox *boite, int port, QObject *contexte, std::function<void(const QString &)> choisi);

// Takes the buttons of an earlier offer out of `boite`.
void Retirer(QMessageBox *boite);

} // namespace Offre_Peripheriques

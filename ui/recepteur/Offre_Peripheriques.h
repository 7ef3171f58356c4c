#pragma once
// The offer made in the receiver's message box when its port's device is missing:
// one button per serial device present that could stand in for it ("Utiliser
// /dev/ttyUSB0 pour Com 1"), or, when another device has taken the port's name,
// one button to take that device. Nothing is mapped or opened until the user clicks.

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

// The same offer for the one name `nom` (the device `description` now answers to it):
// the port keeps its name, and the click opens what is there now.
void Proposer_Nom(QMessageBox *boite, int port, const QString &nom, const QString &description,
                  QObject *contexte, std::function<void(const QString &)> choisi);

// Takes the buttons of an earlier offer out of `boite`.
void Retirer(QMessageBox *boite);

} // namespace Offre_Peripheriques

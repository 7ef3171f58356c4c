#pragma once
// The lines a robot's sketch prints for a serial plotter (Serial.println), as the
// simulator's --valeurs sends them: labels with values and units, name=value, a header
// of words then bare values, labels alone then bare values, and plain text that names
// nothing. Pure logic: the same number always gives the same line.

#include <QByteArray>

namespace Robot {

// The line number `numero` (from 0), CR LF included. The first is the sketch's greeting,
// plain text; then a cycle of Lignes_Par_Cycle lines, whose values move slowly.
QByteArray Ligne_Valeurs(qint64 numero);

inline constexpr int Lignes_Par_Cycle = 8;

} // namespace Robot

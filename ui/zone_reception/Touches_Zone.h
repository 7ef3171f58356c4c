#pragma once
// The keys that move the reception area's cursor: the platform's movement keys, whose
// selecting form extends the selection. Apart from the area so that the table reads alone.

#include "Texte_En_Lignes.h"

class QKeyEvent;

namespace Touches_Zone {

// Whether `e` is one of those keys; if so, which movement and whether it selects.
bool Traduire(const QKeyEvent *e, Texte_En_Lignes::Mouvement &mouvement, bool &etendre);

} // namespace Touches_Zone

#pragma once
// The reception area's context menu: copying, selecting and searching, what the frame at
// the cursor did (said to assistive technology), saving the dump, the journal, freezing
// the display, and which frame scan reads the frames. Built from the area's public side
// only, so that what the menu offers reads apart from how the view works.

#include "Decodeur.h"

class QMenu;
class QWidget;
class Zone_Reception;

namespace Menu_Zone_Reception {

// The caller owns the menu; `journal_actif` says whether the window's journal runs,
// `regle` which scan reads the frames.
QMenu *Creer(Zone_Reception *zone, QWidget *parent, bool journal_actif, Decodeur::Regle_Decodage regle);

} // namespace Menu_Zone_Reception

#pragma once
// The reception area's context menu: copying and selecting, saving the dump, the
// journal, and freezing the display. Built from the area's public side only, so that
// what the menu offers reads apart from how the view works.

class QMenu;
class QWidget;
class Zone_Reception;

namespace Menu_Zone_Reception {

// The caller owns the menu; `journal_actif` says whether the window's journal runs.
QMenu *Creer(Zone_Reception *zone, QWidget *parent, bool journal_actif);

} // namespace Menu_Zone_Reception

#pragma once
// What a screen reader says for each control of the windows: a French name
// and, where the control's caption and tooltip are not enough, a description.
// Each window calls its function once its controls exist; the controls are found
// by object name, so the windows' own code stays as it is.
//
// Left alone on purpose: a label's name is its text, which changes with the
// settings; a button's is its caption; a bar's description (its value and when a
// frame set it) is kept up to date with the bars, and a control without a
// description of its own reads its tooltip.

class QWidget;

namespace Accessibilite {

// The configuration window. The port buttons' descriptions name the device each
// reaches, and follow it whenever their tooltips are brought up to date.
void Configuration(QWidget *fenetre);

// The receiver window, its reception area included (see Zone_Reception_Accessible).
void Recepteur(QWidget *fenetre);

// The help window.
void Aide(QWidget *fenetre);

} // namespace Accessibilite

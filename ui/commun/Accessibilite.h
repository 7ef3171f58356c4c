#pragma once
// What a screen reader says for each control of the windows: a French name and,
// where the control's caption and tooltip are not enough, a description. Each
// window applies its own table once its controls exist; the controls are found by
// object name, so the windows' own code stays as it is.
//
// Left alone on purpose: a label's name is its text, which changes with the
// settings; a button's is its caption; a bar's description (its value and when a
// frame set it) is kept up to date with the bars, and a control without a
// description of its own reads its tooltip.

#include <QAccessible>
#include <QString>

#include <initializer_list>

class QWidget;

namespace Accessibilite {

struct Texte_Accessible
{
    const char *objet;       // the control's object name
    const char *nom;         // empty: the control's own caption or text is its name
    const char *description; // empty: the tooltip, if any, stands for it
};

// Gives the controls of `fenetre` their names and descriptions. The windows are
// reported as windows to a screen reader from the first call on.
void Appliquer(QWidget *fenetre, std::initializer_list<Texte_Accessible> textes);

// Installs `fabrique` once, whoever asks; null installs only the windows' own.
void Installer_Fabrique(QAccessible::InterfaceFactory fabrique);

// A scroll area's own bars, which the windows do not name: "Défilement vertical de …".
void Nommer_Defilement(QWidget *fenetre, const char *objet, const QString &de_quoi);

} // namespace Accessibilite

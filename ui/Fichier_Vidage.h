#pragma once
// Saving what was received: the French file dialog that asks where, and the safe write
// of a dump (also used for the bar history's export). Kept apart from the reception
// area so that the journal can ask for a file the same way and so that writing a file
// needs no view.

#include "Echec.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QWidget;

namespace Fichier_Vidage {

// Asks where to save in a French file dialog that does not stop reception, then calls
// `suite` with the path (not at all when the user gives up, or `contexte` is gone).
void Demander_Fichier(QWidget *contexte, const QString &titre, const QString &nom_propose,
                      const std::function<void(const QString &)> &suite);

// Tests answer in the dialog's place: the path, or empty for "Annuler". Empty: the dialog.
using Choix_Fichier = std::function<QString(const QString &titre, const QString &nom_propose)>;
void Definir_Choix_Fichier(Choix_Fichier choix);

// Writes `contenu` to `chemin`: a file is replaced only once complete, a device or a
// pipe under that name is written to and stays what it is. A failure is `cause` with
// the path and the system's reason.
Echec Ecrire_Fichier(const QString &chemin, const QByteArray &contenu, Cause cause);

// Writes `texte` as UTF-8, after one line saying so when older text was dropped
// (`debut_perdu`); a file is replaced only once complete.
Echec Ecrire(const QString &chemin, const QString &texte, bool debut_perdu);

// "Enregistrer le vidage sous" with a dated name; `ecrire` writes the file, and a
// failure is told in a message box over `contexte`.
void Enregistrer_Sous(QWidget *contexte, const std::function<Echec(const QString &)> &ecrire);

} // namespace Fichier_Vidage

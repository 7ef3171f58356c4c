#pragma once
// Saving to a file the user picks: the French file dialog that asks where, the safe
// write that never makes the window wait, and the message when it fails. Used by the
// dump of the reception area, the journal and the bar history's export.

#include "Echec.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace Enregistrement_Fichier {

// Asks where to save in a French file dialog that does not stop reception, then calls
// `suite` with the path (not at all when the user gives up, or `contexte` is gone).
void Demander_Fichier(QWidget *contexte, const QString &titre, const QString &nom_propose,
                      const std::function<void(const QString &)> &suite);
// The same for another kind of file: `filtre` first among the dialog's filters
// ("Fichiers CSV (*.csv)"), and `suffixe` ("csv") for a new name typed without one.
void Demander_Fichier(QWidget *contexte, const QString &titre, const QString &nom_propose,
                      const std::function<void(const QString &)> &suite, const QString &filtre,
                      const QString &suffixe);

// Tests answer in the dialog's place: the path, or empty for "Annuler". Empty: the dialog.
using Choix_Fichier = std::function<QString(const QString &titre, const QString &nom_propose)>;
void Definir_Choix_Fichier(Choix_Fichier choix);

// Writes `contenu` to `chemin`: a file is replaced only once complete, a device or a
// pipe under that name is written to and stays what it is, and a terminal is refused
// (nothing saved ever goes on a line). A pipe's reader is waited for, but at most
// Ecriture_Tube::Attente_Lecteur() while it takes nothing. A failure is `cause` with
// the path and the reason.
Echec Ecrire_Fichier(const QString &chemin, const QByteArray &contenu, Cause cause);

// The same without ever making the window wait: a file is written at once and `fin`
// called before this returns; a pipe is written as its reader takes it, from the event
// loop, and `fin` called when that is done (never, if `contexte` goes first).
void Ecrire_Fichier_Puis(QObject *contexte, const QString &chemin, QByteArray contenu, Cause cause,
                         const std::function<void(const Echec &)> &fin);

// A save's failure, in a message box named `nom` over `contexte`'s window, with its title.
void Signaler_Echec(QWidget *contexte, const QString &nom, const Echec &echec);

} // namespace Enregistrement_Fichier

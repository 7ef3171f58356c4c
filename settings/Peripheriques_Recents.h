#pragma once
// The devices the user chose before, and the folders their links were picked in, kept
// in the settings store (section Section(), keys Cle_Recents() and Cle_Dossiers(), each
// a text of paths one a line) so that the port menu offers them again without anything
// typed. The store's eight line settings and the [Ports] mapping are not touched.

#include "Echec.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace Peripheriques_Recents {

// How many devices the menu remembers.
inline constexpr int Nombre_Maximal = 5;

QString Section();      // "Peripheriques"
QString Cle_Recents();  // "Recents"
QString Cle_Dossiers(); // "Dossiers"

// `recents` with `chemin` first, named once, cut to Nombre_Maximal. An empty path
// changes nothing.
QStringList Ajouter(const QStringList &recents, const QString &chemin);

// `dossiers` with `dossier` added at its end when it is not there yet.
QStringList Ajouter_Dossier(const QStringList &dossiers, const QString &dossier);

// `recents` with those `present` says are there first, each group in its order.
QStringList Presents_D_Abord(const QStringList &recents,
                             const std::function<bool(const QString &)> &present);

// The text a list is kept as, and back; empty lines are dropped.
QString Texte(const QStringList &chemins);
QStringList Liste(const QString &texte);

// What the store holds, most recent first; the folders in the order they were met.
QStringList Recents();
QStringList Dossiers();

// `chemin` becomes the most recent device; when it is a symbolic link, its folder is
// remembered too. A store that cannot be written is said (Recents_Non_Enregistres).
Echec Retenir(const QString &chemin);

} // namespace Peripheriques_Recents

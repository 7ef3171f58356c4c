#pragma once
// Which frame scan the user chose, kept in the settings store apart from the eight line
// settings: section "Reception", key "Decodage", text "blocs" or "continu". The scan by
// blocks is the program's own rule: an absent key, or a text that names no scan, reads
// as it.

#include "Decodeur.h"
#include "Echec.h"

#include <QString>

#include <optional>

namespace Choix_Decodage {

QString Section(); // "Reception"
QString Cle();     // "Decodage"

// "blocs" or "continu", as stored and as the command line takes it.
QString Texte(Decodeur::Regle_Decodage regle);
// The scan a text names (exactly, in lower case), or none.
std::optional<Decodeur::Regle_Decodage> Lire_Texte(const QString &texte);

// The stored choice; the scan by blocks when none is stored, or none can be read.
Decodeur::Regle_Decodage Lire();

// Stores `regle` and checks that the file now holds it.
Echec Enregistrer(Decodeur::Regle_Decodage regle);

} // namespace Choix_Decodage

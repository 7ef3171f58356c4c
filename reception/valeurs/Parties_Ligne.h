#pragma once
// One line of received text cut into its parts, each part told apart by its shape: a
// number (with a unit stuck to it: 7.4V, 23%, 12ms), a label and its number (dist:42,
// dist=42), a label alone (dist:), a word, or an empty place between two commas. Pure
// logic on bytes: nothing is decoded, so text in any encoding, or none, reads the same.
// What the parts mean together is the reader's business (Lecteur_Valeurs).

#include <QByteArrayView>

#include <optional>
#include <vector>

namespace Valeurs {

enum class Sorte : unsigned char {
    Nombre,          // 42, -1.5e3, 7.4V
    Etiquetee,       // dist:42, batt=7.4V
    Etiquette_Seule, // dist:
    Mot,             // anything else without ':' or '=' (robot, v1.2, cm)
    Vide,            // nothing between two commas (1,,3): a value missing from its place
    Separateur,      // ':' or '=' alone, after a blank (dist : 42)
    Sans_Etiquette,  // a number right after ':' or '=' (dist :42)
    Ignoree,         // a ':' or '=' part that is no label and value (12:30, etat:ok)
};

struct Partie
{
    Sorte sorte;
    QByteArrayView texte;     // the whole part as received
    QByteArrayView etiquette; // Etiquetee, Etiquette_Seule
    QByteArrayView unite;     // Nombre, Etiquetee, Sans_Etiquette; empty when none
    double valeur = 0;        // Nombre, Etiquetee, Sans_Etiquette
};

struct Nombre_Lu
{
    double valeur;
    QByteArrayView unite;
};

// Longest unit kept, in bytes: "tr/min", "degrés", "°C" fit; a longer tail is no unit.
inline constexpr qsizetype Unite_Maximum = 12;

// A number with a point for decimals and an optional exponent (-12, +0.5, .5, 5., 1e-3),
// then nothing or a unit; nothing when `texte` is not that, or its value is not finite.
std::optional<Nombre_Lu> Lire_Nombre(QByteArrayView texte);

// A unit as it may follow a number, stuck to it or as the next word: up to
// Unite_Maximum bytes, no digit, sign, point, ':' or '=', no control character.
bool Est_Unite(QByteArrayView texte);

// A word that may name a series: not empty, no control character, not a number.
bool Est_Etiquette(QByteArrayView texte);

// The parts of `ligne` in order, into `parties` (emptied first, its room kept). Parts are
// separated by blanks (space, tab, CR) and commas; one comma between blanks is a
// separator, each further one leaves an empty part, as does a comma that opens the line.
// Commas at the end of the line leave nothing (1,2, is two parts).
void Decouper(QByteArrayView ligne, std::vector<Partie> &parties);

} // namespace Valeurs

#pragma once
// The per-user settings store: the eight line settings of Variable::Parametres_Port
// under application "Orvanne", section "Settings". On Linux it is the INI file
// $XDG_CONFIG_HOME/Orvanne/Orvanne.conf (~/.config by default); on Windows the
// user's registry hive.

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

namespace Stockage {

inline constexpr auto Application = "Orvanne";
inline constexpr auto Section_Parametres = "Settings";

// The store itself; every reader and writer of the program goes through it.
std::unique_ptr<QSettings> Ouvrir_Stockage();

// The text under `section`/`cle`, the key matched without regard to case
// ("Bit_Donnee" finds "Bit_donnee"); nothing when no spelling of the key is there.
std::optional<QString> Lire_Valeur(QSettings &store, const QString &section, const QString &cle);

// Reads the eight settings into Variable::Parametres_Port. A missing value, a
// value that does not fit 16 bits, or an index outside its table loads as the
// first-run default of its field.
void Charger_Parametres();

struct Resultat_Enregistrement
{
    bool reussi;
    QString message; // French explanation when the store could not be written
};

// Writes the eight fields of Variable::Parametres_Port, each as its decimal text.
Resultat_Enregistrement Enregistrer_Parametres();

} // namespace Stockage

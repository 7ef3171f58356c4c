#pragma once
// The per-user settings store: the eight line settings of Variable::Parametres_Port
// under application "Orvanne", section "Settings". On Linux it is the INI file
// $XDG_CONFIG_HOME/Orvanne/Orvanne.conf (~/.config by default), every value in it read
// as the text it spells (Fichier_Ini); on Windows the user's registry hive.

#include "Echec.h"

#include <QList>
#include <QSettings>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace Stockage {

inline constexpr auto Application = "Orvanne";
inline constexpr auto Section_Parametres = "Settings";
// Reception settings beside the eight: the speed chosen beside the list
// (Variable::Vitesse_Autre), absent or 0 when the list's speed is used.
inline constexpr auto Section_Reception = "Reception";
inline constexpr auto Cle_Vitesse_Autre = "Vitesse_Autre";

// The store itself; every reader and writer of the program goes through it.
std::unique_ptr<QSettings> Ouvrir_Stockage();

// The text under `section`/`cle`, the section and the key matched without regard
// to case ("Bit_Donnee" finds "Bit_donnee", "Settings" finds "[settings]"); the
// exact spellings first, should a file hold several. A value the file spells as a
// list ("12,5" without quotes) comes back as written, its items joined by commas.
// Nothing when no spelling of the key is there.
std::optional<QString> Lire_Valeur(QSettings &store, const QString &section, const QString &cle);

// Lookups through listings of the store, made once: its sections at the first lookup
// that needs them, and a section's keys at the first lookup in it, where each lookup
// listed both before; a file of a million keys makes each listing most of a second,
// and start-up makes some fifty lookups. Each gives what Lire_Valeur gives, which reads
// through one. A key spelt exactly as asked is read without any listing.
// The program's own store (Fichier_Ini's format) keeps its listings from one store to
// the next, as long as what Qt holds of the file stays the same: Qt has neither read
// the file again nor written it (Fichier_Ini::Acces), Ecrire_Valeurs has set nothing,
// and the file on the disk has the same size and time. Another store is listed once for
// the life of its Instantane. One thread only.
class Instantane
{
public:
    explicit Instantane(QSettings &store);
    ~Instantane();
    std::optional<QString> Lire(const QString &section, const QString &cle);

    struct Listes; // the store's sections, and the keys of those asked for

private:
    Listes &Valides();
    const QStringList &Cles(Listes &listes, const QString &section);

    QSettings &m_store;
    std::unique_ptr<Listes> m_propres; // null when the store's listings are kept
};

// Writes each (key, text) under `section`, or removes the key where the text is null,
// leaving one spelling: other spellings of those keys go, in every spelling of the
// section. True when the file on the disk holds the result afterwards.
using Valeur = std::pair<QString, QString>;
bool Ecrire_Valeurs(QSettings &store, const QString &section, const QList<Valeur> &valeurs);

// Reads the eight settings into Variable::Parametres_Port, and the speed beside the
// list into Variable::Vitesse_Autre (0 when absent, 0 or not a speed the list's
// menu would take). A missing value, a text
// without any digit, a value that does not fit 16 bits, or an index outside its
// table loads as the first-run default of its field. Says so when the settings file
// is there but cannot be read, or holds lines that cannot be parsed, or can never be
// there (a plain file where one of its folders should be); the settings are loaded
// all the same, from what could be read.
Echec Charger_Parametres();

// Writes `vitesse` as the speed beside the list, or removes it when `vitesse` is 0,
// and checks that the file now holds it. The eight settings are not touched.
Echec Enregistrer_Vitesse_Autre(qint32 vitesse);

// Writes the eight fields of Variable::Parametres_Port, each as its decimal text,
// and checks that the file now holds them.
Echec Enregistrer_Parametres();

} // namespace Stockage

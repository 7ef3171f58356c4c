#pragma once
// The current serial-line settings shared by every window, the fixed option
// tables they index, the two fixed sets of values, and the line-settings text
// handed to the serial link.

#include "Echec.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace Variable {

struct Parametres
{
    qint16 Vitesse;        // index into Table_Vitesse
    qint16 Parite;         // index into Table_Parite
    qint16 Bit_Donnee;     // index into Table_Bit_Donnee
    qint16 Bit_Arret;      // index into Table_Bit_Arret
    qint16 Flux;           // index into Table_Flux, also the flow-control mode number
    qint16 Port;           // serial port number, 1 to 4
    qint16 Time_Out_Debut; // seconds; kept, shown and stored, used nowhere else
    qint16 Time_Out_Fin;   // seconds; likewise

    friend bool operator==(const Parametres &, const Parametres &) = default;
};

// The settings in force for this run.
extern Parametres Parametres_Port;

// Used for every value the store does not hold.
inline constexpr Parametres Parametres_Premier_Lancement{5, 2, 4, 0, 0, 1, 5, 5};
// Behind the "Paramètres Marzine" button: the same but 2400 bit/s.
inline constexpr Parametres Parametres_Marzine{4, 2, 4, 0, 0, 1, 5, 5};

// Entries in list order: a list's selected position is the table index.
extern const QStringList Table_Vitesse;
extern const QStringList Table_Parite;
extern const QStringList Table_Bit_Donnee;
extern const QStringList Table_Bit_Arret;
extern const QStringList Table_Flux;

// The entry at `index`, or nothing when the index lies outside the table.
std::optional<QString> Lire_Table(const QStringList &table, int index);

// "speed,parity,data,stop", e.g. "4800,N,8,1"; nothing when an index is out of its table.
std::optional<QString> Compose_Settings(const Parametres &parametres);
// Parametres_Port with Vitesse_Autre.
std::optional<QString> Compose_Settings();

// Nothing when every field that indexes a table lies in it; otherwise
// Cause::Reglage_Hors_Liste for the first one that does not.
Echec Verifier_Indices(const Parametres &parametres);

// A speed beside the list, in bit/s: while it is above 0 the line opens at it
// instead of Table_Vitesse[Vitesse], which stays as it is. 0: the list's speed.
extern qint32 Vitesse_Autre;

// The speeds the list's context menu offers beside the typed one.
extern const QList<qint32> Vitesses_Autres_Proposees;
inline constexpr qint32 Vitesse_Autre_Minimale = 50;
inline constexpr qint32 Vitesse_Autre_Maximale = 12'000'000;

// A speed the user typed, as a whole number of bit/s (blanks around it allowed);
// Cause::Vitesse_Autre_Invalide for anything else or a number out of the bounds.
std::optional<qint32> Lire_Vitesse_Autre(const QString &texte, Echec *refus = nullptr);

// As Compose_Settings, with the speed `vitesse_autre` in place of the list's when
// it is above 0.
std::optional<QString> Compose_Settings(const Parametres &parametres, qint32 vitesse_autre);

// Writes the Marzine preset into Parametres_Port (neither the store nor the port is touched).
void Appliquer_Parametres_Marzine();

} // namespace Variable

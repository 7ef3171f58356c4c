#pragma once
// The eight setting fields in one table, in the order they are stored: the store's
// keys, the name the user knows each one by, the options it indexes, where it lives
// in Variable::Parametres, and how the receiver labels it. The store, the windows
// and the tests walk this table, so that a new field is one new row.

#include "Variable.h"

#include <QString>
#include <QStringList>

namespace Variable {

struct Champ
{
    const char *cle;          // key written in the store
    const char *cle_lue;      // key read: the data bits have always been read as "Bit_donnee"
    const char *nom;          // the name the user knows it by (UTF-8), in messages and captions
    const QStringList *table; // the options it indexes; null for a plain number
    qint16 Parametres::*membre;
    qint16 plus_petit;           // for a plain number, the smallest and largest value the windows offer
    qint16 plus_grand;           // (0 for a field with a table, which its table bounds)
    const char *etiquette_avant; // the receiver's label around the value (UTF-8); null when not shown
    const char *etiquette_apres;

    QString Nom() const { return QString::fromUtf8(nom); }
    qint16 Premier_Lancement() const { return Parametres_Premier_Lancement.*membre; }
};

inline constexpr Champ Champs[] = {
    {"Vitesse", "Vitesse", "Vitesse", &Table_Vitesse, &Parametres::Vitesse, 0, 0, "Vitesse : ", " Bauds"},
    {"Parite", "Parite", "Parité", &Table_Parite, &Parametres::Parite, 0, 0, "Parité : ", ""},
    {"Bit_Donnee", "Bit_donnee", "Bits de données", &Table_Bit_Donnee, &Parametres::Bit_Donnee, 0, 0,
     "Nombre de bits de données : ", ""},
    {"Bit_Arret", "Bit_Arret", "Bits d'arrêt", &Table_Bit_Arret, &Parametres::Bit_Arret, 0, 0,
     "Nombre de bits d'arrêt : ", ""},
    {"Flux", "Flux", "Flux", &Table_Flux, &Parametres::Flux, 0, 0, "Contrôle de flux : ", ""},
    {"Port", "Port", "Port", nullptr, &Parametres::Port, 1, 4, "Port Com ", ""},
    {"Time_Out_Debut", "Time_Out_Debut", "Durée du time out début", nullptr, &Parametres::Time_Out_Debut,
     -32768, 32767, nullptr, nullptr},
    {"Time_Out_Fin", "Time_Out_Fin", "Durée du time out fin", nullptr, &Parametres::Time_Out_Fin, -32768,
     32767, nullptr, nullptr},
};

// The row of the field `membre`.
const Champ &Champ_De(qint16 Parametres::*membre);

// The receiver's label for `valeur` of `champ`: "Vitesse : 4800 Bauds", "Port Com  1";
// "?" stands for an index outside the field's table.
QString Texte_Etiquette(const Champ &champ, qint16 valeur);

// The receiver's speed label: "Vitesse : 115200 Bauds" for a speed beside the list
// (`vitesse_autre` above 0), otherwise the list's entry at `index`.
QString Texte_Etiquette_Vitesse(qint16 index, qint32 vitesse_autre);

// Every label `champ` can show for a value the windows offer (each entry of its
// table, or its smallest and largest number), to size the font on.
QStringList Textes_Etiquette_Possibles(const Champ &champ);

} // namespace Variable

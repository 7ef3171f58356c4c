#pragma once
// What went wrong, in one small type used by every part of the program: a cause
// the code and the tests can compare, and the values that complete its French
// sentence. The sentences themselves are in one table (Echec.cpp), keyed by cause,
// so that every message the user can see is written in one place.

#include <QString>
#include <QStringList>

enum class Cause {
    Aucune, // no failure

    // Settings store
    Stockage_Non_Inscriptible,   // %1 the settings file
    Stockage_Ecriture_Echouee,   // %1 the settings file
    Stockage_Dossier,            // %1 the settings file, which is a folder
    Stockage_Lecture_Refusee,    // %1 the settings file
    Stockage_Lecture_Impossible, // %1 the settings file, %2 the system's reason
    Stockage_Format_Illisible,   // %1 the settings file

    // Settings model
    Reglage_Hors_Liste, // %1 the setting's name, %2 its value, %3 the last position of its list

    // Configuration window
    Reglages_Refuses,   // %1 the refusals, one a line
    Liste_Sans_Choix,   // %1 the list's name
    Liste_Hors_Choix,   // %1 the list's name, %2 the text in its box
    Duree_Hors_Limites, // %1 the box's name, %2 its text
};

// Every cause the sentence table holds, in the table's order.
QList<Cause> Causes_Connues();

// The sentence of `cause`, with %1, %2… where its values go.
QString Modele_Echec(Cause cause);

struct Echec
{
    Cause cause = Cause::Aucune;
    QStringList valeurs; // in the order of the sentence's %1, %2…

    Echec() = default;
    Echec(Cause c, QStringList v = {}) : cause(c), valeurs(std::move(v)) {}

    // True when something failed.
    explicit operator bool() const { return cause != Cause::Aucune; }

    // The French sentence for the user; empty when nothing failed.
    QString Message() const;

    friend bool operator==(const Echec &, const Echec &) = default;
};

// The cause and the message, for QtTest's report of a failed comparison.
char *toString(const Echec &echec);

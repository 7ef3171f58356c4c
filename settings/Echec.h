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
    Stockage_Non_Inscriptible, // %1 the settings file
    Stockage_Ecriture_Echouee, // %1 the settings file

    // Bar history
    Historique_Export_Echoue, // %1 the CSV file, %2 the system's reason
};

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

#pragma once
// The program's command line, read before anything graphical starts so that
// --help, --version and a mistyped option answer in a terminal without a display,
// and never open a window or the port. Qt's own options (-platform, -style…) are
// accepted as they are and left for the application object to use.

#include "Decodeur.h"
#include "Echec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace Ligne_Commande {

enum class Action {
    Lancer,  // start the windows
    Aide,    // print the usage and stop
    Version, // print the name, the version and the licence and stop
    Erreur,  // the line cannot be used: say why and where the help is, stop with status 2
};

struct Options
{
    Action action = Action::Lancer;
    QString journal;                // --journal FICHIER; empty when not asked for
    QString peripherique;           // --peripherique CHEMIN, made absolute (a network source as
                                    // written); empty when not given
    qint32 vitesse = 0;             // --vitesse N, bit/s, for this run only; 0 when not asked for
    bool plateforme_donnee = false; // Qt's -platform is on the line
    Echec erreur;                   // why, for Action::Erreur
    // --decodage blocs|continu: the frame scan for this run, not stored; none when not asked for.
    std::optional<Decodeur::Regle_Decodage> decodage;
};

// Exit status for a line that cannot be used.
inline constexpr int Statut_Erreur = 2;

// argv as text, the program's name first.
QStringList Arguments(int argc, const char *const *argv);

// Reads the arguments, the program's name first. An unknown option, an option
// without its value, a value given to an option that takes none, a speed that is
// not a whole number of bit/s within the bounds, a network source badly written, or a
// word that is no option is an error.
Options Analyser(const QStringList &arguments);

// The usage text printed by --help (French, ends with a line end).
QString Texte_Aide();

// "Orvanne <version>" and the licence line.
QString Texte_Version();

// What is printed for an error: "orvanne : <why>", then "Pour l'aide : orvanne --aide".
QString Texte_Erreur(const Echec &erreur);

// Prints what `options` asks for (help and version on standard output, an error
// on standard error) and returns the exit status: 0, or Statut_Erreur.
int Repondre(const Options &options);

} // namespace Ligne_Commande

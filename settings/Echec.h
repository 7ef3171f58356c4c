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
    Stockage_Pas_Un_Dossier,     // %1 the settings file, %2 the place on its way that is no folder
    Stockage_Avis,               // %1 several of the sentences above and below, one a paragraph

    // Settings model
    Reglage_Hors_Liste, // %1 the setting's name, %2 its value, %3 the last position of its list

    // Configuration window
    Reglages_Refuses,   // %1 the refusals, one a line
    Liste_Sans_Choix,   // %1 the list's name
    Liste_Hors_Choix,   // %1 the list's name, %2 the text in its box
    Duree_Hors_Limites, // %1 the box's name, %2 its text

    // Serial link
    Port_Inexistant,                // %1 the port number
    Port_Non_Ouvert,                // %1 the port number, %2 why (a sentence of the link, advice)
    Liaison_Perdue,                 // %1 the device, %2 the port number, %3 why
    Liaison_Perdue_Pseudo_Terminal, // %1 the device, %2 the port number, %3 why, %4 the advice
    Chemin_Port_Invalide,           // %1 the settings file, %2 the stored value
    Conseil_Association,            // %1 port number, %2 store key, %3 example device, %4 section, %5 file
    Peripheriques_Presents,         // %1 the devices present, comma-separated
    Aucun_Peripherique_Present,
    Peripherique_Absent, // %1 the device
    Lien_En_Boucle,      // %1 the device
    Pas_Un_Port_Serie,   // %1 the device
    Acces_Refuse,        // %1 the device, %2 the group that owns it
    Peripherique_Occupe, // %1 the device, %2 the system's own words
    Parametres_Refuses,  // %1 the device, %2 the system's own words
    Reponse_Inattendue,  // %1 the device, %2 the system's own words
    Reglages_Non_Tenus,  // %1 the device, %2 the settings it did not take
    Peripherique_Perdu,
    Terminal_De_Session, // %1 the device, %2 the program that has it as its terminal, %3 its process number
    Autre_Peripherique,  // %1 the name, %2 the device that now answers to it
    Pseudo_Terminal_Sans_Retour, // advice: a lost pseudo-terminal is not reopened
    Ligne_Illisible,             // %1 the line-settings text, %2 what is wrong with it
    Ligne_Nombre_Valeurs,
    Ligne_Vitesse_Illisible,  // %1 the speed as written
    Ligne_Parite_Illisible,   // %1 the parity as written, %2 the letters allowed
    Ligne_Donnees_Illisibles, // %1 the data bits as written, %2 the choices
    Ligne_Arret_Illisible,    // %1 the stop bits as written, %2 the choices
    Flux_Inexistant,          // %1 the mode, %2 the highest mode
    Donnees_Inapplicables,    // %1 the data bits
    Arret_Inapplicable,       // %1 the stop bits
    Parite_Inapplicable,      // %1 the parity letter
    Reglage_Vitesse,          // %1 the speed asked, %2 the speed the device gives
    Reglage_Parite,           // %1 the parity letter
    Reglage_Donnees,          // %1 the data bits
    Reglage_Un_Arret,         // %1 the stop bits (1)
    Reglage_Deux_Arrets,      // %1 the stop bits (2)
    Reglage_Flux,             // %1 the flow-control name
    Reglages_Non_Lus,

    // Help window
    Aide_Introuvable,    // %1 the file's name, %2 the places searched, one a line
    Aide_Pas_Un_Fichier, // %1 a place searched, where something else holds the name
    Aide_Illisible_Type, // %1 the file, no longer a plain file
    Aide_Trop_Grosse,    // %1 the file, %2 its size, %3 the largest size shown
    Aide_Illisible,      // %1 the file, %2 the system's reason

    // Journal
    Journal_Ouverture_Impossible, // %1 the journal file, %2 why
    Journal_Ecriture_Echouee,     // %1 the journal file, %2 why
    Journal_Fichier_Supprime,     // %1 the journal file
    Vidage_Ecriture_Echouee,      // %1 the file the dump was saved to, %2 why

    // Bar history
    Historique_Export_Echoue, // %1 the CSV file, %2 the system's reason

    // Alerts on the bars
    Alertes_Non_Inscriptibles, // %1 the settings file
    Alertes_Ecriture_Echouee,  // %1 the settings file
    Alerte_Refusee,            // %1 the settings file, %2 the key, %3 its value quoted, %4 what it takes
    Cloche_Refusee,            // %1 the settings file, %2 the key, %3 its value quoted

    // Devices
    Chemin_Saisi_Invalide,        // %1 the path as typed, %2 an example device
    Peripherique_Introuvable,     // %1 the name picked or typed in the file chooser
    Association_Non_Inscriptible, // %1 the port number, %2 the settings file
    Association_Ecriture_Echouee, // %1 the port number, %2 the settings file
    Liaison_Perdue_Reprise,       // %1 the device, %2 the port number, %3 why
    Reprise_Attendue,             // %1 the device

    // Devices chosen before
    Recents_Non_Enregistres, // %1 the settings file

    // Network sources
    Source_Reseau_Illisible,   // %1 the text, %2 what is wrong, %3 a TCP example, %4 a UDP example
    Reseau_Protocole,          // the text begins neither with tcp:// nor with udp://
    Reseau_Espace,             // a blank inside
    Reseau_Hote_Manquant,      // no host before the port
    Reseau_Port_Manquant,      // no port after the host
    Reseau_Port_Invalide,      // %1 the port as written
    Reseau_Hote_Invalide,      // %1 the host as written
    Reseau_IPv6_Sans_Crochets, // an IPv6 address without its brackets
    Reseau_Reste,              // %1 what follows the port
    Reseau_Udp_Nom,            // %1 the name given where a UDP source wants an address
    Connexion_Refusee,         // %1 host:port
    Hote_Inconnu,              // %1 the host
    Reseau_Injoignable,        // %1 host:port, %2 the system's own words
    Connexion_Delai,           // %1 host:port, %2 the seconds waited
    Connexion_Fermee,          // %1 host:port
    Reseau_Erreur,             // %1 host:port, %2 the system's own words
    Ecoute_Udp_Impossible,     // %1 host:port, %2 the system's own words
    Source_Reseau_Perdue,      // %1 the source, %2 the port number, %3 why
    Reconnexion_Attendue,      // advice: the source is tried again by itself

    // Network sources: how an open connection ended, a multicast group not joined
    Connexion_Reinitialisee, // %1 host:port
    Connexion_Sans_Reponse,  // %1 host:port, %2 the seconds from its last word to the loss
    Multidiffusion_Refusee,  // %1 the group, %2 the port, %3 why (one of the three below)
    Multidiffusion_Sans_Interface,
    Multidiffusion_Trop_De_Groupes,
    Multidiffusion_Non_Prise_En_Charge,

    // Command line and display
    Option_Inconnue,    // %1 the option as written
    Valeur_Manquante,   // %1 the option, %2 what it wants
    Valeur_Inattendue,  // %1 the option
    Valeur_Jointe,      // %1 the option as written, %2 its value
    Argument_Inattendu, // %1 the argument
    Aucun_Affichage,
    Affichage_Injoignable, // %1 what was tried (the display, or the platform)

    // Speeds beside the list
    Vitesse_Autre_Invalide,    // %1 the text as typed, %2 the smallest speed, %3 the largest
    Vitesse_Autre_Non_Retenue, // %1 why the store did not take it
    Vitesse_Hors_Liste,        // %1 the list's name, %2 the text in its box
    // Frame decoding
    Decodage_Inconnu,          // %1 the option, %2 the value as written, %3 the values allowed
    Decodage_Non_Inscriptible, // %1 the settings file
    Decodage_Ecriture_Echouee, // %1 the settings file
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

// `valeur` (a text from the settings file, the command line or a dialog) as a message
// quotes it, on screen and on the terminal: each control character spelt out ("\n",
// "\x1B", "\u0085"), since no font draws one and a terminal obeys it, and past
// Longueur_Citee characters the head alone, followed by its length ("… (10485760
// caractères)"): a label that wraps a whole megabyte holds the window for seconds.
inline constexpr qsizetype Longueur_Citee = 80;
QString Citer(const QString &valeur);

// The cause and the message, for QtTest's report of a failed comparison.
char *toString(const Echec &echec);

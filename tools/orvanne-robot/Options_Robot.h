#pragma once
// The simulator's command line: what it is asked to send, where and how fast,
// read from the arguments into plain values, with a French message for anything
// it cannot use. Also the hexadecimal byte lists a user types or stores in a file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace Robot {

enum class Motif {
    Balayage,  // every bar 0 to 6 in turn, each rising and falling slowly
    Aleatoire, // a random bar 0 to 6 and a random value
    Octets,    // fixed bytes (--sequence, --fichier, --fichier-brut) cut into frames
    Rejeu,     // the blocks of a receiver's journal, with their recorded gaps
    Valeurs,   // text lines for a serial plotter, sweep frames between them if asked
};

enum class Anomalie {
    Coupee,    // the frame split across two bursts
    Parasites, // a stray byte before the frame, in the same burst
    Valeur_FF, // 0xFF as the value byte: a real value, not a marker
    Index_7,   // bar index 7, which no frame may reach
};

struct Options
{
    QString peripherique;         // empty: create a pseudo-terminal
    int tcp = -1;                 // --tcp PORT, on 127.0.0.1 (0: a free port); -1: none
    QString udp;                  // --udp HÔTE:PORT, where datagrams go; empty: none
    int vitesse = 4800;           // bits per second, 8N1
    QString lien;                 // symbolic link to the pseudo-terminal, or empty
    bool attendre_lecteur = true; // pseudo-terminal: send nothing until it is opened
    Motif motif = Motif::Balayage;
    QByteArray octets;             // Motif::Octets: the bytes to send
    QString fichier;               // Motif::Octets read from this file, still to be loaded
    bool fichier_brut = false;     // the file holds the bytes themselves, not hexadecimal
    bool en_boucle = false;        // Motif::Octets: start again at the end
    std::optional<quint32> graine; // Motif::Aleatoire: reproducible draws
    int intervalle_ms = 250;       // silence between two bursts
    int trames_par_salve = 1;
    qint64 nombre = 0;         // stop after this many frames; 0: no limit
    qint64 duree_ms = 0;       // stop after this long; 0: no limit
    QList<Anomalie> anomalies; // taken in turn by the frames that carry one
    int anomalie_une_sur = 3;  // one frame in this many carries an anomaly
    bool verbeux = false;      // print every burst
    QString journal;           // Motif::Rejeu: the journal's path
    double acceleration = 1;   // Motif::Rejeu: the recorded gaps divided by this
    int entre_lignes = 0;      // Motif::Valeurs: sweep frames (with CR LF) between two lines
};

struct Analyse
{
    Options options;
    bool aide = false;    // --aide: print the usage text and stop
    bool version = false; // --version: print the name, version and licence and stop
    QString erreur;       // French, empty when the arguments are usable
};

// Reads the arguments (without the program name). Values follow their option,
// as the next argument or after "=" (--intervalle 300, --intervalle=300).
Analyse Analyser_Arguments(const QStringList &arguments);

// The text printed by --aide.
QString Texte_Utilisation();

// The text printed by --version.
QString Texte_Version();

struct Lecture_Octets
{
    QByteArray octets;
    QString erreur; // French, empty on success
};

// Hexadecimal bytes separated by blanks or commas: "FF 00 03 40", "ff,0,3,40",
// "0xFF 0x00", "FF000340". A group of one or two digits is one byte, so the
// receiver's own dump ("FF 0 3 40 ") reads back as it was received; a longer group
// must have an even number of digits. "#" starts a comment that runs to the end
// of the line.
Lecture_Octets Lire_Octets_Hexa(QStringView texte);

// The file's bytes: as they are (brut) or read as hexadecimal text. Refuses files
// larger than a few megabytes, which could not be a replay of this line.
Lecture_Octets Lire_Fichier_Octets(const QString &chemin, bool brut);

} // namespace Robot

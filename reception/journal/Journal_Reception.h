#pragma once
// The journal of a reception session: a plain-text file that records each block the
// receive cycle reads, as it is read, and the bars those blocks moved, so that a run
// can be looked at again later or replayed into a receiver with the same timing.
//
// One record a line (Format_Journal.h), read back by Lecteur_Journal:
//   # Orvanne 1.0.0, journal commencé le 2026-12-24 à 15:04:05.120 ; périphérique ...
//   arrivees 0:95 2:98                    the next block's bytes from 0 arrived at 95 ms,
//                                         from 2 at 98 ms
//   bloc 15:04:05.223 103 FF 00 03 40    local time, ms since the journal began, bytes
//   barre 3 = 64                          the block above moved bar 3 to 64
//   # 15:04:09.877 4757 entrée en réception ; périphérique ...
//   # 15:04:10.102 4982 alerte : barre 3 = 250 > 200
// The first comment names the program's version and the line in use; every later
// entry into reception, every loss of the line, every reconnection and every alert
// that fires on a bar add one.
//
// Each line reaches the system as soon as it is noted (nothing waits in the program),
// so a crash loses at most the line being written; a line the disk has no room for is
// taken back whole, so the file always ends on a complete record. The first failure to write closes
// the journal and is returned once; after that every call does nothing.

#include "Arrivees.h"
#include "Echec.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

class Journal_Reception
{
public:
    Journal_Reception() = default;
    Journal_Reception(const Journal_Reception &) = delete;
    Journal_Reception &operator=(const Journal_Reception &) = delete;

    // Creates (or empties) the file and writes the first comment; `ligne` describes the
    // line in use ("périphérique /dev/pts/3, ligne 4800,N,8,1, contrôle de flux comNone").
    // A journal already open is closed first.
    Echec Ouvrir(const QString &chemin, const QString &ligne);
    void Fermer();

    bool Est_Ouvert() const { return m_fichier.isOpen(); }
    QString Chemin() const { return m_chemin; }

    // The records; each does nothing when the journal is closed, and an empty block is
    // not a block.
    Echec Noter_Entree(const QString &ligne);
    Echec Noter_Perte(const QString &message);
    Echec Noter_Reprise(const QString &ligne);
    // The last line of a journal the user stops, or that ends with the program.
    Echec Noter_Fin();
    // A block, with when each part of it arrived when that is known.
    Echec Noter_Bloc(QByteArrayView octets);
    Echec Noter_Bloc(const Octets_Horodates &octets);
    Echec Noter_Barre(int index, int valeur);
    // An alert fired: "barre 3 = 250 > 200".
    Echec Noter_Alerte(const QString &alerte);
    // Anything else worth a line ("lecture attendue 1203 ms…").
    Echec Noter_Remarque(const QString &remarque);

    // The program's version, as the first comment gives it.
    static QString Version();

private:
    Echec Commentaire(const QString &texte);
    QByteArray Horodatage() const; // "15:04:05.223 103"
    Echec Ecrire(const QByteArray &ligne);

    QFile m_fichier;
    QString m_chemin;
    qint64 m_debut = 0; // when the journal began, on the arrivals' clock
};

#pragma once
// What the robot sent, in rows of 16 bytes as a hex editor shows them: each row with its
// offset since the entry into reception, the time its first byte arrived, its bytes and
// the frames the scan read among them. A frame that straddles two rows is marked on both,
// in the same bar's colour. An entry into reception starts a new row at offset 0; the
// rows before it stay. Bounded: at most `rangees_max` rows, the oldest dropped first.
// Pure logic on Qt Core.

#include "Arrivees.h"
#include "Decodeur.h"

#include <QList>
#include <QString>

#include <array>
#include <deque>

class Hexa_Recu
{
public:
    static constexpr int Par_Rangee = 16;

    // A frame's bytes in one row: columns debut to debut + longueur - 1.
    struct Marque
    {
        quint8 debut;
        quint8 longueur;
        quint8 index;
        bool appliquee; // it moved its bar
    };
    // Four bytes a frame, frames never overlap: a row holds parts of five at most.
    static constexpr int Marques_Max = 5;
    struct Rangee
    {
        qint64 decalage = 0; // of its first byte since the entry
        qint64 instant = -1; // when its first byte arrived (ms since the epoch)
        std::array<char, Par_Rangee> octets{};
        quint8 longueur = 0;
        quint8 marques = 0; // how many of `marque` are used
        std::array<Marque, Marques_Max> marque{};
    };

    explicit Hexa_Recu(qsizetype rangees_max = 65'536);

    // A block read, each part dated by its arrival, with the frames the scan read in it
    // (a negative position: begun in the blocks before, whose rows are marked too).
    void Ajouter(const Octets_Horodates &bloc, const QList<Decodeur::Trame_Vue> &trames);
    // A new entry into reception: offsets start again at 0, on a row of their own.
    void Recommencer();

    // The rows kept, oldest first; the last may be partly filled.
    const std::deque<Rangee> &Rangees() const { return m_rangees; }
    // How many rows were ever dropped: the first kept is number Retirees().
    qint64 Retirees() const { return m_retirees; }
    // Rows ever made: the last kept is number Faites() - 1. A block changes no row made
    // before the last two of those made before it (a frame begun earlier is three bytes).
    qint64 Faites() const { return m_retirees + qint64(m_rangees.size()); }

    // The columns of a row as shown: "15:04:05.223", "00000010", "FF 00 03 40 0D 0A",
    // "....\r\n" as ASCII with '.' outside 0x20 to 0x7E. The bytes are padded with
    // blanks to a full row when `remplir`, so that the ASCII column lines up.
    static QString Heure(const Rangee &rangee);
    static QString Decalage(const Rangee &rangee);
    static QString Octets(const Rangee &rangee, bool remplir);
    static QString Ascii(const Rangee &rangee);
    // The whole row as one line of text, as copied and saved.
    static QString Ligne(const Rangee &rangee, bool heures);
    // Where byte `colonne` begins in Octets().
    static constexpr int Colonne_Texte(int colonne) { return 3 * colonne; }

private:
    void Ajouter_Octet(char octet, qint64 instant);
    void Marquer(qint64 debut, const Decodeur::Trame_Vue &trame);

    qsizetype m_rangees_max;
    std::deque<Rangee> m_rangees;
    qint64 m_retirees = 0;
    qint64 m_decalage = 0;         // of the next byte since the entry
    bool m_nouvelle_rangee = true; // the next byte begins a row
};

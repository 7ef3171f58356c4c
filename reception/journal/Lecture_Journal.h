#pragma once
// Reading a journal back (see Format_Journal.h for its lines): the blocks, with the
// time each was read at and, in journals that keep them, when their bytes arrived. Bar lines and comments
// are checked for shape and passed over. A line that does not read stops the reading with its number; a last
// line without its line end that is the start of a well-formed record (what a writer stopped by a full disk
// leaves) is passed over with a warning.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <limits>
#include <optional>

#include <QList>

struct Bloc_Journal
{
    // The block's bytes from `debut` on arrived `ms` after the journal began.
    struct Arrivee
    {
        qsizetype debut;
        qint64 ms;
    };

    qint64 ms = 0;           // since the journal began, when it was read
    QByteArray octets;       // never empty
    QList<Arrivee> arrivees; // in order, the first at 0; none in older journals

    // The block as the robot sent it: one piece for each time its bytes arrived, each
    // dated by its arrival (a block of an older journal is one piece, at its read time).
    QList<Bloc_Journal> Morceaux() const;
};

// The lines of a journal from `source`'s current position, and no further than
// `taille` bytes from there.
class Lecteur_Journal
{
public:
    explicit Lecteur_Journal(QIODevice &source, qint64 taille = std::numeric_limits<qint64>::max());

    // The next block; nothing at the end of the journal or at a malformed line.
    std::optional<Bloc_Journal> Suivant();

    // French, with the line's number; empty while every line read was well formed.
    QString Erreur() const { return m_erreur; }

    // The last line, when it has no line end and is the beginning of a well-formed
    // line: what a writer stopped by a full disk leaves. It is passed over, and this
    // says so (French, with its number); empty otherwise.
    QString Avertissement() const { return m_avertissement; }

    // Bytes read from the start up to the end of the last line taken.
    qint64 Lus() const { return m_lus; }

private:
    bool Lire_Ligne_Suivante(); // into m_ligne, with its line end; false at the end

    QIODevice &m_source;
    qint64 m_reste;   // bytes the reader may still take from the source
    qint64 m_lus = 0; // see Lus()
    qint64 m_numero = 0;
    QByteArray m_ligne;                      // kept from line to line, so its room is reused
    QList<Bloc_Journal::Arrivee> m_arrivees; // read before the block they belong to
    QString m_erreur;
    QString m_avertissement;
};

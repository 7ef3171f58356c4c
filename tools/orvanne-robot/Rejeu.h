#pragma once
// Reading back a journal the receiver recorded, to send its blocks again with the
// gaps they were read with. Only the block lines matter here:
//   bloc 15:04:05.223 103 FF 00 03 40   (local time, ms since the journal began, bytes)
// Bar lines ("barre 3 = 64") and "#" comments are checked for shape and passed over.
//
// A journal is read one line at a time, twice: once whole before anything is sent,
// so that a malformed line refuses the journal as it always did, then block by block
// as the replay goes. Memory stays that of one line, whatever the file's size; a
// pipe, which cannot be read twice, is held whole.

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

namespace Robot {

struct Bloc_Journal
{
    qint64 ms = 0;     // since the journal began
    QByteArray octets; // never empty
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
    QByteArray m_ligne; // kept from line to line, so its room is reused
    QString m_erreur;
    QString m_avertissement;
};

// A journal file to replay: checked whole when opened, then read again block by block.
class Journal_A_Rejouer
{
public:
    // Nothing, and `erreur` set (French, naming the file), when the file cannot be
    // read, holds a malformed line or holds no block. `avertissement` is set when a
    // cut last line will be passed over.
    static std::unique_ptr<Journal_A_Rejouer> Ouvrir(const QString &chemin, QString &erreur,
                                                     QString &avertissement);

    // The next block; nothing at the end, or when the file changed since it was checked
    // and a line no longer reads (Erreur() then says which).
    std::optional<Bloc_Journal> Suivant() { return m_lecteur->Suivant(); }
    QString Erreur() const;

private:
    Journal_A_Rejouer() = default;

    QString m_chemin;
    QFile m_fichier;
    QBuffer m_copie; // a pipe's content: a pipe cannot be read twice
    std::optional<Lecteur_Journal> m_lecteur;
};

// The longest silence a replay keeps between two blocks: an hour, as --intervalle's
// longest. A journal's times may run to 2^52 ms (a clock that jumped, a file edited
// by hand), which, slowed down, would hold the robot silent for ever and overflow
// the clock it waits on.
inline constexpr qint64 Silence_Rejeu_Max_Ms = 3'600'000;

// The silence between a block read at `ms` and the next one, read at `ms_suivant`:
// the recorded gap divided by `acceleration` and rounded down; never below 0 (a
// journal whose clock goes back), never above Silence_Rejeu_Max_Ms.
qint64 Silence_Entre(qint64 ms, qint64 ms_suivant, double acceleration);

} // namespace Robot

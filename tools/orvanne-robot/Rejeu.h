#pragma once
// Replaying a journal the receiver recorded: its blocks sent again with the gaps they
// were read with. The journal is read by the receiver's own reader (Lecteur_Journal),
// one line at a time, twice: once whole before anything is sent,
// so that a malformed line refuses the journal as it always did, then block by block
// as the replay goes. Memory stays that of one line, whatever the file's size; a
// pipe, which cannot be read twice, is held whole.

#include "Lecture_Journal.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <limits>
#include <memory>
#include <optional>

namespace Robot {

using ::Bloc_Journal;
using ::Lecteur_Journal;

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

#pragma once
// Reading back a journal the receiver recorded, to send its blocks again with the
// gaps they were read with. Only the block lines matter here:
//   bloc 15:04:05.223 103 FF 00 03 40   (local time, ms since the journal began, bytes)
// Bar lines ("barre 3 = 64") and "#" comments are checked for shape and passed over.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

namespace Robot {

struct Bloc_Journal
{
    qint64 ms = 0;     // since the journal began
    QByteArray octets; // never empty
};

struct Lecture_Journal
{
    QList<Bloc_Journal> blocs;
    QString erreur; // French, with the line's number; empty on success
};

Lecture_Journal Lire_Journal(QStringView texte);

// The file read as a journal; refuses files too large to hold in memory.
Lecture_Journal Lire_Fichier_Journal(const QString &chemin);

// The longest silence a replay keeps between two blocks: an hour, as --intervalle's
// longest. A journal's times may run to 2^52 ms (a clock that jumped, a file edited
// by hand), which, slowed down, would hold the robot silent for ever and overflow
// the clock it waits on.
inline constexpr qint64 Silence_Rejeu_Max_Ms = 3'600'000;

// The silence after block `numero` before the next one, the recorded gap divided by
// `acceleration` and rounded down; never below 0 (a journal whose clock goes back),
// never above Silence_Rejeu_Max_Ms, and 0 after the last one.
qint64 Silence_Apres(const QList<Bloc_Journal> &blocs, qsizetype numero, double acceleration);

} // namespace Robot

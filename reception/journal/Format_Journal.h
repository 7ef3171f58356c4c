#pragma once
// The journal's grammar, shared by its writer (Journal_Reception) and its reader
// (Lecteur_Journal): one record a line, its fields separated by single blanks.
//   arrivees 0:95 2:98                    when the bytes of the block below arrived: from
//                                         position 0 at 95 ms, from 2 at 98 ms (absent
//                                         from older journals: the block's read time)
//   bloc 15:04:05.223 103 FF 00 03 40    local time, ms since the journal began, bytes
//   barre 3 = 64                          the block above moved bar 3 to 64
//   # ...                                 a comment

#include <QtGlobal>

namespace Format_Journal {

inline constexpr char Mot_Bloc[] = "bloc";
inline constexpr char Mot_Arrivees[] = "arrivees";
inline constexpr char Mot_Barre[] = "barre";
inline constexpr char Commentaire = '#';

// The local time of a record, as QTime writes it, and its shape as read back.
inline constexpr char Forme_Heure[] = "HH:mm:ss.zzz";
inline constexpr char Gabarit_Heure[] = "00:00:00.000";

// Milliseconds since the journal began: far more than any session lasts.
inline constexpr qint64 Ms_Max = qint64(1) << 52;

} // namespace Format_Journal

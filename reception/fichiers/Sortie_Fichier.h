#pragma once
// Writing what the program saves (the journal, a dump, the bars' history) to the
// file the user named: why a write failed, in French; which targets are refused; and
// how a pipe or a device is opened without the window waiting for a reader.

#include <QIODevice>
#include <QString>

class QFile;

namespace Sortie_Fichier {

// Why a file could not be written, in French, from the system's error number;
// `repli` when the number says nothing more useful.
QString Raison(int numero, const QString &repli);

// `chemin` leads to a terminal (a serial port, a console, a pseudo-terminal), told
// without opening it: opening a serial port raises its control lines, and many
// boards restart then.
bool Est_Terminal(const QString &chemin);

// Why nothing the program saves may go to `chemin`, in French; empty when it may.
// A terminal is refused: a serial port (the one being received or another) would
// carry the text to a robot, and a console or a pseudo-terminal belongs to
// someone else's session. A named pipe is allowed: it is how a journal is handed
// to another program.
QString Cible_Refusee(const QString &chemin);

// Opens `fichier` for writing like QFile::open, except that a pipe or a device is
// opened without waiting, on the window's thread, for something that may never come
// (a named pipe nobody reads fails at once, errno ENXIO; a serial line does not wait
// for its carrier). With Sans_Attente its writes do not wait either: a reader that
// stops reading makes a write fail (EAGAIN) instead of freezing the window.
enum class Ecritures { Bloquantes, Sans_Attente };
bool Ouvrir_Sans_Attendre(QFile &fichier, QIODevice::OpenMode mode, Ecritures ecritures);

} // namespace Sortie_Fichier

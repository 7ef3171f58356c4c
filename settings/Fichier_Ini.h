#pragma once
// The settings file's INI text, read as Qt's own INI reader reads it (sections, keys,
// quotes, escapes, comments, lists, "@@" for a text that begins with "@"), except that
// every value stays the text it spells, and that a UTF-8 byte-order mark at the start
// is passed over, where Qt's reader takes it for a malformed line. Qt's reader turns a value written
// "@Variant(…)",
// "@ByteArray(…)", "@Size(…)"… into the type it names, and the bytes of a hand-made
// "@Variant(…)" can make it allocate gigabytes. The program only ever stores texts, so
// such a value can only have been typed by hand; read as text, it is one more value the
// program cannot use.
//
// Format() is the store's format built on this reading; files are written by Qt's own
// INI writer, as they always were.

#include <QByteArrayView>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <optional>

namespace Fichier_Ini {

struct Lecture
{
    // "Section/cle" ("cle" alone before any section or under [General]) and its value:
    // a QString, or a QStringList where unquoted commas made a list. A key written twice
    // has its last value.
    QSettings::SettingsMap valeurs;
    // False when a line could not be understood (a section without its "]", a line
    // that is neither a comment nor key=value); what could be read is there all the same.
    bool bien_forme = true;
    // True when a value or a list item, kept or replaced by a later line, is one Qt's own
    // reader may turn into another type than text: it begins with "@" but not "@@".
    bool autres_types = false;
};

Lecture Lire(QByteArrayView octets);

// Registered with QSettings on first use: the extension "conf", keys matched with case.
QSettings::Format Format();

// How many times QSettings has read or written a file through Format(). What it holds of
// a file changes only when it reads the file again or writes it, or while values set on
// one of its stores wait to be written.
quint64 Acces();

// Whether the file `fichier`, as QSettings last read it through Format(), is well formed
// (Lecture::bien_forme); nothing when that reading is not the last one made, or when the
// file has been written since, or never read that way (an empty file is not read).
std::optional<bool> Bien_Forme_A_La_Lecture(const QString &fichier);

} // namespace Fichier_Ini

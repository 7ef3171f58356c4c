#pragma once
// How the help file's bytes become the text of the help box. No widget here: the
// help window shows the result, and the tests and the fuzz targets drive it directly.
// The file may be UTF-8 or Windows-1252, with CR LF, LF or CR line ends.

#include <QByteArrayView>
#include <QString>

namespace Texte_Aide {

// The bytes as text: strict UTF-8 when they are valid UTF-8 (a leading byte-order
// mark dropped), Windows-1252 otherwise.
QString Decoder(QByteArrayView octets);

// What the box shows for the file's bytes: an empty first line, then each line of
// the file ("A\r\nB\r\n" gives "\nA\nB"; an empty file gives an empty text).
QString Texte_Boite(QByteArrayView contenu);

} // namespace Texte_Aide

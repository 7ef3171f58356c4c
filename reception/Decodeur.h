#pragma once
// Pure operations on one chunk of received bytes: the hexadecimal dump shown in
// the reception area, and the scan that picks out the robot's four-byte frames
// (0xFF, 0x00, bar index 0 to 6, value) and sets one bar.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace Decodeur {

// Each byte as upper-case hexadecimal without leading zeros, followed by one
// blank: bytes FF 00 03 40 give "FF 0 3 40 ". Independent of the locale.
QString Format_Hexa(QByteArrayView chunk);

// Called with (bar index, value) when a frame acts.
using Recepteur_Barre = std::function<void(int index, int valeur)>;

// Scans Tampon in passes, as the robot's protocol has always been read: a frame acts
// only when a pass starts on a buffer made of exactly that frame, marker first; a
// frame followed by more bytes is dropped with everything before it. Tampon keeps
// whatever the last pass leaves. Linear in the length of Tampon.
void Decoder_Trames(QByteArray &Tampon, const Recepteur_Barre &barre);

} // namespace Decodeur

#pragma once
// Pure operations on one chunk of received bytes: the hexadecimal dump shown in
// the reception area, and the scan that picks out the robot's four-byte frames
// (0xFF, 0x00, bar index 0 to 6, value) and sets one bar.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

namespace Decodeur {

// The protocol, which the robot speaks whatever the window draws: a frame is
// FF 00 i v with i from 0 to Index_Max_Trame, and a frame moves bar i only for i up to
// Derniere_Barre_Adressable (index 7 is a frame that moves nothing).
inline constexpr int Index_Max_Trame = 7;
inline constexpr int Derniere_Barre_Adressable = 6;

// The bars the receiver draws, declared here once: every array, table and loop over
// the bars derives from these. Drawing more changes no frame's fate.
inline constexpr int Nombre_Barres = 8;
inline constexpr int Derniere_Barre = Nombre_Barres - 1;
static_assert(Derniere_Barre_Adressable < Nombre_Barres, "every bar a frame moves is drawn");
inline constexpr int Barres_Adressables = Derniere_Barre_Adressable + 1;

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

// What became of a frame FF 00 i v (i from 0 to 7) that the scan read.
enum class Sort_Trame {
    Appliquee,         // it moved bar i
    Suivie_D_Octets,   // more bytes came after it in the same block
    Precedee_D_Octets, // it ended the block, but bytes came before it
    Barre_Hors_Portee, // alone in its block, but bar 7 is never moved by a frame
};

// Which rule decides what a frame does: by blocks, the rule the robot's protocol has
// always been read with and the default (a frame acts only alone in its read block);
// continuous, every complete frame of the stream acts, in order.
enum class Regle_Decodage {
    Blocs,
    Continu,
};

struct Trame_Vue
{
    qsizetype position; // of its marker, counted from 0 in Tampon as it was given
    int index;
    int valeur;
    Sort_Trame sort;
    Regle_Decodage regle = Regle_Decodage::Blocs;
};

// Called, in order of position, for every frame FF 00 i v (i from 0 to 7) that the
// scan read, whether it acted or not. Bytes the scan took as part of another frame
// are not reported a second time.
using Observateur_Trames = std::function<void(const Trame_Vue &vue)>;

// The same scan, telling `observateur` about each frame it read on the way.
void Decoder_Trames(QByteArray &Tampon, const Recepteur_Barre &barre, const Observateur_Trames &observateur);

// What the continuous scan carries from one block to the next: the first bytes of a
// frame whose end has not come yet (marker first, at most three bytes).
struct Etat_Flux
{
    std::array<unsigned char, 3> octets{};
    int longueur = 0;

    QByteArray Reste() const { return QByteArray(reinterpret_cast<const char *>(octets.data()), longueur); }
};

// The continuous scan: every complete frame FF 00 i v of the stream, wherever it lies
// in its block, is read in order; i from 0 to 6 moves bar i, i = 7 is seen and does
// nothing. Bytes that are not a frame are passed over one at a time, so a frame right
// after them is still found. A frame begun at the end of one block is completed by the
// next; `etat` carries it. Frames are reported with regle Continu, and a frame begun in
// earlier blocks has a negative position (-1 for the last byte before this block).
// Linear in the length of the block.
void Decoder_Flux(Etat_Flux &etat, QByteArrayView bloc, const Recepteur_Barre &barre,
                  const Observateur_Trames &observateur = {});

} // namespace Decodeur

#pragma once
// One colour per bar, shared by the frames marked in the dump and the history chart,
// so that a mark and its curve read as the same bar. Dark enough for text on a light
// background, far enough apart to tell eight of them apart.

#include <QColor>

#include <array>

namespace Couleurs_Barres {

inline constexpr std::array<QRgb, 8> Teintes = {
    0xff1f5fa8, // 0 blue
    0xffc0282d, // 1 red
    0xff23862f, // 2 green
    0xff7b4fb0, // 3 purple
    0xffc25e00, // 4 orange
    0xff0f8790, // 5 teal
    0xff8a4b33, // 6 brown
    0xff666666, // 7 grey: no frame ever moves it
};

inline QColor Couleur(int barre)
{
    return QColor::fromRgb(Teintes[size_t(barre) % Teintes.size()]);
}

} // namespace Couleurs_Barres

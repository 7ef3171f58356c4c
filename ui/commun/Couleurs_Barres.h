#pragma once
// One colour per bar, shared by the frames marked in the dump and the history chart,
// so that a mark and its curve read as the same bar. Dark enough for text on a light
// background, far enough apart to tell them all apart.

#include "Decodeur.h"

#include <QColor>

#include <algorithm>
#include <array>

namespace Couleurs_Barres {

inline constexpr std::array<QRgb, Decodeur::Nombre_Barres> Teintes = {
    0xff1f5fa8, // 0 blue
    0xffc0282d, // 1 red
    0xff23862f, // 2 green
    0xff7b4fb0, // 3 purple
    0xffc25e00, // 4 orange
    0xff0f8790, // 5 teal
    0xff8a4b33, // 6 brown
    0xff666666, // 7 grey: no frame ever moves it
};

// A bar added to the count without a colour of its own would be black: refused here.
static_assert(std::none_of(Teintes.begin(), Teintes.end(), [](QRgb teinte) { return teinte == 0; }),
              "every bar needs its colour");

// How opaque the wash of its bar's colour is behind a frame that acted (0 to 255).
inline constexpr int Opacite_Fond_Marque = 45;

inline QColor Couleur(int barre)
{
    Q_ASSERT(barre >= 0 && barre < Decodeur::Nombre_Barres);
    return QColor::fromRgb(Teintes[size_t(std::clamp(barre, 0, Decodeur::Derniere_Barre))]);
}

// A bar whose alert holds, and an alert's mark on the history chart.
inline constexpr QRgb Teinte_Alerte = 0xffe8102a;

} // namespace Couleurs_Barres

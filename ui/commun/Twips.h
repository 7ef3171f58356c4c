#pragma once
// Window geometry is laid out in twips: 1440 to the inch, 15 to the pixel at 96 dpi.

#include <QRect>
#include <QSize>

namespace Twips {

constexpr int En_Pixels(int twips)
{
    return twips / 15;
}

constexpr QRect Rectangle(int gauche, int haut, int largeur, int hauteur)
{
    return QRect(En_Pixels(gauche), En_Pixels(haut), En_Pixels(largeur), En_Pixels(hauteur));
}

constexpr QSize Taille(int largeur, int hauteur)
{
    return QSize(En_Pixels(largeur), En_Pixels(hauteur));
}

} // namespace Twips

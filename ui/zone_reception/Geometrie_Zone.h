#pragma once
// Where the reception area's characters lie on screen and which one is under a point,
// given the wrapped lines, the first line shown and the line height. No widget here, so
// the mouse, the tooltips and assistive technology all agree on one reckoning.

#include "Texte_En_Lignes.h"

#include <QPoint>
#include <QRect>

namespace Geometrie_Zone {

struct Lignes_Vues
{
    const Texte_En_Lignes &texte;
    int premiere; // the top line shown
    int hauteur_ligne;
    int marge; // pixels between the frame and the text
};

// The edge between two characters nearest the point (the text's ends above and below it).
qsizetype Position_Au_Point(const Lignes_Vues &vues, QPoint point);
// The character the point is over, or -1 where there is none.
qsizetype Caractere_Sous(const Lignes_Vues &vues, QPoint point);
// The character's box; empty for a position outside the text.
QRect Rectangle_Caractere(const Lignes_Vues &vues, qsizetype position);

} // namespace Geometrie_Zone

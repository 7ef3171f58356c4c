#pragma once
// A reception area alone in a window, at the size it has in the receiver (4215 × 2295
// twips, 281 × 153 pixels) unless told otherwise. The window is shown, as the receiver
// is, so that a size given to the area applies at once: a hidden window defers its
// resize events until it is shown.

#include "Zone_Reception.h"

#include <QSize>
#include <QWidget>

inline constexpr QSize Taille_Reelle(281, 153);

struct Banc
{
    explicit Banc(QSize taille = Taille_Reelle)
    {
        fenetre.resize(1000, 700);
        zone->setGeometry(QRect(QPoint(10, 10), taille));
        fenetre.show();
    }
    QWidget fenetre;
    Zone_Reception *zone = new Zone_Reception(&fenetre);
};

#pragma once
// A reception area alone in a shown window, at the size it has in the receiver
// (281 × 153 pixels) unless told otherwise.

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

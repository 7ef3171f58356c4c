/*
 * Maps chart fractions to instants and back, and returns new spans for a zoom or a drag, leaving
 * the called one unchanged.
 */
#include "Fenetre_Temps.h"

#include <algorithm>
#include <cmath>

qint64 Fenetre_Temps::Instant_A(qreal fraction) const
{
    return Debut() + std::llround(fraction * qreal(duree));
}

qreal Fenetre_Temps::Fraction_De(qint64 instant) const
{
    return qreal(instant - Debut()) / qreal(std::max<qint64>(1, duree));
}

Fenetre_Temps Fenetre_Temps::Zoomee(qreal fraction, qreal facteur) const
{
    const qint64 sous = Instant_A(fraction);
    const qint64 nouvelle =
        std::clamp<qint64>(std::llround(qreal(duree) * facteur), Duree_Minimale, Duree_Maximale);
    // Halving a span of 60000 ending at 60000 about fraction 0.25: sous is 15000, debut 7500, the
    // new end 37500.
    const qint64 debut = sous - std::llround(fraction * qreal(nouvelle));
    return {debut + nouvelle, nouvelle};
}

Fenetre_Temps Fenetre_Temps::Deplacee(qreal de, qreal a) const
{
    return {fin - std::llround((a - de) * qreal(duree)), duree};
}

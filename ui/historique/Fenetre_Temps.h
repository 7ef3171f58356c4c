#pragma once
// The span of time the history chart shows, and how the wheel and a drag move it: the
// wheel narrows or widens the span about the instant under the pointer, which stays
// under it; a drag carries the instant under the pointer along with it. Positions
// across the chart are fractions of its width, 0 the left edge and 1 the right.
// Times are milliseconds. No widget here.

#include <QtGlobal>

struct Fenetre_Temps
{
    static constexpr qint64 Duree_Minimale = 1000;
    static constexpr qint64 Duree_Maximale = 60 * 60'000;

    qint64 fin;
    qint64 duree;

    qint64 Debut() const { return fin - duree; }
    qint64 Instant_A(qreal fraction) const;
    qreal Fraction_De(qint64 instant) const;

    // `facteur` times as long (below 1 narrows it, within the bounds above) about the
    // instant at `fraction`.
    Fenetre_Temps Zoomee(qreal fraction, qreal facteur) const;
    // Moved so that the instant at fraction `de` comes to fraction `a`.
    Fenetre_Temps Deplacee(qreal de, qreal a) const;
};

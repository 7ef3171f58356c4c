#pragma once
// Painting the reception area's lines: the text in as few runs as possible, the
// selection, the frames marked over their bytes and the cursor; and the corner note of
// the frozen display, and the banner of a line lost or awaited. Apart from the area so that what a line
// looks like reads on its own.

#include "Marques_Trames.h"
#include "Recherche_Vidage.h"
#include "Texte_En_Lignes.h"

#include <QColor>
#include <QString>

class QFont;
class QPainter;
class QPalette;
class QRect;

namespace Peintre_Zone {

// What every line of one paint shares.
struct Contexte
{
    const Texte_En_Lignes &texte;
    const Marques_Trames &marques;
    qint64 decalage; // the marks' position of the text's first character
    const QPalette &couleurs;
    int hauteur_ligne;
    qreal ascendante;
    qreal marge;
    qsizetype selection_debut, selection_fin;
    const Recherche_Vidage *recherche; // the search's matches to highlight, or null
};

// The background of a match of the search.
QColor Couleur_Occurrence();

// The lines from `premiere` down as far as `hauteur`, then the cursor before the character
// at `curseur` unless it is negative. Lines that end above `haut_peint` are left as they are.
void Dessiner(QPainter &peintre, const Contexte &contexte, qsizetype premiere, int hauteur,
              qsizetype curseur, int haut_peint = 0);

// The banner across the top of `place` saying the line is lost or awaited.
void Dessiner_Bandeau(QPainter &peintre, const QString &texte, const QFont &police, const QPalette &couleurs,
                      const QRect &place);

// The note in the bottom right corner of `place` saying the display is frozen.
void Dessiner_Figement(QPainter &peintre, const QString &note, const QFont &police, const QPalette &couleurs,
                       const QRect &place);

} // namespace Peintre_Zone

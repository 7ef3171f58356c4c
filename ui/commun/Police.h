#pragma once
// Fonts for windows laid out in fixed twips. The layouts were drawn for a small
// 8-point sans-serif face; on another system the same texts may be wider, so a
// window takes the largest size (and, failing that, a condensed width) at which
// every one of its texts fits the place it is given.

#include <QFont>
#include <QList>
#include <QString>

namespace Police {

struct Texte_A_Placer
{
    QString texte; // as shown (an access-key ampersand is not counted)
    int largeur;   // pixels available for it
    QFont police;  // the font it is drawn with; its size is scaled with the others
};

// The font the windows start from: Arial's metrics (Liberation Sans on Linux), 8 points.
QFont Police_De_Base();

// Scales every font of `textes` by the same factor, from 1 down, trying the
// semi-condensed width at each step, and returns the first factor (with its
// stretch) at which all texts fit. Applies it to `police` and returns the result.
QFont Ajuster(const QFont &police, const QList<Texte_A_Placer> &textes);

// `police` shrunk until `texte` fits in `largeur` pixels (for single titles).
QFont Ajuster_Titre(QFont police, const QString &texte, int largeur);

// Width of a caption as drawn: an ampersand marking an access key takes no room.
int Largeur(const QFont &police, const QString &texte);

} // namespace Police

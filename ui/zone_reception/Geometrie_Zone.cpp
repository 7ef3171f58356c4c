/*
 * Converts between points and characters by arithmetic on the view it is given, keeping no state.
 * Both lookups first find the line through one helper, then the place along it; the rectangle goes
 * the other way with the same margin and line height.
 */
#include "Geometrie_Zone.h"

#include <QRectF>
#include <QtMath>

namespace {

qsizetype Ligne_Au_Point(const Geometrie_Zone::Lignes_Vues &vues, QPoint point)
{
    return vues.premiere + qFloor(qreal(point.y() - vues.marge) / vues.hauteur_ligne);
}

} // namespace

qsizetype Geometrie_Zone::Position_Au_Point(const Lignes_Vues &vues, QPoint point)
{
    const qsizetype ligne = Ligne_Au_Point(vues, point);
    if (ligne < 0)
        return 0;
    if (ligne >= vues.texte.Nombre_Lignes())
        return vues.texte.Longueur();
    return vues.texte.Position_A(ligne, point.x() - vues.marge);
}

qsizetype Geometrie_Zone::Caractere_Sous(const Lignes_Vues &vues, QPoint point)
{
    const Texte_En_Lignes &texte = vues.texte;
    const qsizetype ligne = Ligne_Au_Point(vues, point);
    if (ligne < 0 || ligne >= texte.Nombre_Lignes())
        return -1;
    // The character under the pointer, not the nearest edge between two.
    const qreal x = point.x() - vues.marge;
    qsizetype p = texte.Position_A(ligne, x);
    // The nearest edge may be the right one: with characters 8 wide, x = 13 gives edge 2, at 16,
    // so step back to character 1.
    if (p > texte.Debut_Ligne(ligne) && texte.Largeur_Entre(texte.Debut_Ligne(ligne), p) > x)
        --p;
    return x >= 0 && p < texte.Fin_Visible(ligne) ? p : -1;
}

QRect Geometrie_Zone::Rectangle_Caractere(const Lignes_Vues &vues, qsizetype position)
{
    const Texte_En_Lignes &texte = vues.texte;
    if (position < 0 || position >= texte.Longueur())
        return {};
    const qsizetype ligne = texte.Ligne_De(position) - vues.premiere;
    const qreal x = vues.marge + texte.Abscisse(position);
    const qreal largeur = texte.Largeur_Entre(position, position + 1);
    return QRectF(x, vues.marge + qreal(ligne) * vues.hauteur_ligne, largeur, vues.hauteur_ligne)
        .toAlignedRect();
}

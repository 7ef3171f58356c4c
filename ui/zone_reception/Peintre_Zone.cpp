#include "Peintre_Zone.h"

#include "Couleurs_Barres.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QPainter>
#include <QPalette>
#include <QRawFont>

#include <algorithm>
#include <optional>

namespace {

// Text goes out in as few runs as possible: a run ends only where the colour or the
// boldness changes, and a run of blanks joins whatever surrounds it. A stream of frames
// is one mark after another, so this keeps a line to a few calls.
class Traits_Ligne
{
public:
    Traits_Ligne(QPainter &peintre, const Texte_En_Lignes &lignes, const QRawFont &police,
                 qreal ligne_de_base, qsizetype debut, qreal x, const QColor &normal)
        : m_peintre(peintre)
        , m_lignes(lignes)
        , m_police(police)
        , m_texte(lignes.Texte())
        , m_ligne_de_base(ligne_de_base)
        , m_debut(debut)
        , m_x(x)
        , m_couleur(normal)
    {
    }

    // The characters from `p` on, drawn from `x` on in `couleur`, bold or not.
    void Ajouter(qsizetype p, qreal x, const QColor &couleur, bool gras, bool blancs)
    {
        const bool autre_style = couleur != m_couleur || gras != m_gras;
        if (!blancs && !m_blancs && autre_style) {
            Vider(p);
            m_debut = p;
            m_x = x;
            m_blancs = true;
        }
        if (!blancs && m_blancs) {
            if (p > m_debut && autre_style) {
                m_debut = p; // the blanks before need no drawing
                m_x = x;
            }
            m_couleur = couleur;
            m_gras = gras;
            m_blancs = false;
        }
    }

    void Vider(qsizetype fin)
    {
        if (fin <= m_debut || m_blancs)
            return;
        const QString morceau = m_texte.mid(m_debut, fin - m_debut);
        const QPointF origine(m_x, m_ligne_de_base);
        m_peintre.setPen(m_couleur);
        // The glyphs at the places the advances the lines were broken with give them: the
        // dump needs no shaping. A character the font lacks goes through drawText, which
        // finds it another font.
        QGlyphRun glyphes;
        const QList<quint32> indices = m_police.isValid() ? m_police.glyphIndexesForString(morceau)
                                                          : QList<quint32>();
        if (indices.size() == morceau.size() && !indices.contains(0u)) {
            QList<QPointF> places;
            places.reserve(morceau.size());
            qreal x = 0;
            for (const QChar c : morceau) {
                places.append(QPointF(x, 0));
                x += m_lignes.Chasse(c.unicode());
            }
            glyphes.setRawFont(m_police);
            glyphes.setGlyphIndexes(indices);
            glyphes.setPositions(places);
        }
        const auto dessiner = [&](const QPointF &ou) {
            if (glyphes.isEmpty())
                m_peintre.drawText(ou, morceau);
            else
                m_peintre.drawGlyphRun(ou, glyphes);
        };
        dessiner(origine);
        // Bold drawn by a second pass one pixel on, so that the characters keep the
        // places the plain font gave them when the lines were broken.
        if (m_gras)
            dessiner(origine + QPointF(1, 0));
    }

private:
    QPainter &m_peintre;
    const Texte_En_Lignes &m_lignes;
    const QRawFont &m_police;
    const QString &m_texte;
    qreal m_ligne_de_base;
    qsizetype m_debut;
    qreal m_x;
    QColor m_couleur;
    bool m_gras = false;
    bool m_blancs = true;
};

struct Style
{
    QColor couleur;
    bool gras = false;
};

// The background of a piece at `place` (selected, in a frame that acted, in a frame
// that did not), and the style of its text.
Style Peindre_Fond(QPainter &peintre, const Peintre_Zone::Contexte &contexte, bool choisi,
                   const Marques_Trames::Marque *sur, const QRectF &place)
{
    const QPalette &couleurs = contexte.couleurs;
    if (choisi) {
        peintre.fillRect(place, couleurs.highlight());
        return {couleurs.color(QPalette::HighlightedText)};
    }
    if (sur && sur->sort == Decodeur::Sort_Trame::Appliquee) {
        const QColor couleur = Couleurs_Barres::Couleur(sur->index);
        QColor fond = couleur;
        fond.setAlpha(Couleurs_Barres::Opacite_Fond_Marque);
        peintre.fillRect(place, fond);
        return {couleur, true};
    }
    if (sur) {
        QColor trait = Couleurs_Barres::Couleur(sur->index);
        trait.setAlpha(150);
        peintre.fillRect(QRectF(place.x(), place.y() + contexte.ascendante + 2, place.width(), 1), trait);
        return {couleurs.color(QPalette::PlaceholderText)};
    }
    return {couleurs.color(QPalette::Text)};
}

// One wrapped line with its top at `y`, cut in pieces where the selection or a mark
// begins or ends.
void Dessiner_Ligne(QPainter &peintre, const Peintre_Zone::Contexte &contexte, const QRawFont &police,
                    qsizetype ligne, qreal y)
{
    const Texte_En_Lignes &texte = contexte.texte;
    const qint64 decalage = contexte.decalage;
    const qsizetype debut = texte.Debut_Ligne(ligne);
    const qsizetype fin = texte.Fin_Visible(ligne);
    auto [marque, apres] = contexte.marques.Entre(debut + decalage, fin + decalage);
    Traits_Ligne traits(peintre, texte, police, y + contexte.ascendante, debut, contexte.marge,
                        contexte.couleurs.color(QPalette::Text));

    qreal x = contexte.marge;
    for (qsizetype p = debut; p < fin;) {
        const bool choisi = p >= contexte.selection_debut && p < contexte.selection_fin;
        qsizetype q = fin;
        if (p < contexte.selection_debut)
            q = std::min(q, contexte.selection_debut);
        else if (p < contexte.selection_fin)
            q = std::min(q, contexte.selection_fin);
        while (marque != apres && marque->fin - decalage <= p)
            ++marque;
        std::optional<Marques_Trames::Marque> sur;
        if (marque != apres) {
            if (marque->debut - decalage > p) {
                q = std::min<qsizetype>(q, marque->debut - decalage);
            } else {
                sur = *marque;
                q = std::min<qsizetype>(q, sur->fin - decalage);
            }
        }

        const qreal largeur = texte.Largeur_Entre(p, q);
        const Style style = Peindre_Fond(peintre, contexte, choisi, sur ? &*sur : nullptr,
                                         QRectF(x, y, largeur, contexte.hauteur_ligne));
        const bool blancs = std::all_of(texte.Texte().constBegin() + p, texte.Texte().constBegin() + q,
                                        [](QChar c) { return c == u' '; });
        traits.Ajouter(p, x, style.couleur, style.gras, blancs);
        x += largeur;
        p = q;
    }
    traits.Vider(fin);
}

// The matches of the search that fall on one line, under its text; the match gone to
// last is also the selection, which is drawn over this.
void Dessiner_Occurrences(QPainter &peintre, const Peintre_Zone::Contexte &contexte, qsizetype ligne,
                          qreal y)
{
    const Recherche_Vidage *recherche = contexte.recherche;
    if (!recherche)
        return;
    const Texte_En_Lignes &texte = contexte.texte;
    const qsizetype debut = texte.Debut_Ligne(ligne);
    const qsizetype fin = texte.Fin_Visible(ligne);
    for (qsizetype i = recherche->Premiere_Finissant_Apres(debut); i < recherche->Nombre(); ++i) {
        const Recherche_Vidage::Occurrence o = recherche->A(i);
        if (o.debut >= fin)
            break;
        const qsizetype de = std::max(o.debut, debut), a = std::min(o.fin, fin);
        const qreal x = contexte.marge + texte.Largeur_Entre(debut, de);
        peintre.fillRect(QRectF(x, y, texte.Largeur_Entre(de, a), contexte.hauteur_ligne),
                         Peintre_Zone::Couleur_Occurrence());
    }
}

} // namespace

QColor Peintre_Zone::Couleur_Occurrence()
{
    return QColor(255, 214, 92);
}

void Peintre_Zone::Dessiner(QPainter &peintre, const Contexte &contexte, qsizetype premiere, int hauteur,
                            qsizetype curseur, int haut_peint)
{
    const Texte_En_Lignes &texte = contexte.texte;
    const QRawFont police = QRawFont::fromFont(peintre.font());
    qreal y = contexte.marge;
    for (qsizetype ligne = premiere; ligne < texte.Nombre_Lignes() && y < hauteur;
         ++ligne, y += contexte.hauteur_ligne) {
        if (y + contexte.hauteur_ligne > haut_peint) {
            Dessiner_Occurrences(peintre, contexte, ligne, y);
            Dessiner_Ligne(peintre, contexte, police, ligne, y);
        }
    }
    if (curseur < 0)
        return;
    const qsizetype ligne = texte.Ligne_De(curseur) - premiere;
    const qreal x = contexte.marge + texte.Abscisse(curseur);
    const int haut = int(contexte.marge) + int(ligne) * contexte.hauteur_ligne;
    if (ligne >= 0 && haut < hauteur) {
        peintre.setPen(contexte.couleurs.color(QPalette::Text));
        peintre.drawLine(QPointF(x, haut), QPointF(x, haut + contexte.hauteur_ligne - 1));
    }
}

void Peintre_Zone::Dessiner_Bandeau(QPainter &peintre, const QString &texte, const QFont &police,
                                    const QPalette &couleurs, const QRect &place)
{
    const QFontMetrics metriques(police);
    const QRect bandeau(place.left(), place.top(), place.width(), metriques.height() + 4);
    peintre.fillRect(bandeau, couleurs.color(QPalette::ToolTipBase));
    peintre.setPen(couleurs.color(QPalette::ToolTipText));
    peintre.drawText(bandeau.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     metriques.elidedText(texte, Qt::ElideMiddle, bandeau.width() - 8));
}

void Peintre_Zone::Dessiner_Figement(QPainter &peintre, const QString &note, const QFont &police,
                                     const QPalette &couleurs, const QRect &place)
{
    const QFontMetrics metriques(police);
    const QRect taille = metriques.boundingRect(note).adjusted(-4, -2, 4, 2);
    const QRect coin(place.width() - taille.width() - 2, place.height() - taille.height() - 2,
                     taille.width(), taille.height());
    peintre.fillRect(coin, couleurs.color(QPalette::ToolTipBase));
    peintre.setPen(couleurs.color(QPalette::ToolTipText));
    peintre.drawText(coin, Qt::AlignCenter, note);
}

/*
 * Paints wrapped text with its selection, its frame marks and the caret, and separately a small
 * note in the corner. The caller gives the first line to show and a context holding the text,
 * marks, colours and measures; nothing is kept from one call to the next. Each line is cut into
 * stretches of uniform look, whose backgrounds are painted at once while their characters are
 * gathered into longer runs. The text of a run therefore goes over the backgrounds beneath it.
 */
#include "Peintre_Zone.h"

#include "Couleurs_Barres.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPalette>

#include <algorithm>

namespace {

// One wrapped line with its top at `y`.
void Dessiner_Ligne(QPainter &peintre, const Peintre_Zone::Contexte &contexte, qsizetype ligne, qreal y)
{
    // Marks count positions from another origin than the text: a mark position less `decalage`
    // gives a text position. With `decalage` at 1000, a mark starting at 1005 starts at character
    // 5. The selection is already in text positions.
    const Texte_En_Lignes &texte = contexte.texte;
    const QPalette &couleurs = contexte.couleurs;
    const qint64 decalage = contexte.decalage;
    const qsizetype selection_debut = contexte.selection_debut;
    const qsizetype selection_fin = contexte.selection_fin;
    const int hauteur_ligne = contexte.hauteur_ligne;
    const qreal ascendante = contexte.ascendante;
    const qsizetype debut = texte.Debut_Ligne(ligne);
    const qsizetype fin = texte.Fin_Visible(ligne);
    auto [marque, apres] = contexte.marques.Entre(debut + decalage, fin + decalage);
    const QColor normal = couleurs.color(QPalette::Text);
    const QColor discret = couleurs.color(QPalette::PlaceholderText);
    const QColor choisi_texte = couleurs.color(QPalette::HighlightedText);

    // Text goes out in as few runs as possible: a run ends only where the colour or the
    // boldness changes, and a run of blanks joins whatever surrounds it. A stream of frames
    // is one mark after another, so this keeps a line to a few calls.
    qsizetype run_debut = debut;
    qreal run_x = contexte.marge;
    QColor run_couleur = normal;
    bool run_gras = false;
    bool run_blancs = true;
    const auto vider_run = [&](qsizetype a) {
        if (a > run_debut && !run_blancs) {
            const QString morceau = texte.Texte().mid(run_debut, a - run_debut);
            const QPointF ligne_de_base(run_x, y + ascendante);
            peintre.setPen(run_couleur);
            peintre.drawText(ligne_de_base, morceau);
            // Bold drawn by a second pass one pixel on, so that the characters keep the
            // places the plain font gave them when the lines were broken.
            if (run_gras)
                peintre.drawText(ligne_de_base + QPointF(1, 0), morceau);
        }
    };

    qreal x = contexte.marge;
    // Each stretch runs from p to the nearest place where the look may change. With a line of 0 to
    // 20, a selection of 5 to 8 and a mark of 7 to 12, the stretches are 0-5, 5-7, 7-8, 8-12 and
    // 12-20. Every limit taken lies beyond p, so the loop moves forward each time.
    for (qsizetype p = debut; p < fin;) {
        const bool choisi = p >= selection_debut && p < selection_fin;
        qsizetype q = fin;
        if (p < selection_debut)
            q = std::min(q, selection_debut);
        else if (p < selection_fin)
            q = std::min(q, selection_fin);
        // Marks ending at or before p are done with. The iterator only goes forward, which needs
        // the marks in order along the line.
        while (marque != apres && marque->fin - decalage <= p)
            ++marque;
        const Marques_Trames::Marque *sur = nullptr;
        if (marque != apres) {
            if (marque->debut - decalage > p) {
                q = std::min<qsizetype>(q, marque->debut - decalage);
            } else {
                sur = &*marque;
                q = std::min<qsizetype>(q, marque->fin - decalage);
            }
        }

        const qreal largeur = texte.Largeur_Entre(p, q);
        QColor couleur = normal;
        bool gras = false;
        // The selection wins over a mark: selected characters lose the bar's colour and the bold.
        if (choisi) {
            peintre.fillRect(QRectF(x, y, largeur, hauteur_ligne), couleurs.highlight());
            couleur = choisi_texte;
        } else if (sur && sur->sort == Decodeur::Sort_Trame::Appliquee) {
            couleur = Couleurs_Barres::Couleur(sur->index);
            QColor fond = couleur;
            fond.setAlpha(45);
            peintre.fillRect(QRectF(x, y, largeur, hauteur_ligne), fond);
            gras = true;
        } else if (sur) {
            // A frame that was not applied keeps discreet text, and only a thin line under it
            // shows the bar's colour.
            couleur = discret;
            QColor trait = Couleurs_Barres::Couleur(sur->index);
            trait.setAlpha(150);
            peintre.fillRect(QRectF(x, y + ascendante + 2, largeur, 1), trait);
        }

        const bool blancs = std::all_of(texte.Texte().constBegin() + p, texte.Texte().constBegin() + q,
                                        [](QChar c) { return c == u' '; });
        // The look changes between visible characters: what is pending is drawn up to p and a new
        // run opens there. Marking it blank lets the next test give it this stretch's colour and
        // weight.
        if (!blancs && !run_blancs && (couleur != run_couleur || gras != run_gras)) {
            vider_run(p);
            run_debut = p;
            run_x = x;
            run_blancs = true;
        }
        // A run takes its look from its first visible stretch. Blanks already in it are kept if
        // the look is unchanged, and skipped otherwise.
        if (!blancs && run_blancs) {
            if (p > run_debut && (couleur != run_couleur || gras != run_gras)) {
                run_debut = p; // the blanks before need no drawing
                run_x = x;
            }
            run_couleur = couleur;
            run_gras = gras;
            run_blancs = false;
        }
        x += largeur;
        p = q;
    }
    // The last run has no change of look after it to push it out. On an empty line this draws
    // nothing.
    vider_run(fin);
}

} // namespace

// Lines are drawn until one would start below `hauteur`, so the last may be cut off. A negative
// `curseur` means no caret.
void Peintre_Zone::Dessiner(QPainter &peintre, const Contexte &contexte, qsizetype premiere, int hauteur,
                            qsizetype curseur)
{
    const Texte_En_Lignes &texte = contexte.texte;
    qreal y = contexte.marge;
    for (qsizetype ligne = premiere; ligne < texte.Nombre_Lignes() && y < hauteur;
         ++ligne, y += contexte.hauteur_ligne) {
        Dessiner_Ligne(peintre, contexte, ligne, y);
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

// Only the size of `place` is used, so the note goes to the bottom right counted from the
// painter's origin. `police` serves for measuring alone: the painter must already carry the same
// font, or the note will not fit its box.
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

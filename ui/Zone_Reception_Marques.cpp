// The reception area's frames marked over the dump, their tooltips, and the frozen display.

#include "Couleurs_Barres.h"
#include "Zone_Reception_Prive.h"

#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QtMath>

#include <algorithm>
#include <utility>

void Zone_Reception::Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues)
{
    d->marques.Ajouter(d->dernier_bloc_debut, d->dernier_bloc, vues);
    if (d->fige) {
        // Part of the block may already have been dropped from the waiting text.
        d->marques.Oublier_Entre(d->decalage + d->texte.Longueur(), d->attente_debut);
        return;
    }
    d->marques.Oublier_Avant(d->decalage);
    viewport()->update();
}

QList<Zone_Reception::Marque_Visible> Zone_Reception::Marques() const
{
    QList<Marque_Visible> marques;
    const auto [premier, dernier] = d->marques.Entre(d->decalage, d->decalage + d->texte.Longueur());
    for (auto m = premier; m != dernier; ++m)
        marques.append({qsizetype(m->debut - d->decalage), qsizetype(m->fin - d->decalage), m->index, m->valeur,
                        m->sort});
    return marques;
}

QString Zone_Reception::Bulle_Marque(qsizetype position) const
{
    if (position < 0 || position >= d->texte.Longueur())
        return {};
    const Marques_Trames::Marque *marque = d->marques.A(position + d->decalage);
    return marque ? Marques_Trames::Decrire(*marque) : QString();
}

bool Zone_Reception::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(e);
    const auto *aide = static_cast<QHelpEvent *>(e);
    const Texte_En_Lignes &texte = d->texte;
    const qsizetype ligne = verticalScrollBar()->value() + qFloor(qreal(aide->pos().y() - Marge) / d->hauteur_ligne);
    QString bulle;
    if (ligne >= 0 && ligne < texte.Nombre_Lignes()) {
        // The character under the pointer, not the nearest edge between two.
        const qreal x = aide->pos().x() - Marge;
        qsizetype p = texte.Position_A(ligne, x);
        if (p > texte.Debut_Ligne(ligne) && texte.Largeur_Entre(texte.Debut_Ligne(ligne), p) > x)
            --p;
        if (x >= 0 && p < texte.Fin_Visible(ligne))
            bulle = Bulle_Marque(p);
    }
    if (bulle.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(aide->globalPos(), bulle, viewport());
    }
    return true;
}

void Zone_Reception::Dessiner_Ligne(QPainter &peintre, qsizetype ligne, qreal y, qsizetype selection_debut,
                                    qsizetype selection_fin) const
{
    const Texte_En_Lignes &texte = d->texte;
    const QPalette &couleurs = palette();
    const qsizetype debut = texte.Debut_Ligne(ligne);
    const qsizetype fin = texte.Fin_Visible(ligne);
    auto [marque, apres] = d->marques.Entre(debut + d->decalage, fin + d->decalage);

    // The line in runs of one look each: selected, plain, or inside one mark.
    qreal x = Marge;
    for (qsizetype p = debut; p < fin;) {
        const bool choisi = p >= selection_debut && p < selection_fin;
        qsizetype q = fin;
        if (p < selection_debut)
            q = std::min(q, selection_debut);
        else if (p < selection_fin)
            q = std::min(q, selection_fin);
        while (marque != apres && marque->fin - d->decalage <= p)
            ++marque;
        const Marques_Trames::Marque *sur = nullptr;
        if (marque != apres) {
            if (marque->debut - d->decalage > p) {
                q = std::min<qsizetype>(q, marque->debut - d->decalage);
            } else {
                sur = &*marque;
                q = std::min<qsizetype>(q, marque->fin - d->decalage);
            }
        }

        const qreal largeur = texte.Largeur_Entre(p, q);
        const QString morceau = texte.Texte().mid(p, q - p);
        const QPointF ligne_de_base(x, y + d->ascendante);
        if (choisi) {
            peintre.fillRect(QRectF(x, y, largeur, d->hauteur_ligne), couleurs.highlight());
            peintre.setPen(couleurs.color(QPalette::HighlightedText));
            peintre.drawText(ligne_de_base, morceau);
        } else if (!sur) {
            peintre.setPen(couleurs.color(QPalette::Text));
            peintre.drawText(ligne_de_base, morceau);
        } else if (sur->sort == Decodeur::Sort_Trame::Appliquee) {
            // Bold drawn by a second pass one pixel on, so that the characters keep the
            // places the plain font gave them when the lines were broken.
            const QColor teinte = Couleurs_Barres::Couleur(sur->index);
            QColor fond = teinte;
            fond.setAlpha(45);
            peintre.fillRect(QRectF(x, y, largeur, d->hauteur_ligne), fond);
            peintre.setPen(teinte);
            peintre.drawText(ligne_de_base, morceau);
            peintre.drawText(ligne_de_base + QPointF(1, 0), morceau);
        } else {
            peintre.setPen(couleurs.color(QPalette::PlaceholderText));
            peintre.drawText(ligne_de_base, morceau);
            peintre.setPen(QPen(Couleurs_Barres::Couleur(sur->index), 1, Qt::DotLine));
            const qreal souligne = y + d->ascendante + 2;
            peintre.drawLine(QPointF(x, souligne), QPointF(x + largeur, souligne));
        }
        x += largeur;
        p = q;
    }
}

void Zone_Reception::Figer(bool fige)
{
    if (fige == d->fige)
        return;
    d->fige = fige;
    if (!fige && !d->en_attente.isEmpty()) {
        const QString attente = std::exchange(d->en_attente, QString());
        if (d->attente_debut != d->decalage + d->texte.Longueur()) {
            // More came in than the area holds: nothing that was shown is kept.
            d->texte.Vider();
            d->ancre = d->curseur = 0;
            d->decalage = d->attente_debut;
            d->marques.Oublier_Avant(d->decalage);
            Mettre_A_Jour_Barre();
        }
        Ajouter_Au_Texte(attente);
    }
    viewport()->update();
    Q_EMIT Figement_Change(fige);
}

bool Zone_Reception::Est_Fige() const
{
    return d->fige;
}

void Zone_Reception::Mettre_En_Attente(const QString &texte)
{
    if (d->en_attente.isEmpty())
        d->attente_debut = d->dernier_bloc_debut;
    d->en_attente += texte;
    if (d->en_attente.size() <= Capacite_Maximale)
        return;
    // Keep the newest part, from a token's start, as the area itself would.
    const qsizetype plus_tard = d->en_attente.size() - Capacite_Minimale;
    qsizetype coupure = plus_tard;
    while (coupure > 0 && !Texte_En_Lignes::Est_Separateur(d->en_attente.at(coupure - 1).unicode()))
        --coupure;
    if (coupure == 0)
        coupure = plus_tard;
    d->en_attente.remove(0, coupure);
    d->attente_debut += coupure;
    d->marques.Oublier_Entre(d->decalage + d->texte.Longueur(), d->attente_debut);
}

void Zone_Reception::Dessiner_Figement(QPainter &peintre) const
{
    if (!d->fige)
        return;
    const QString texte = tr("Affichage figé");
    const QFontMetrics metriques(font());
    const QRect place = metriques.boundingRect(texte).adjusted(-4, -2, 4, 2);
    const QRect coin(viewport()->width() - place.width() - 2, viewport()->height() - place.height() - 2,
                     place.width(), place.height());
    peintre.fillRect(coin, palette().color(QPalette::ToolTipBase));
    peintre.setPen(palette().color(QPalette::ToolTipText));
    peintre.drawText(coin, Qt::AlignCenter, texte);
}

void Zone_Reception::Ajouter_Actions_Figement(QMenu *menu)
{
    menu->addSeparator();
    QAction *figer = menu->addAction(d->fige ? tr("Reprendre") : tr("Figer l'affichage"));
    figer->setObjectName(QStringLiteral("Figer_Affichage"));
    connect(figer, &QAction::triggered, this, [this] { Figer(!Est_Fige()); });
}

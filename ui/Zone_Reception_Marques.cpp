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
        marques.append({qsizetype(m->debut - d->decalage), qsizetype(m->fin - d->decalage), m->index,
                        m->valeur, m->sort});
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
    const qsizetype ligne =
        verticalScrollBar()->value() + qFloor(qreal(aide->pos().y() - Marge) / d->hauteur_ligne);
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
    const QColor normal = couleurs.color(QPalette::Text);
    const QColor discret = couleurs.color(QPalette::PlaceholderText);
    const QColor choisi_texte = couleurs.color(QPalette::HighlightedText);

    // Text goes out in as few runs as possible: a run ends only where the colour or the
    // boldness changes, and a run of blanks joins whatever surrounds it. A stream of frames
    // is one mark after another, so this keeps a line to a few calls.
    qsizetype run_debut = debut;
    qreal run_x = Marge;
    QColor run_couleur = normal;
    bool run_gras = false;
    bool run_blancs = true;
    const auto vider_run = [&](qsizetype a) {
        if (a > run_debut && !run_blancs) {
            const QString morceau = texte.Texte().mid(run_debut, a - run_debut);
            const QPointF ligne_de_base(run_x, y + d->ascendante);
            peintre.setPen(run_couleur);
            peintre.drawText(ligne_de_base, morceau);
            // Bold drawn by a second pass one pixel on, so that the characters keep the
            // places the plain font gave them when the lines were broken.
            if (run_gras)
                peintre.drawText(ligne_de_base + QPointF(1, 0), morceau);
        }
    };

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
        QColor couleur = normal;
        bool gras = false;
        if (choisi) {
            peintre.fillRect(QRectF(x, y, largeur, d->hauteur_ligne), couleurs.highlight());
            couleur = choisi_texte;
        } else if (sur && sur->sort == Decodeur::Sort_Trame::Appliquee) {
            couleur = Couleurs_Barres::Couleur(sur->index);
            QColor fond = couleur;
            fond.setAlpha(45);
            peintre.fillRect(QRectF(x, y, largeur, d->hauteur_ligne), fond);
            gras = true;
        } else if (sur) {
            couleur = discret;
            QColor trait = Couleurs_Barres::Couleur(sur->index);
            trait.setAlpha(150);
            peintre.fillRect(QRectF(x, y + d->ascendante + 2, largeur, 1), trait);
        }

        const bool blancs = std::all_of(texte.Texte().constBegin() + p, texte.Texte().constBegin() + q,
                                        [](QChar c) { return c == u' '; });
        if (!blancs && !run_blancs && (couleur != run_couleur || gras != run_gras)) {
            vider_run(p);
            run_debut = p;
            run_x = x;
            run_blancs = true;
        }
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
    vider_run(fin);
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
    m_debut_perdu = true;
    d->marques.Oublier_Entre(d->decalage + d->texte.Longueur(), d->attente_debut);
}

void Zone_Reception::Dessiner_Figement(QPainter &peintre) const
{
    if (!d->fige)
        return;
    const QString texte = tr("Affichage figé (clic droit : Reprendre)");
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

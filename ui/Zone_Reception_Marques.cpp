// The reception area's frames marked over the dump, their tooltips, and the frozen display.

#include "Geometrie_Zone.h"
#include "Peintre_Zone.h"
#include "Zone_Reception_Prive.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

// Must be called after the append the frames came from and before the next one, because they are
// placed relative to the last block only.
void Zone_Reception::Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues)
{
    d->marques.Ajouter(d->dernier_bloc_debut, d->dernier_bloc, vues);
    if (d->fige) {
        // Part of the block may already have been dropped from the waiting text.
        d->marques.Oublier_Entre(d->decalage + d->texte.Longueur(), d->attente.Debut());
        return;
    }
    // The append may have dropped the front of the text, and with a long block part of the block
    // itself, so marks before the held text are removed.
    d->marques.Oublier_Avant(d->decalage);
    viewport()->update();
}

QList<Zone_Reception::Marque_Visible> Zone_Reception::Marques() const
{
    return d->marques.Visibles(d->decalage, d->texte.Longueur());
}

QString Zone_Reception::Bulle_Marque(qsizetype position) const
{
    if (position < 0 || position >= d->texte.Longueur())
        return {};
    // Marks are kept by stream position: index 10 with `decalage` at 200 looks up 210.
    return d->marques.Bulle(position + d->decalage);
}

bool Zone_Reception::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(e);
    const auto *aide = static_cast<QHelpEvent *>(e);
    const qsizetype sous = Geometrie_Zone::Caractere_Sous(Lignes_Vues(), aide->pos());
    const QString bulle = sous >= 0 ? Bulle_Marque(sous) : QString();
    if (bulle.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(aide->globalPos(), bulle, viewport());
    }
    return true;
}

void Zone_Reception::Figer(bool fige)
{
    if (fige == d->fige)
        return;
    // Set before the waiting text is added, so a slot called through Texte_Change already sees the
    // new state.
    d->fige = fige;
    if (!fige && !d->attente.Vide()) {
        const QString attente = d->attente.Prendre();
        if (d->attente.Debut() != d->decalage + d->texte.Longueur()) {
            // More came in than the area holds: nothing that was shown is kept.
            const qsizetype montre = d->texte.Longueur();
            d->texte.Vider();
            d->ancre = d->curseur = 0;
            // Jumping to the start of the waiting text keeps index plus `decalage` equal to the
            // stream position across the gap. It has to precede Ajouter_Au_Texte, which adds to
            // `decalage` whatever it drops.
            d->decalage = d->attente.Debut();
            d->marques.Oublier_Avant(d->decalage);
            Mettre_A_Jour_Barre();
            Q_EMIT Texte_Change(montre, 0);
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
    if (!d->attente.Ajouter(d->dernier_bloc_debut, texte, Capacite_Minimale, Capacite_Maximale))
        return;
    m_debut_perdu = true;
    // Characters from the end of the shown text to the new start of the waiting text are now in
    // neither, so their marks go while those on the shown text stay.
    d->marques.Oublier_Entre(d->decalage + d->texte.Longueur(), d->attente.Debut());
}

void Zone_Reception::Dessiner_Figement(QPainter &peintre) const
{
    if (d->fige)
        Peintre_Zone::Dessiner_Figement(peintre, tr("Affichage figé (clic droit : Reprendre)"), font(),
                                        palette(), viewport()->rect());
}

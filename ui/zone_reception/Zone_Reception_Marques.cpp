// The reception area's frames marked over the dump, their tooltips, and the frozen display.

#include "Zone_Reception.h"

#include "Souris_Zone.h"

#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

void Zone_Reception::Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues)
{
    // The new marks lie over the block appended last and the few tokens before it.
    if (m_contenu.Marquer(vues))
        Repeindre_Depuis(m_contenu.Lignes().Ligne_De(m_contenu.Debut_Derniers_Marquages()));
}

QList<Zone_Reception::Marque_Visible> Zone_Reception::Marques() const
{
    return m_contenu.Marques();
}

QString Zone_Reception::Bulle_Marque(qsizetype position) const
{
    return m_contenu.Bulle(position);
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
    m_bulle = bulle;
    return true;
}

// A frame's tooltip stays only while the frame it tells of is under the mouse: text
// dropped from the front, a clear or a scroll bring other bytes there.
void Zone_Reception::Verifier_Bulle()
{
    if (m_bulle.isEmpty())
        return;
    const qsizetype sous =
        Geometrie_Zone::Caractere_Sous(Lignes_Vues(), viewport()->mapFromGlobal(QCursor::pos()));
    if (!QToolTip::isVisible() || (sous >= 0 ? Bulle_Marque(sous) : QString()) != m_bulle) {
        if (QToolTip::isVisible() && QToolTip::text() == m_bulle)
            QToolTip::hideText();
        m_bulle.clear();
    }
}

void Zone_Reception::Figer(bool fige)
{
    if (fige == m_contenu.Fige())
        return;
    if (fige) {
        m_contenu.Figer();
    } else {
        const Contenu_Zone::Reprise reprise = m_contenu.Degeler();
        if (reprise.efface) {
            // What was shown is gone, and the cursor and selection with it.
            m_souris->Arreter();
            Mettre_A_Jour_Barre();
            Q_EMIT Texte_Change(reprise.montre, 0);
            Q_EMIT Curseur_Deplace();
        }
        if (!reprise.texte.isEmpty())
            Ajouter_Au_Texte(reprise.texte);
    }
    viewport()->update();
    Q_EMIT Figement_Change(fige);
}

bool Zone_Reception::Est_Fige() const
{
    return m_contenu.Fige();
}

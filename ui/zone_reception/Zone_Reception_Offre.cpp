// The reception area's notice offering the continuous scan: shown, updated, placed at
// the bottom of the area and withdrawn.

#include "Zone_Reception.h"

#include "Offre_Decodage.h"

#include <QApplication>

void Zone_Reception::Indiquer_Offre_Decodage(const QString &texte)
{
    if (texte.isEmpty() || m_decodage != Decodeur::Regle_Decodage::Blocs) {
        Retirer_Offre();
        return;
    }
    if (!m_offre) {
        m_offre = new Offre_Decodage(this);
        // Accepting only asks for the scan: the notice stays until Indiquer_Decodage is told of a
        // rule other than Blocs.
        connect(m_offre, &Offre_Decodage::Decodage_Accepte, this,
                [this] { Q_EMIT Decodage_Demande(Decodeur::Regle_Decodage::Continu); });
        connect(m_offre, &Offre_Decodage::Refusee, this, [this] {
            Retirer_Offre();
            Q_EMIT Offre_Decodage_Refusee();
        });
    }
    // Read before show(), which clears it. isHidden() rather than !isVisible(): a notice already
    // shown in a minimised window is not new, and a mere change of its text is not announced
    // again.
    const bool nouvelle = m_offre->isHidden();
    m_offre->Definir_Texte(texte);
    m_offre->show();
    Placer_Offre();
    if (nouvelle)
        Annoncer(
            texte
            + QStringLiteral(" Bouton « Décoder toutes les trames du flux » sous la zone de réception."));
}

QString Zone_Reception::Offre_Decodage_Montree() const
{
    return m_offre && !m_offre->isHidden() ? m_offre->Texte() : QString();
}

void Zone_Reception::Retirer_Offre()
{
    if (!m_offre || m_offre->isHidden())
        return;
    // Read before hide(), which moves the focus elsewhere; keyboard users then land back in the
    // area.
    const bool focus_dans_offre = m_offre->isAncestorOf(QApplication::focusWidget());
    m_offre->hide();
    Placer_Offre();
    if (focus_dans_offre)
        setFocus(Qt::OtherFocusReason);
}

void Zone_Reception::Placer_Offre()
{
    const int hauteur = m_offre && !m_offre->isHidden() ? m_offre->Hauteur(viewport()->width()) : 0;
    QMargins marges = viewportMargins();
    // Only the bottom margin changes, so room taken at the top stays; a hidden notice counts as 0
    // and gives its room back.
    if (marges.bottom() != hauteur) {
        marges.setBottom(hauteur);
        setViewportMargins(marges);
    }
    // Uses the viewport as the new margin left it. QRect::bottom() is the last row inside: with y
    // 0 and height 300 it is 299, so the notice starts at 300.
    if (hauteur > 0) // below the lines, beside the scroll bar
        m_offre->setGeometry(viewport()->x(), viewport()->geometry().bottom() + 1, viewport()->width(),
                             hauteur);
}

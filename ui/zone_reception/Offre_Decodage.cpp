/*
 * Lays a wrapped sentence above two buttons in a framed panel inside the reception area, and
 * passes their clicks on as its two signals; hiding the panel or changing the scan is left to
 * whoever receives them. The height depends on the sentence, so Hauteur has to be asked again
 * after Definir_Texte or a change of width.
 */
#include "Offre_Decodage.h"

#include "Zone_Reception.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Offre_Decodage::Offre_Decodage(Zone_Reception *zone) : QFrame(zone), m_texte(new QLabel(this))
{
    setObjectName(QStringLiteral("Offre_Decodage"));
    setAccessibleName(QStringLiteral("Proposition de décodage"));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    setForegroundRole(QPalette::ToolTipText);
    m_texte->setObjectName(QStringLiteral("Offre_Decodage_Texte"));
    // Wrapping makes the label's height depend on its width, which Hauteur relies on.
    m_texte->setWordWrap(true);
    m_texte->setForegroundRole(QPalette::ToolTipText);
    auto *decoder = new QPushButton(QStringLiteral("Décoder toutes les trames du flux"), this);
    decoder->setObjectName(QStringLiteral("Offre_Decoder_Flux"));
    decoder->setToolTip(
        QStringLiteral("Chaque trame complète du flux déplace sa barre, où qu'elle soit dans "
                       "son bloc (le même choix que dans le menu de la zone)"));
    auto *refuser = new QPushButton(QStringLiteral("Ne plus proposer"), this);
    refuser->setObjectName(QStringLiteral("Offre_Ne_Plus_Proposer"));
    refuser->setToolTip(QStringLiteral("Ne plus montrer cette proposition, même aux prochains lancements"));
    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(4, 2, 4, 2);
    colonne->setSpacing(2);
    colonne->addWidget(m_texte);
    colonne->addWidget(decoder);
    colonne->addWidget(refuser);
    connect(decoder, &QPushButton::clicked, this, &Offre_Decodage::Decodage_Accepte);
    connect(refuser, &QPushButton::clicked, this, &Offre_Decodage::Refusee);
    // Right after the area in the tab order, whatever the window's order is around it.
    QWidget::setTabOrder(zone, decoder);
    // Builds on the call above, which puts decoder behind the area: the chain is area, decoder,
    // refuser.
    QWidget::setTabOrder(decoder, refuser);
    // An explicit hide keeps Qt from showing this child along with the area.
    hide();
}

void Offre_Decodage::Definir_Texte(const QString &texte)
{
    m_texte->setText(texte);
    setAccessibleDescription(texte);
}

QString Offre_Decodage::Texte() const
{
    return m_texte->text();
}

int Offre_Decodage::Hauteur(int largeur) const
{
    // Counts the margins too: of 300 pixels, the layout's 4 on each side leave the sentence at
    // most 292.
    return layout()->totalHeightForWidth(largeur);
}

#include "Barre_Trame.h"

#include <QEvent>
#include <QImage>
#include <QStyleOptionSlider>

#include <optional>
#include <utility>

Barre_Trame::Barre_Trame(QWidget *parent) : QScrollBar(Qt::Horizontal, parent) {}

Barre_Trame::Barre_Trame(Qt::Orientation sens, QWidget *parent) : QScrollBar(sens, parent) {}

void Barre_Trame::Rendre_Opaque_Si_Possible(QScrollBar &barre)
{
    if (barre.size().isEmpty())
        return;
    // The bars of a window share their style, size and palette: the last answer serves
    // the next bar alike (not under a style sheet, which may differ from bar to bar behind
    // one style).
    struct Cle
    {
        const QStyle *style;
        QSize taille;
        qint64 palette;
        Qt::Orientation sens;
        bool actif;
        bool operator==(const Cle &) const = default;
    };
    static std::optional<std::pair<Cle, bool>> derniere;
    const Cle cle{barre.style(), barre.size(), barre.palette().cacheKey(), barre.orientation(),
                  barre.isEnabled()};
    const bool feuille = barre.style()->inherits("QStyleSheetStyle");
    if (!feuille && derniere && derniere->first == cle) {
        barre.setAttribute(Qt::WA_OpaquePaintEvent, derniere->second);
        return;
    }
    // Drawn without its parents' background: any pixel the bar leaves transparent is one
    // its parent must paint.
    barre.setAttribute(Qt::WA_OpaquePaintEvent, false);
    QImage image(barre.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    barre.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    bool opaque = true;
    for (int y = 0; y < image.height() && opaque; ++y) {
        const auto *ligne = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(ligne[x]) != 255) {
                opaque = false;
                break;
            }
        }
    }
    barre.setAttribute(Qt::WA_OpaquePaintEvent, opaque);
    if (!feuille)
        derniere = {cle, opaque};
}

QRect Barre_Trame::Place(QStyle::SubControl partie) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, partie, this);
}

void Barre_Trame::sliderChange(SliderChange change)
{
    // Checked once the bar is on screen, not while the window is being built.
    if (!m_opacite_connue && isVisible()) {
        m_opacite_connue = true;
        Rendre_Opaque_Si_Possible(*this);
    }
    const QRect avant = m_curseur;
    const bool au_bout_avant = m_au_bout, vide_avant = m_vide;
    m_curseur = Place(QStyle::SC_ScrollBarSlider);
    m_au_bout = value() == minimum() || value() == maximum();
    m_vide = minimum() == maximum(); // a style may draw such a bar as disabled
    if ((change != SliderValueChange && change != SliderRangeChange) || avant.isNull()
        || vide_avant != m_vide) {
        QScrollBar::sliderChange(change);
        return;
    }
    // The thumb's edges and shadow reach a little past its place in some styles.
    constexpr int Bord = 2;
    QRegion region(avant.united(m_curseur).adjusted(-Bord, -Bord, Bord, Bord));
    // A style may dim an arrow while the value is at its end of the range.
    if (change == SliderRangeChange || m_au_bout || au_bout_avant) {
        region += Place(QStyle::SC_ScrollBarAddLine);
        region += Place(QStyle::SC_ScrollBarSubLine);
    }
    update(region.intersected(rect()));
}

void Barre_Trame::changeEvent(QEvent *event)
{
    QScrollBar::changeEvent(event);
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::PaletteChange:
    case QEvent::EnabledChange:
        m_opacite_connue = false;
        m_curseur = {};
        break;
    default: break;
    }
}

void Barre_Trame::resizeEvent(QResizeEvent *event)
{
    QScrollBar::resizeEvent(event);
    m_opacite_connue = false;
    m_curseur = {};
}

/*
 * Turns the viewport's mouse events into selections, handed to the callback as an anchor and a
 * cursor. A left press opens a drag, moves extend it from the area's anchor, and the release ends
 * it and offers the text to the clipboard's selection. While a drag is above or below the
 * viewport, a timer scrolls and extends the selection without new mouse events.
 */
#include "Souris_Zone.h"

#include "Texte_En_Lignes.h"
#include "Zone_Reception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScrollBar>

#include <utility>

Souris_Zone::Souris_Zone(Zone_Reception *zone, const Texte_En_Lignes &texte, Choisir choisir)
    : QObject(zone)
    , m_zone(zone)
    , m_texte(texte)
    , m_choisir(std::move(choisir))
{
    zone->viewport()->installEventFilter(this);
}

void Souris_Zone::Arreter()
{
    m_glisse = false;
    m_defilement.stop();
}

// The left button's presses, releases and double-clicks are taken, and every move (as
// the area always did); the rest goes on to the area.
bool Souris_Zone::eventFilter(QObject *objet, QEvent *e)
{
    const QEvent::Type type = e->type();
    // The type first: the viewport also gets events while the area is being destroyed.
    if ((type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease
         && type != QEvent::MouseButtonDblClick)
        || objet != m_zone->viewport())
        return false;
    const auto *souris = static_cast<QMouseEvent *>(e);
    const QPoint point = souris->position().toPoint();
    if (type == QEvent::MouseMove) {
        if (m_glisse)
            Glisser(point);
        return true;
    }
    if (souris->button() != Qt::LeftButton || (type == QEvent::MouseButtonRelease && !m_glisse))
        return false;
    if (type == QEvent::MouseButtonPress) {
        const qsizetype position = m_zone->Position_Sous(point);
        m_souris = point;
        // With Shift the old anchor stays: anchor 10 and a press at 25 give (10, 25), a plain
        // press (25, 25).
        m_choisir(souris->modifiers() & Qt::ShiftModifier ? m_zone->Ancre() : position, position);
        m_glisse = true;
        return true;
    }
    if (type == QEvent::MouseButtonRelease) {
        Arreter();
    } else {
        // The release after a double-click then finds no drag and goes on to the area, so the word
        // is published here.
        m_glisse = false;
        const auto [debut, fin] = m_texte.Mot_Autour(m_zone->Position_Sous(point));
        m_choisir(debut, fin);
    }
    Publier_Selection();
    return true;
}

void Souris_Zone::Glisser(QPoint point)
{
    m_souris = point;
    m_choisir(m_zone->Ancre(), m_zone->Position_Sous(point));
    const bool dehors = point.y() < 0 || point.y() >= m_zone->viewport()->height();
    // A running timer is not started again, since each move would put off its next tick.
    if (!dehors)
        m_defilement.stop();
    else if (!m_defilement.isActive())
        m_defilement.start(50, this);
}

void Souris_Zone::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != m_defilement.timerId()) {
        QObject::timerEvent(e);
        return;
    }
    QScrollBar *barre = m_zone->verticalScrollBar();
    barre->setValue(barre->value() + (m_souris.y() < 0 ? -1 : 1));
    // The text has moved under a still pointer, so the position there is looked up again.
    m_choisir(m_zone->Ancre(), m_zone->Position_Sous(m_souris));
}

void Souris_Zone::Publier_Selection() const
{
    QClipboard *presse_papiers = QGuiApplication::clipboard();
    // An empty selection, as after a plain click, leaves what the selection clipboard held.
    if (presse_papiers->supportsSelection() && m_zone->Ancre() != m_zone->Curseur())
        presse_papiers->setText(m_zone->selectedText(), QClipboard::Selection);
}

#pragma once
// Selecting in the reception area with the mouse: press and drag (the view scrolls while
// the pointer is above or below it), Shift+click to extend, double-click for a word. It
// watches the area's viewport; on X11 a mouse selection is also offered for the
// middle-button paste.

#include <QBasicTimer>
#include <QObject>
#include <QPoint>

#include <functional>

class Texte_En_Lignes;
class Zone_Reception;

class Souris_Zone : public QObject
{
public:
    // `choisir` moves the selection to [ancre, curseur) without scrolling.
    using Choisir = std::function<void(qsizetype ancre, qsizetype curseur)>;
    Souris_Zone(Zone_Reception *zone, const Texte_En_Lignes &texte, Choisir choisir);

    void Arreter(); // forgets a drag in progress
    // The view scrolls on its own: dragging with the pointer above or below it.
    bool En_Defilement() const { return m_defilement.isActive(); }

protected:
    bool eventFilter(QObject *objet, QEvent *e) override;
    void timerEvent(QTimerEvent *e) override;

private:
    void Glisser(QPoint point);
    void Publier_Selection() const;

    Zone_Reception *m_zone;
    const Texte_En_Lignes &m_texte;
    Choisir m_choisir;
    bool m_glisse = false; // the left button went down in the text and is still down
    QPoint m_souris;       // where it is, for the scrolling while dragging outside
    QBasicTimer m_defilement;
};

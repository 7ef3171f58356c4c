/*
 * Draws the recent values of several bars as step curves over a time window that slides with the
 * clock, or stands still while frozen. The samples stay in the history object; painting, hover
 * text and repaint tests all reckon from Fin() and m_duree, so freezing only has to fix the end
 * instant. A new value asks for a repaint through the history's signal, and a timer keeps the
 * curves moving between values. The mouse abscissa is kept so that the hover text can follow the
 * scrolling.
 */
#include "Graphique_Barres.h"

#include "Couleurs_Barres.h"
#include "Historique_Barres.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace {

constexpr int Marge_Gauche = 34; // room for the value labels
constexpr int Marge_Droite = 10;
constexpr int Marge_Haut = 8;
constexpr int Marge_Bas = 20;    // room for the time labels
constexpr int Valeur_Maximale = 255;

} // namespace

// The history is kept by reference and read again at each paint, so it must outlive the widget.
Graphique_Barres::Graphique_Barres(const Historique_Barres &historique, QWidget *parent)
    : QWidget(parent), m_historique(historique)
{
    m_montrees.fill(true);
    // Without tracking, Qt reports moves only while a button is held, and the hover text would not
    // follow the mouse.
    setMouseTracking(true);
    // Qt no longer clears the background, so paintEvent has to fill the whole rectangle before it
    // may return early.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    connect(&historique, &Historique_Barres::Valeur_Changee, this,
            [this](int barre, int, qint64 instant) {
                if (barre < Barres_Tracees && Barre_Montree(barre))
                    Valeur_Changee(instant);
            });
}

QSize Graphique_Barres::sizeHint() const
{
    return {640, 300};
}

void Graphique_Barres::Definir_Duree(qint64 duree)
{
    // Never under one second: the duration is a divisor in Point_Pour. The timer's step depends on
    // it too, hence the new setting below.
    m_duree = std::max<qint64>(1000, duree);
    Regler_Defilement();
    update();
}

void Graphique_Barres::Montrer_Barre(int barre, bool visible)
{
    if (barre < 0 || barre >= Barres_Tracees)
        return;
    m_montrees[size_t(barre)] = visible;
    update();
}

bool Graphique_Barres::Barre_Montree(int barre) const
{
    // The range is tested before the array is read, so an index outside it simply counts as a
    // hidden bar.
    return barre >= 0 && barre < Barres_Tracees && m_montrees[size_t(barre)];
}

void Graphique_Barres::Figer(bool fige)
{
    // Freezing a frozen chart must keep the first end instant; without this test a second call
    // would move the window.
    if (fige == Est_Fige())
        return;
    m_fin_figee = fige ? std::optional<qint64>(QDateTime::currentMSecsSinceEpoch()) : std::nullopt;
    Regler_Defilement();
    update();
}

qint64 Graphique_Barres::Fin() const
{
    return m_fin_figee.value_or(QDateTime::currentMSecsSinceEpoch());
}

QRectF Graphique_Barres::Zone_Trace() const
{
    return QRectF(rect()).adjusted(Marge_Gauche, Marge_Haut, -Marge_Droite, -Marge_Bas);
}

// Linear in both directions, with y growing downwards. In a zone 596 by 272 pixels over 60000 ms,
// a change 15000 ms after the start lies 149 pixels from the left edge; value 0 is on the bottom
// edge and 255 on the top one.
QPointF Graphique_Barres::Point_Pour(qint64 instant, int valeur) const
{
    const QRectF zone = Zone_Trace();
    const qint64 debut = Fin() - m_duree;
    return {zone.left() + zone.width() * qreal(instant - debut) / qreal(m_duree),
            zone.bottom() - zone.height() * qreal(valeur) / Valeur_Maximale};
}

// Turns an abscissa back into an instant, the reverse of Point_Pour. The result is empty only
// outside the plot, which mouseMoveEvent relies on to hide the cursor line; inside it, the time is
// given even when no bar has a value.
QString Graphique_Barres::Decrire_Abscisse(qreal x) const
{
    const QRectF zone = Zone_Trace();
    if (zone.width() <= 0 || x < zone.left() || x > zone.right())
        return {};
    const qint64 instant = Fin() - m_duree + qint64(qreal(m_duree) * (x - zone.left()) / zone.width());
    QStringList valeurs;
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        if (!Barre_Montree(barre))
            continue;
        if (const auto valeur = m_historique.Valeur_A(barre, instant))
            valeurs << QStringLiteral("Barre %1 : %2").arg(barre).arg(*valeur);
    }
    const QString heure = Historique_Barres::Heure(instant);
    return valeurs.isEmpty() ? heure + QStringLiteral(" — aucune valeur")
                             : heure + QStringLiteral(" — ") + valeurs.join(QStringLiteral(" · "));
}

void Graphique_Barres::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    const QPalette &couleurs = palette();
    peintre.fillRect(rect(), couleurs.base());
    const QRectF zone = Zone_Trace();
    // Too small a widget leaves no room between the margins; the background is already filled by
    // then.
    if (zone.width() <= 1 || zone.height() <= 1)
        return;
    const qint64 fin = Fin();
    const qint64 debut = fin - m_duree;

    // Value grid and labels, then the times at both ends.
    QColor grille = couleurs.color(QPalette::Mid);
    grille.setAlpha(90);
    const QFontMetrics metriques(font());
    for (const int valeur : {0, 64, 128, 192, 255}) {
        const qreal y = Point_Pour(fin, valeur).y();
        peintre.setPen(grille);
        peintre.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        peintre.setPen(couleurs.color(QPalette::Text));
        // The box is centred on the grid line, so each label sits level with its value.
        peintre.drawText(QRectF(0, y - metriques.height() / 2.0, Marge_Gauche - 4, metriques.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(valeur));
    }
    const QRectF bas(zone.left(), zone.bottom() + 2, zone.width(), Marge_Bas - 2);
    const auto heure = [](qint64 t) { return QDateTime::fromMSecsSinceEpoch(t).toString(QStringLiteral("HH:mm:ss")); };
    peintre.drawText(bas, Qt::AlignLeft | Qt::AlignTop, heure(debut));
    peintre.drawText(bas, Qt::AlignRight | Qt::AlignTop, heure(fin));
    peintre.setPen(couleurs.color(QPalette::Mid));
    peintre.drawRect(zone);

    // Each bar as steps: a value holds until the next change.
    peintre.setClipRect(zone);
    QPolygonF trace;
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        if (!Barre_Montree(barre))
            continue;
        const auto &serie = m_historique.Serie(barre);
        trace.clear();
        // First change strictly after the left edge; the one before it, if any, gives the value
        // already held there. The search needs the series sorted by instant.
        auto point = std::upper_bound(serie.begin(), serie.end(), debut,
                                      [](qint64 t, const Historique_Barres::Point &p) { return t < p.instant; });
        if (point != serie.begin())
            trace << Point_Pour(debut, std::prev(point)->valeur);
        // Each change adds a level stretch at the old value, then a vertical one. With 10 held at
        // the left edge and 200 arriving at t, the points are (left, 10), (t, 10), (t, 200), then
        // (right, 200) from the line after the loop.
        for (; point != serie.end() && point->instant <= fin; ++point) {
            if (!trace.isEmpty())
                trace << QPointF(Point_Pour(point->instant, 0).x(), trace.back().y());
            trace << Point_Pour(point->instant, point->valeur);
        }
        // No value is known up to the end of the window, so there is nothing to prolong;
        // trace.back() needs at least one point.
        if (trace.isEmpty())
            continue;
        trace << QPointF(zone.right(), trace.back().y());
        peintre.setPen(QPen(Couleurs_Barres::Couleur(barre), 2));
        peintre.drawPolyline(trace);
    }

    if (m_souris_x) {
        peintre.setPen(QPen(couleurs.color(QPalette::Text), 1, Qt::DashLine));
        peintre.drawLine(QPointF(*m_souris_x, zone.top()), QPointF(*m_souris_x, zone.bottom()));
    }
}

void Graphique_Barres::Valeur_Changee(qint64 instant)
{
    // While frozen, Fin() stays put, so values arriving later fall outside the window and cost no
    // repaint.
    if (isVisible() && instant >= Fin() - m_duree && instant <= Fin())
        update();
}

// One scroll step is the time one pixel stands for, but never more often than allowed.
void Graphique_Barres::Regler_Defilement()
{
    if (!isVisible() || Est_Fige()) {
        m_defilement.stop();
        return;
    }
    // The floor of 1 avoids a division by zero before the widget has a usable width. A window of
    // 60000 ms over 596 pixels gives a step of 100 ms, unless Intervalle_Minimal is larger.
    const qreal largeur = std::max<qreal>(1, Zone_Trace().width());
    m_defilement.start(std::max(Intervalle_Minimal, int(qreal(m_duree) / largeur)), this);
}

void Graphique_Barres::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    Regler_Defilement();
}

void Graphique_Barres::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    m_defilement.stop();
}

void Graphique_Barres::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    Regler_Defilement();
}

void Graphique_Barres::timerEvent(QTimerEvent *e)
{
    // The base class may have timers of its own.
    if (e->timerId() != m_defilement.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    update();
    // The mouse may be still, but the instant under it has moved on with the scrolling.
    if (m_souris_x)
        Q_EMIT Survol(Decrire_Abscisse(*m_souris_x));
}

void Graphique_Barres::mouseMoveEvent(QMouseEvent *e)
{
    const qreal x = e->position().x();
    const QString description = Decrire_Abscisse(x);
    m_souris_x = description.isEmpty() ? std::nullopt : std::optional<qreal>(x);
    update();
    Q_EMIT Survol(description);
}

void Graphique_Barres::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    // Forgotten here, or the timer would go on announcing values for a mouse that has left.
    m_souris_x.reset();
    update();
    Q_EMIT Survol(QString());
}

/*
 * Paints the bars' values as step curves over a span of time and keeps that span moving. The span
 * is held as its length and, when paused, its end; coordinates, labels and curves derive from
 * those two. A change in the history only raises a flag and starts the clock; the clock's step
 * asks for a repaint, and painting clears the flag. Code that alters the span has to call
 * Regler_Defilement, and drop m_fond when the time labels change.
 */
#include "Graphique_Barres.h"

#include "Alertes_Barres.h"
#include "Couleurs_Barres.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int Marge_Gauche = 34; // room for the value labels
constexpr int Marge_Droite = 10;
constexpr int Marge_Haut = 8;
constexpr int Marge_Bas = 20; // room for the time labels
constexpr int Valeur_Maximale = 255;

} // namespace

Graphique_Barres::Graphique_Barres(const Historique_Barres &historique, QWidget *parent)
    : QWidget(parent)
    , m_historique(historique)
{
    // The array has no initial values of its own, so this comes before anything reads it.
    m_montrees.fill(true);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus); // for the keys that zoom and move the span
    // Qt no longer clears the widget first, so each paint has to cover all of it; the background
    // pixmap does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setBackgroundRole(QPalette::Base);
    connect(&historique, &Historique_Barres::Valeur_Changee, this, [this](int barre, int, qint64 instant) {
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
    // At least a second, which also keeps m_duree from being zero where it divides.
    m_duree = std::max<qint64>(1000, duree);
    // The time labels are painted into m_fond. A null pixmap does not match the widget's size, so
    // the next paint rebuilds it.
    m_fond = QPixmap();
    Regler_Defilement();
    update();
}

void Graphique_Barres::Montrer_Barre(int barre, bool visible)
{
    if (barre < 0 || barre >= Barres_Tracees)
        return;
    m_montrees[size_t(barre)] = visible;
    Regler_Defilement();
    update();
}

bool Graphique_Barres::Barre_Montree(int barre) const
{
    return barre >= 0 && barre < Barres_Tracees && m_montrees[size_t(barre)];
}

void Graphique_Barres::Figer(bool fige)
{
    // Pausing twice must not move the frozen end to a later instant.
    if (fige == Est_Fige())
        return;
    m_fin_figee = fige ? std::optional<qint64>(QDateTime::currentMSecsSinceEpoch()) : std::nullopt;
    m_fond = QPixmap();
    Regler_Defilement();
    update();
    // Sent last, because the window reads Est_Fige() in answer.
    Q_EMIT Vue_Changee();
}

qint64 Graphique_Barres::Fin() const
{
    return m_fin_figee.value_or(QDateTime::currentMSecsSinceEpoch());
}

QRectF Graphique_Barres::Zone_Trace() const
{
    // At 640 by 300 the plot is 596 by 272 pixels. A widget smaller than its margins gives a
    // negative size, hence the tests on width elsewhere.
    return QRectF(rect()).adjusted(Marge_Gauche, Marge_Haut, -Marge_Droite, -Marge_Bas);
}

QPointF Graphique_Barres::Point_Pour(qint64 instant, int valeur) const
{
    const QRectF zone = Zone_Trace();
    const qint64 debut = Fin() - m_duree;
    // With a 60 000 ms span and a plot 596 wide from x = 34, a change 15 s before the end falls at
    // 34 + 596 * 0.75 = 481. Nothing is clamped: instants outside the span fall outside the plot.
    return {zone.left() + zone.width() * qreal(instant - debut) / qreal(m_duree),
            zone.bottom() - zone.height() * qreal(valeur) / Valeur_Maximale};
}

qreal Graphique_Barres::Fraction(qreal x) const
{
    const QRectF zone = Zone_Trace();
    return zone.width() > 0 ? (x - zone.left()) / zone.width() : 0;
}

qreal Graphique_Barres::Abscisse(qint64 instant) const
{
    const QRectF zone = Zone_Trace();
    return zone.left() + zone.width() * Fenetre().Fraction_De(instant);
}

qint64 Graphique_Barres::Instant_Sous(qreal x) const
{
    return Fenetre().Instant_A(Fraction(x));
}

QString Graphique_Barres::Decrire_Abscisse(qreal x) const
{
    const QRectF zone = Zone_Trace();
    if (zone.width() <= 0 || x < zone.left() || x > zone.right())
        return {};
    return Decrire_Instant(Instant_Sous(x));
}

QString Graphique_Barres::Decrire_Instant(qint64 instant, QChar blanc) const
{
    QStringList valeurs;
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        if (!Barre_Montree(barre))
            continue;
        // Tests for a value and not for its size, so 0 is listed and a bar with nothing known at
        // that instant is left out.
        if (const auto valeur = m_historique.Valeur_A(barre, instant))
            valeurs << QStringLiteral("Barre %1 : %2").arg(barre).arg(*valeur).replace(u' ', blanc);
    }
    const QString heure = Historique_Barres::Heure(instant);
    return valeurs.isEmpty() ? heure + QStringLiteral(" — aucune valeur")
                             : heure + QStringLiteral(" — ") + valeurs.join(QStringLiteral(" · "));
}

void Graphique_Barres::Dessiner_Fond()
{
    const qreal echelle = devicePixelRatioF();
    // Sized in device pixels, so lines and text stay sharp: 640 by 300 at a ratio of 2 makes 1280
    // by 600. With the ratio set, the painter still takes widget coordinates.
    m_fond = QPixmap(size() * echelle);
    m_fond.setDevicePixelRatio(echelle);
    const QPalette &couleurs = palette();
    m_fond.fill(couleurs.color(QPalette::Base));
    QPainter peintre(&m_fond);
    peintre.setFont(font());
    const QRectF zone = Zone_Trace();
    QColor grille = couleurs.color(QPalette::Mid);
    grille.setAlpha(90);
    const QFontMetrics metriques(font());
    for (const int valeur : {0, 64, 128, 192, 255}) {
        const qreal y = zone.bottom() - zone.height() * valeur / Valeur_Maximale;
        peintre.setPen(grille);
        peintre.drawLine(QPointF(zone.left(), y), QPointF(zone.right(), y));
        peintre.setPen(couleurs.color(QPalette::Text));
        peintre.drawText(QRectF(0, y - metriques.height() / 2.0, Marge_Gauche - 4, metriques.height()),
                         Qt::AlignRight | Qt::AlignVCenter, QString::number(valeur));
    }
    peintre.setPen(couleurs.color(QPalette::Mid));
    peintre.drawRect(zone);

    const QRectF bas(zone.left(), zone.bottom() + 2, zone.width(), Marge_Bas - 2);
    peintre.setPen(couleurs.color(QPalette::Text));
    const auto heure = [](qint64 instant) {
        return QDateTime::fromMSecsSinceEpoch(instant).toString(QStringLiteral("HH:mm:ss"));
    };
    // Relative labels stay true as time passes, so the pixmap can be kept while the chart runs. A
    // running span that is not whole minutes is rounded to seconds: 37 600 ms gives "−38 s".
    peintre.drawText(bas, Qt::AlignLeft | Qt::AlignTop,
                     m_fin_figee             ? heure(*m_fin_figee - m_duree)
                     : m_duree % 60'000 == 0 ? QStringLiteral("−%1 min").arg(m_duree / 60'000)
                                             // a zoomed span that runs again
                                             : QStringLiteral("−%1 s").arg((m_duree + 500) / 1000));
    peintre.drawText(bas, Qt::AlignRight | Qt::AlignTop,
                     m_fin_figee ? heure(*m_fin_figee) : QStringLiteral("maintenant"));
}

void Graphique_Barres::paintEvent(QPaintEvent *)
{
    QPainter peintre(this);
    const QRectF zone = Zone_Trace();
    if (m_fond.size() != size() * devicePixelRatioF())
        Dessiner_Fond();
    peintre.drawPixmap(0, 0, m_fond);
    m_change_a_montrer = false;
    if (zone.width() <= 1 || zone.height() <= 1)
        return;
    const qint64 fin = Fin();
    const qint64 debut = fin - m_duree;

    // Each bar as steps, a value holding until the next change, drawn as filled strips
    // two pixels thick: every segment is level or upright, and filling a rectangle costs
    // far less than stroking a wide pen along a path.
    peintre.setClipRect(zone);
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        if (!Barre_Montree(barre))
            continue;
        const QColor teinte = Couleurs_Barres::Couleur(barre);
        const auto &serie = m_historique.Serie(barre);
        // First change after the left edge; the search relies on the series being in time order.
        // The one before it, if any, gives the value already in effect at that edge.
        auto point =
            std::upper_bound(serie.begin(), serie.end(), debut,
                             [](qint64 t, const Historique_Barres::Point &p) { return t < p.instant; });
        // Empty until the bar has a value, so a bar first set inside the span starts there, with
        // no line before it.
        std::optional<QPointF> courant;
        if (point != serie.begin())
            courant = Point_Pour(debut, std::prev(point)->valeur);
        const auto palier = [&](qreal x_fin) {
            peintre.fillRect(
                QRectF(courant->x(), courant->y() - 1, std::max<qreal>(2, x_fin - courant->x() + 1), 2),
                teinte);
        };
        // While paused the history goes on filling; changes past the frozen end are left out.
        for (; point != serie.end() && point->instant <= fin; ++point) {
            const QPointF suivant = Point_Pour(point->instant, point->valeur);
            if (courant) {
                palier(suivant.x());
                // From the upper of the two levels, with 2 pixels added to cover both strips: from
                // y = 200 to 150 it fills 149 to 201.
                const qreal haut = std::min(courant->y(), suivant.y());
                peintre.fillRect(
                    QRectF(suivant.x() - 1, haut - 1, 2, std::abs(courant->y() - suivant.y()) + 2), teinte);
            }
            courant = suivant;
        }
        if (courant)
            palier(zone.right());
    }

    Dessiner_Reperes(peintre, zone);
    if (m_souris_x) {
        peintre.setPen(QPen(palette().color(QPalette::Text), 1, Qt::DashLine));
        peintre.drawLine(QPointF(*m_souris_x, zone.top()), QPointF(*m_souris_x, zone.bottom()));
    }
}

// The alerts' marks under the cursors, each an upright line across the chart.
void Graphique_Barres::Dessiner_Reperes(QPainter &peintre, const QRectF &zone)
{
    const qint64 fin = Fin();
    const qint64 debut = fin - m_duree;
    const auto trait = [&](qint64 instant) {
        const qreal x = Abscisse(instant);
        peintre.drawLine(QPointF(x, zone.top()), QPointF(x, zone.bottom()));
    };
    if (m_alertes) {
        peintre.setPen(QPen(QColor::fromRgb(Couleurs_Barres::Teinte_Alerte), 1));
        const auto &declenchements = m_alertes->Declenchements();
        // An alert exactly on the left edge is kept. The list must be oldest first.
        auto d = std::lower_bound(declenchements.begin(), declenchements.end(), debut,
                                  [](const Alertes::Declenchement &a, qint64 t) { return a.instant < t; });
        for (; d != declenchements.end() && d->instant <= fin; ++d)
            trait(d->instant);
    }
    const Qt::PenStyle styles[Nombre_Curseurs] = {Qt::SolidLine, Qt::DashDotLine};
    for (int rang = 0; rang < Nombre_Curseurs; ++rang) {
        const auto curseur = m_curseurs[size_t(rang)];
        // Out of the span a cursor is not drawn but stays placed, and shows again when the span
        // returns to it.
        if (!curseur || *curseur < debut || *curseur > fin)
            continue;
        peintre.setPen(QPen(palette().color(QPalette::Text), 1.5, styles[rang]));
        trait(*curseur);
    }
}

void Graphique_Barres::Valeur_Changee(qint64 instant)
{
    // Shown at the next step of the clock, so that a burst of changes costs one repaint.
    if (instant >= Fin() - m_duree && instant <= Fin()) {
        // Set before Regler_Defilement, which reads it to decide whether the clock runs.
        m_change_a_montrer = true;
        Regler_Defilement();
    }
}

// A curve moves as the span scrolls only where it changes: once every change has left the
// span, each curve is a level line from edge to edge and scrolling leaves it as it is.
bool Graphique_Barres::Courbe_A_Defiler() const
{
    const qint64 debut = Fin() - m_duree;
    for (const auto &curseur : m_curseurs)
        if (curseur && *curseur > debut)
            return true;
    // The list is in time order, so its last entry alone tells whether one is still inside; the
    // same goes for each series below.
    if (m_alertes && !m_alertes->Declenchements().empty()
        && m_alertes->Declenchements().back().instant > debut)
        return true;
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        const auto &serie = m_historique.Serie(barre);
        if (Barre_Montree(barre) && !serie.empty() && serie.back().instant > debut)
            return true;
    }
    return false;
}

// One scroll step is the time one pixel stands for, but never more often than allowed;
// the clock runs only while there is something to move.
void Graphique_Barres::Regler_Defilement()
{
    if (!isVisible() || Est_Fige() || !(m_change_a_montrer || m_souris_x || Courbe_A_Defiler())) {
        m_defilement.stop();
        return;
    }
    const qreal largeur = std::max<qreal>(1, Zone_Trace().width());
    // One minute over 596 pixels gives 100 ms, raised to 400; one hour gives 6040 ms.
    const int intervalle = std::max(Intervalle_Minimal, int(qreal(m_duree) / largeur));
    // start() begins the wait anew, so a running clock with the right interval is left alone;
    // otherwise steady changes could put off the step for ever.
    if (!m_defilement.isActive() || intervalle != m_intervalle) {
        m_intervalle = intervalle;
        m_defilement.start(intervalle, this);
    }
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
    if (e->timerId() != m_defilement.timerId()) {
        QWidget::timerEvent(e);
        return;
    }
    // The step where the last change leaves the span still repaints, to draw the curves
    // level from edge to edge.
    const bool defile = Courbe_A_Defiler();
    if (m_change_a_montrer || defile || m_defilait || m_souris_x)
        update();
    m_defilait = defile;
    // update() only schedules the paint, so a pending change still has its flag set here; the
    // clock stops at a later step.
    Regler_Defilement();
    // A still pointer lies over a later instant as the chart scrolls, so its reading is sent
    // again.
    if (m_souris_x)
        Q_EMIT Survol(Decrire_Abscisse(*m_souris_x));
}

void Graphique_Barres::changeEvent(QEvent *e)
{
    QWidget::changeEvent(e);
    if (e->type() == QEvent::PaletteChange || e->type() == QEvent::FontChange
        || e->type() == QEvent::StyleChange) {
        // The pixmap holds colours and text drawn with the old palette and font.
        m_fond = QPixmap();
        update();
    }
}

void Graphique_Barres::leaveEvent(QEvent *e)
{
    QWidget::leaveEvent(e);
    m_souris_x.reset();
    update();
    Q_EMIT Survol(QString());
}

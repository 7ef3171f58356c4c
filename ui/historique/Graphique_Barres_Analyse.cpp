// The history chart's analysis: zoom and pan in time, the two cursors and their readings,
// the frame behind a point, and the alerts' marks.

#include "Graphique_Barres.h"

#include "Alertes_Barres.h"

#include <QDateTime>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <cmath>

namespace {

constexpr qreal Facteur_Cran = 0.8;  // one notch of the wheel narrows the span by a fifth
constexpr qreal Seuil_Glisser = 4;   // pixels the pointer moves before a press is a drag
constexpr qreal Distance_Courbe = 6; // pixels from a curve that still pick it

// The caller passes the magnitude as text and the sign comes from `ecart` alone: −5 with "5" gives
// "−5", and a zero gap reads "+0".
QString Ecart(qint64 ecart, const QString &texte)
{
    return (ecart < 0 ? QStringLiteral("−") : QStringLiteral("+")) + texte;
}

} // namespace

// Zooming, panning and centring all end here, so the span, its end, the cached background and the
// scrolling change together. The signal goes last, once the new span is in place.
void Graphique_Barres::Montrer_Fenetre(const Fenetre_Temps &fenetre)
{
    m_duree = fenetre.duree;
    m_fin_figee = fenetre.fin;
    m_fond = QPixmap();
    Regler_Defilement();
    update();
    Q_EMIT Vue_Changee();
}

void Graphique_Barres::Zoomer(qreal x, qreal facteur)
{
    Montrer_Fenetre(Fenetre().Zoomee(Fraction(x), facteur));
}

// Pans as if the instant at `de` were dragged to `a`: with `a` to the right of `de`, earlier times
// come into view.
void Graphique_Barres::Deplacer(qreal de, qreal a)
{
    Montrer_Fenetre(Fenetre().Deplacee(Fraction(de), Fraction(a)));
}

void Graphique_Barres::Centrer_Sur(qint64 instant)
{
    // The span is given by its end, hence the half length added: for 60000 ms around 100000, it
    // runs from 70000 to 130000.
    Montrer_Fenetre({instant + m_duree / 2, m_duree});
}

void Graphique_Barres::Tout_Voir(qint64 duree)
{
    // This path does not go through Montrer_Fenetre: it bounds the length itself and clears the
    // fixed end instead of setting one.
    m_duree = std::clamp(duree, Fenetre_Temps::Duree_Minimale, Fenetre_Temps::Duree_Maximale);
    m_fin_figee.reset();
    m_fond = QPixmap();
    Regler_Defilement();
    update();
    Q_EMIT Vue_Changee();
}

std::optional<qint64> Graphique_Barres::Curseur(int rang) const
{
    // A rank out of range reads the same as a cursor not placed yet.
    return rang >= 0 && rang < Nombre_Curseurs ? m_curseurs[size_t(rang)] : std::nullopt;
}

void Graphique_Barres::Placer_Curseur(int rang, qint64 instant)
{
    if (rang < 0 || rang >= Nombre_Curseurs)
        return;
    // A cursor is kept as an instant, not a pixel, so zooming and panning leave it on the same
    // moment.
    m_curseurs[size_t(rang)] = instant;
    Regler_Defilement();
    update();
    Q_EMIT Curseurs_Changes(Decrire_Curseurs());
}

// One line for each cursor placed, then a line of gaps when both are; the text is empty when there
// is none. Gaps are second minus first, so Δt is negative when the second cursor is the earlier.
QString Graphique_Barres::Decrire_Curseurs() const
{
    const QChar insecable = QChar::Nbsp;
    QStringList parties;
    const QString noms[Nombre_Curseurs] = {QStringLiteral("Curseur : "),
                                           QStringLiteral("Second curseur : ")};
    for (int rang = 0; rang < Nombre_Curseurs; ++rang)
        if (m_curseurs[size_t(rang)])
            parties << noms[rang] + Decrire_Instant(*m_curseurs[size_t(rang)], insecable);
    if (m_curseurs[0] && m_curseurs[1]) {
        const qint64 dt = *m_curseurs[1] - *m_curseurs[0];
        QStringList ecarts{QStringLiteral("Δt = ")
                           + Ecart(dt, QString::number(std::abs(dt) / 1000.0, 'f', 3).replace(u'.', u',')
                                           + QStringLiteral(" s"))};
        for (int barre = 0; barre < Barres_Tracees; ++barre) {
            const auto a = m_historique.Valeur_A(barre, *m_curseurs[0]);
            const auto b = m_historique.Valeur_A(barre, *m_curseurs[1]);
            // A bar hidden, or with no value yet at either cursor, has no gap to give; one that
            // did not change still shows "+0".
            if (Barre_Montree(barre) && a && b)
                ecarts << QStringLiteral("Δ barre %1 = ").arg(barre)
                              + Ecart(*b - *a, QString::number(std::abs(*b - *a)));
        }
        // Done before the join, whose separators keep their ordinary spaces: a line can then wrap
        // between two gaps but not inside one.
        for (QString &ecart : ecarts)
            ecart.replace(u' ', insecable);
        parties << ecarts.join(QStringLiteral(" · "));
    }
    return parties.join(u'\n');
}

std::optional<Graphique_Barres::Point_Barre> Graphique_Barres::Point_Sous(QPointF point) const
{
    if (!Zone_Trace().contains(point))
        return std::nullopt;
    const qint64 instant = Instant_Sous(point.x());
    std::optional<Point_Barre> choisi;
    qreal plus_pres = Distance_Courbe;
    for (int barre = 0; barre < Barres_Tracees; ++barre) {
        if (!Barre_Montree(barre))
            continue;
        const auto &serie = m_historique.Serie(barre);
        // The first change after the instant; the one before it gives the value in effect there.
        // When there is none before, the bar had no value yet.
        const auto apres =
            std::upper_bound(serie.begin(), serie.end(), instant,
                             [](qint64 t, const Historique_Barres::Point &p) { return t < p.instant; });
        if (apres == serie.begin())
            continue;
        const qreal distance = std::abs(Point_Pour(instant, std::prev(apres)->valeur).y() - point.y());
        // Only the vertical distance at the pointer's instant counts. A curve exactly 6 pixels
        // away is still picked, and on a tie the later bar wins. The point returned is the change
        // that began the level, which may lie well left of the pointer.
        if (distance <= plus_pres) {
            plus_pres = distance;
            choisi = Point_Barre{barre, *std::prev(apres)};
        }
    }
    return choisi;
}

void Graphique_Barres::Definir_Alertes(const Alertes_Barres *alertes)
{
    m_alertes = alertes;
    if (alertes) {
        connect(alertes, &Alertes_Barres::Declenchee, this, [this](const Alertes::Declenchement &d) {
            // An alert outside the span shown has no mark to draw, so it asks for no repaint.
            if (d.instant >= Fin() - m_duree && d.instant <= Fin()) {
                m_change_a_montrer = true;
                Regler_Defilement();
                if (Est_Fige())
                    update();
            }
        });
    }
    update();
}

void Graphique_Barres::mousePressEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton)
        m_appui = Appui{e->position().x(), Fenetre(), false};
    QWidget::mousePressEvent(e);
}

void Graphique_Barres::mouseMoveEvent(QMouseEvent *e)
{
    const qreal x = e->position().x();
    if (m_appui && (e->buttons() & Qt::LeftButton)) {
        // Once set, the flag stays until the release: coming back within 4 pixels of the press
        // does not turn a drag into a click.
        if (std::abs(x - m_appui->x) >= Seuil_Glisser)
            m_appui->deplace = true;
        if (m_appui->deplace) {
            // From the span at the press, so that the instant grabbed stays under the pointer.
            Montrer_Fenetre(m_appui->fenetre.Deplacee(Fraction(m_appui->x), Fraction(x)));
        }
    }
    const QString description = Decrire_Abscisse(x);
    m_souris_x = description.isEmpty() ? std::nullopt : std::optional<qreal>(x);
    Regler_Defilement();
    update();
    Q_EMIT Survol(description);
}

void Graphique_Barres::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton && m_appui) {
        // Read before the reset, which discards the press.
        const bool clic = !m_appui->deplace;
        m_appui.reset();
        const qreal x = e->position().x();
        // Only the abscissa is checked, so a click above or below the plot places a cursor too.
        if (clic && x >= Zone_Trace().left() && x <= Zone_Trace().right())
            Placer_Curseur(e->modifiers() & Qt::ShiftModifier ? 1 : 0, Instant_Sous(x));
    }
    QWidget::mouseReleaseEvent(e);
}

void Graphique_Barres::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() == Qt::LeftButton) {
        if (const auto choisi = Point_Sous(e->position()))
            Q_EMIT Point_Choisi(choisi->barre, choisi->point);
    }
    // The base handler passes the event on to mousePressEvent, so the release that follows counts
    // as a click and places a cursor.
    QWidget::mouseDoubleClickEvent(e);
}

void Graphique_Barres::wheelEvent(QWheelEvent *e)
{
    const int crans = e->angleDelta().y();
    if (crans == 0) {
        e->ignore();
        return;
    }
    // A notch is 120 units: +120 gives 0.8, −120 gives 1.25, and a fine wheel's 60 about 0.89, so
    // two half notches equal a whole one.
    Zoomer(e->position().x(), std::pow(Facteur_Cran, crans / 120.0));
    e->accept();
}

void Graphique_Barres::keyPressEvent(QKeyEvent *e)
{
    const QRectF zone = Zone_Trace();
    const qreal milieu = zone.center().x();
    switch (e->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal: Zoomer(milieu, Facteur_Cran); break;
    case Qt::Key_Minus: Zoomer(milieu, 1 / Facteur_Cran); break;
    // The middle moves a tenth of the width to the right, which shows earlier times.
    case Qt::Key_Left: Deplacer(milieu, milieu + zone.width() / 10); break;
    case Qt::Key_Right: Deplacer(milieu, milieu - zone.width() / 10); break;
    // Returns before the accept, so that a key not used here can still reach the parent.
    default: QWidget::keyPressEvent(e); return;
    }
    e->accept();
}

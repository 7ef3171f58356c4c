// The chart's pane of the series read in the text lines: below the bars, on their time
// axis, its value axis scaled to what the series shown hold in the span.

#include "Graphique_Barres.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

constexpr int Ecart_Panneaux = 8; // pixels between the bars and the series' pane

// Told apart from each other and from the bars' colours, on a light background.
constexpr QRgb Teintes_Series[] = {0x1F77B4, 0xD62728, 0x2CA02C, 0x9467BD,
                                   0x8C564B, 0xE377C2, 0x7F7F7F, 0xBCBD22};

} // namespace

QColor Graphique_Barres::Couleur_Serie(int serie)
{
    return QColor::fromRgb(Teintes_Series[size_t(serie) % std::size(Teintes_Series)]);
}

void Graphique_Barres::Definir_Valeurs(const Historique_Valeurs *valeurs)
{
    m_valeurs = valeurs;
    if (!valeurs)
        return;
    connect(valeurs, &Historique_Valeurs::Serie_Ajoutee, this, [this] {
        m_fond = QPixmap(); // the bars make room for the pane
        update();
    });
    connect(valeurs, &Historique_Valeurs::Valeur_Ajoutee, this, [this](int serie, qint64 instant) {
        if (Serie_Montree(serie))
            Valeur_Changee(instant);
    });
    m_fond = QPixmap();
    update();
}

bool Graphique_Barres::Avec_Valeurs() const
{
    return m_valeurs && !m_valeurs->Series().empty();
}

void Graphique_Barres::Montrer_Serie(int serie, bool visible)
{
    if (serie < 0 || serie >= Historique_Valeurs::Series_Maximum)
        return;
    if (m_series_cachees.size() <= size_t(serie))
        m_series_cachees.resize(size_t(serie) + 1, false);
    m_series_cachees[size_t(serie)] = !visible;
    Regler_Defilement();
    update();
}

bool Graphique_Barres::Serie_Montree(int serie) const
{
    return serie >= 0 && (size_t(serie) >= m_series_cachees.size() || !m_series_cachees[size_t(serie)]);
}

QRectF Graphique_Barres::Zone_Valeurs() const
{
    if (!Avec_Valeurs())
        return {};
    const QRectF totale = Zone_Totale();
    const qreal haut = Zone_Trace().bottom() + Ecart_Panneaux;
    return {totale.left(), haut, totale.width(), std::max<qreal>(0, totale.bottom() - haut)};
}

std::optional<std::pair<double, double>> Graphique_Barres::Echelle_Valeurs() const
{
    if (!Avec_Valeurs())
        return std::nullopt;
    const qint64 fin = Fin();
    auto bornes = m_valeurs->Bornes(fin - m_duree, fin, [this](int s) { return Serie_Montree(s); });
    if (!bornes)
        return std::nullopt;
    // A flat series sits in the middle; otherwise a twentieth of room above and below.
    const double ecart = bornes->second - bornes->first;
    const double marge = ecart > 0 ? ecart / 20 : std::max(1.0, std::abs(bornes->first) / 10);
    return std::pair(bornes->first - marge, bornes->second + marge);
}

QPointF Graphique_Barres::Point_Valeur(qint64 instant, double valeur) const
{
    const QRectF zone = Zone_Valeurs();
    const auto echelle = Echelle_Valeurs();
    const double bas = echelle ? echelle->first : 0, haut = echelle ? echelle->second : 1;
    return {Abscisse(instant), zone.bottom() - zone.height() * (valeur - bas) / (haut - bas)};
}

// Each series as a line from value to value (a measure between two lines is unknown, not
// held), the value in effect at the left edge first.
void Graphique_Barres::Dessiner_Valeurs(QPainter &peintre)
{
    const QRectF zone = Zone_Valeurs();
    if (zone.height() <= 1 || zone.width() <= 1)
        return;
    peintre.setClipping(false);
    const QPalette &couleurs = palette();
    peintre.setPen(couleurs.color(QPalette::Mid));
    peintre.drawRect(zone);
    const auto echelle = Echelle_Valeurs();
    if (!echelle)
        return;
    const QFontMetrics metriques(font());
    peintre.setPen(couleurs.color(QPalette::Text));
    for (const double fraction : {0.0, 0.5, 1.0}) {
        const double valeur = echelle->first + (echelle->second - echelle->first) * fraction;
        const qreal y = zone.bottom() - zone.height() * fraction;
        peintre.drawText(
            QRectF(0, y - metriques.height() / 2.0, Zone_Totale().left() - 4, metriques.height()),
            Qt::AlignRight | Qt::AlignVCenter, Historique_Valeurs::Nombre(valeur).left(6));
    }
    peintre.setClipRect(zone);
    peintre.setRenderHint(QPainter::Antialiasing, false);
    const qint64 fin = Fin(), debut = fin - m_duree;
    for (int s = 0; s < int(m_valeurs->Series().size()); ++s) {
        if (!Serie_Montree(s))
            continue;
        const auto &points = m_valeurs->Series()[size_t(s)].points;
        auto p = std::upper_bound(
            points.begin(), points.end(), debut,
            [](qint64 t, const Historique_Valeurs::Point &point) { return t < point.instant; });
        if (p != points.begin())
            --p;
        QPolygonF ligne;
        for (; p != points.end(); ++p) {
            ligne << Point_Valeur(p->instant, p->valeur);
            if (p->instant > fin)
                break;
        }
        if (ligne.size() == 1) // a single value so far: a short level stroke to its right
            ligne << ligne.front() + QPointF(4, 0);
        peintre.setPen(QPen(Couleur_Serie(s), 2));
        peintre.drawPolyline(ligne);
    }
}

QStringList Graphique_Barres::Decrire_Valeurs(qint64 instant, QChar blanc) const
{
    QStringList valeurs;
    for (int s = 0; m_valeurs && s < int(m_valeurs->Series().size()); ++s) {
        const Historique_Valeurs::Serie &serie = m_valeurs->Series()[size_t(s)];
        if (!Serie_Montree(s))
            continue;
        if (const auto valeur = m_valeurs->Valeur_A(s, instant)) {
            QString texte =
                serie.nom + QStringLiteral(" : ") + Historique_Valeurs::Nombre(*valeur, serie.unite);
            valeurs << texte.replace(u' ', blanc);
        }
    }
    return valeurs;
}

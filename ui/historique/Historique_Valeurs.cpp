#include "Historique_Valeurs.h"

#include "Locale_Francaise.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <map>

namespace {

// A name comes from the robot's text: one with the separator or a quote in it is quoted,
// so that it stays one column.
QString Champ(const QString &texte)
{
    if (!texte.contains(u';') && !texte.contains(u'"'))
        return texte;
    return u'"' + QString(texte).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

} // namespace

Historique_Valeurs::Historique_Valeurs(QObject *parent) : QObject(parent) {}

void Historique_Valeurs::Ajouter(int serie, const QString &nom, double valeur, const QString &unite,
                                 qint64 instant)
{
    if (serie < 0 || serie >= Series_Maximum || serie > int(m_series.size()))
        return;
    Nommer(serie, nom);
    Serie &s = m_series[size_t(serie)];
    s.unite = unite;
    // Lines are dated by their first byte, in order; a value is never put before one kept.
    instant = s.points.empty() ? instant : std::max(instant, s.points.back().instant);
    s.points.push_back({instant, valeur});
    // The value in effect when the kept hour begins stays, as the bars' history keeps it.
    while (s.points.size() > size_t(Points_Par_Serie)
           || (s.points.size() > 1 && s.points[1].instant < instant - Duree_Conservee))
        s.points.pop_front();
    Q_EMIT Valeur_Ajoutee(serie, instant);
}

void Historique_Valeurs::Nommer(int serie, const QString &nom)
{
    if (serie < 0 || serie >= Series_Maximum || serie != int(m_series.size()))
        return;
    m_series.push_back({nom, {}, {}});
    Q_EMIT Serie_Ajoutee(serie);
}

std::optional<double> Historique_Valeurs::Valeur_A(int serie, qint64 instant) const
{
    if (serie < 0 || serie >= int(m_series.size()))
        return std::nullopt;
    const std::deque<Point> &points = m_series[size_t(serie)].points;
    auto p = std::upper_bound(points.begin(), points.end(), instant,
                              [](qint64 t, const Point &point) { return t < point.instant; });
    if (p == points.begin())
        return std::nullopt;
    return std::prev(p)->valeur;
}

QString Historique_Valeurs::Nombre(double valeur, const QString &unite)
{
    const QString texte = Locale_Francaise().toString(valeur, 'g', 6);
    return unite.isEmpty() ? texte : texte + u' ' + unite;
}

QString Historique_Valeurs::Texte_Csv() const
{
    QStringList titres{QStringLiteral("heure")};
    for (const Serie &s : m_series)
        titres << Champ(s.unite.isEmpty() ? s.nom : QStringLiteral("%1 (%2)").arg(s.nom, s.unite));
    // Each instant's values, in their series' columns.
    std::map<qint64, QStringList> lignes;
    for (int c = 0; c < int(m_series.size()); ++c) {
        for (const Point &p : m_series[size_t(c)].points) {
            QStringList &ligne = lignes[p.instant];
            if (ligne.isEmpty()) {
                for (int k = 0; k < int(m_series.size()); ++k)
                    ligne << QString();
            }
            ligne[c] = Locale_Francaise().toString(p.valeur, 'g', 15);
        }
    }
    QString texte = titres.join(u';') + u'\n';
    for (const auto &[instant, valeurs] : lignes) {
        texte += QDateTime::fromMSecsSinceEpoch(instant).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"))
                 + u';' + valeurs.join(u';') + u'\n';
    }
    return texte;
}

/*
 * Keeps two records for each bar: the last frame that set it, and the queue of its changes of
 * value. Values enter through Enregistrer alone, which forces instants into order, trims the
 * queues by count and by age, and only then signals the change. Lier_Trame can afterwards attach a
 * place in the dump to a change already stored. The readers work from these two records, and
 * Valeur_A's binary search depends on the order that Enregistrer keeps.
 */
#include "Historique_Barres.h"

#include <QDateTime>

#include <algorithm>

Historique_Barres::Historique_Barres(QObject *parent) : QObject(parent) {}

bool Historique_Barres::Enregistrer(int barre, int valeur, qint64 instant)
{
    if (barre < 0 || barre >= Nombre_Barres)
        return false;
    // The wall clock may be set back; the series must stay in order to be searched.
    instant = std::max(instant, m_dernier_instant);
    // One latest instant serves all the bars, so the order holds across them too: after a frame at
    // 10 000, one dated 9 000 is stored at 10 000, whichever bar it sets.
    m_dernier_instant = instant;
    auto &derniere = m_dernieres[size_t(barre)];
    // Compared before the next line overwrites the last value. A repeated value refreshes the
    // bar's last time but adds nothing to its series.
    const bool change = !derniere || derniere->valeur != valeur;
    derniere = Point{instant, valeur};
    if (!change)
        return false;
    auto &serie = m_series[size_t(barre)];
    serie.push_back({instant, valeur});
    if (serie.size() > size_t(Points_Par_Barre))
        serie.pop_front();
    // Trims every bar and not just this one, so a bar that no longer changes also loses its old
    // points.
    Oublier_Avant(instant - Duree_Conservee);
    // Sent once the queues are up to date, so a slot can read the new value; the instant sent is
    // the corrected one.
    Q_EMIT Valeur_Changee(barre, valeur, instant);
    return true;
}

void Historique_Barres::Lier_Trame(int barre, qint64 trame, int avant_la_derniere)
{
    if (barre < 0 || barre >= Nombre_Barres)
        return;
    auto &serie = m_series[size_t(barre)];
    // Counts back from the newest: with 5 changes kept, 1 designates index 3. A change already
    // dropped is passed over silently. Only the series receives the place, not the copy that
    // Derniere() returns.
    if (avant_la_derniere >= 0 && size_t(avant_la_derniere) < serie.size())
        serie[serie.size() - 1 - size_t(avant_la_derniere)].trame = trame;
}

// Keeps, for each bar, the last change before `instant` as the value it held then.
void Historique_Barres::Oublier_Avant(qint64 instant)
{
    // The first point goes only when the second already applies at `instant`. With changes at 10,
    // 20 and 30 and a limit of 25, the one at 10 goes and the one at 20 stays. A series never
    // becomes empty this way.
    for (auto &serie : m_series)
        while (serie.size() > 1 && serie[1].instant <= instant)
            serie.pop_front();
}

std::optional<Historique_Barres::Point> Historique_Barres::Derniere(int barre) const
{
    if (barre < 0 || barre >= Nombre_Barres)
        return std::nullopt;
    return m_dernieres[size_t(barre)];
}

const std::deque<Historique_Barres::Point> &Historique_Barres::Serie(int barre) const
{
    // A reference must be returned whatever the bar, so a number out of range reads the nearest
    // bar's series.
    return m_series[size_t(std::clamp(barre, 0, Nombre_Barres - 1))];
}

std::optional<int> Historique_Barres::Valeur_A(int barre, qint64 instant) const
{
    const auto &serie = Serie(barre);
    // With changes to 12 at 1000 and to 64 at 2000, instant 1999 gives 12, 2000 gives 64, and 999
    // gives nothing.
    const auto apres = std::upper_bound(serie.begin(), serie.end(), instant,
                                        [](qint64 t, const Point &p) { return t < p.instant; });
    if (apres == serie.begin())
        return std::nullopt;
    return std::prev(apres)->valeur;
}

QString Historique_Barres::Heure(qint64 instant)
{
    return QDateTime::fromMSecsSinceEpoch(instant).toString(QStringLiteral("HH:mm:ss,zzz"));
}

std::vector<Historique_Barres::Changement> Historique_Barres::Changements() const
{
    std::vector<Changement> changements;
    for (int barre = 0; barre < Nombre_Barres; ++barre)
        for (const Point &p : m_series[size_t(barre)])
            changements.push_back({p.instant, barre, p.valeur});
    // The list is filled bar by bar, and the stable sort keeps that order for equal instants, so
    // changes of one bar at the same millisecond stay in the order they were recorded.
    std::stable_sort(changements.begin(), changements.end(),
                     [](const Changement &a, const Changement &b) { return a.instant < b.instant; });
    return changements;
}

QString Historique_Barres::Texte_Csv() const
{
    QString texte = QStringLiteral("heure;barre;valeur\n");
    for (const Changement &c : Changements())
        texte +=
            QDateTime::fromMSecsSinceEpoch(c.instant).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"))
            + u';' + QString::number(c.barre) + u';' + QString::number(c.valeur) + u'\n';
    return texte;
}

QString Historique_Barres::Decrire(int barre) const
{
    const auto derniere = Derniere(barre);
    if (!derniere)
        return barre == Nombre_Barres - 1
                   ? QStringLiteral("Barre %1 : jamais réglée (les trames ne règlent que les barres 0 à 6)")
                         .arg(barre)
                   : QStringLiteral("Barre %1 : jamais réglée par une trame").arg(barre);
    return QStringLiteral("Barre %1 : %2 — %3")
        .arg(barre)
        .arg(derniere->valeur)
        .arg(Heure(derniere->instant));
}

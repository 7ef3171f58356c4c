/*
 * Keeps a queue of blocks sorted by starting position, so that a character's block is found by
 * binary search. Ajouter computes the gap from the previous block once and stores it, which lets
 * Oublier_Avant drop old blocks without changing what Decrire says of the others. Positions must
 * not decrease from one Ajouter to the next until Vider.
 */
#include "Arrivees_Blocs.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

void Arrivees_Blocs::Ajouter(qint64 debut, qint64 heure, qint32 octets)
{
    // A clock set back between two blocks gives a gap of 0, since a negative one would read as
    // "first block".
    const qint64 ecart = m_derniere_heure < 0 ? -1 : std::max<qint64>(0, heure - m_derniere_heure);
    m_derniere_heure = heure;
    m_blocs.push_back({debut, heure, ecart, octets});
}

void Arrivees_Blocs::Oublier_Avant(qint64 position)
{
    // The block before the first one starting after `position` still holds it.
    while (m_blocs.size() > 1 && m_blocs[1].debut <= position)
        m_blocs.pop_front();
}

void Arrivees_Blocs::Vider()
{
    m_blocs.clear();
    m_derniere_heure = -1;
}

std::optional<Arrivees_Blocs::Arrivee> Arrivees_Blocs::A(qint64 position) const
{
    // With blocks starting at 0, 36 and 60, position 40 finds 60 and steps back to 36. No end is
    // stored, so a position past the last block's text still gives that block.
    const auto apres = std::upper_bound(m_blocs.begin(), m_blocs.end(), position,
                                        [](qint64 p, const Arrivee &bloc) { return p < bloc.debut; });
    if (apres == m_blocs.begin() || position < 0)
        return std::nullopt;
    return *std::prev(apres);
}

namespace {

// 103 ms; 12,4 s; 3 min 12 s.
QString Duree(qint64 ms)
{
    if (ms < 10'000)
        return QStringLiteral("%1 ms").arg(ms);
    if (ms < 60'000)
        return QStringLiteral("%1 s").arg(QLocale(QLocale::French).toString(double(ms) / 1000, 'f', 1));
    const qint64 secondes = ms / 1000;
    return QStringLiteral("%1 min %2 s").arg(secondes / 60).arg(secondes % 60);
}

} // namespace

QString Arrivees_Blocs::Decrire(const Arrivee &arrivee)
{
    const QString heure =
        QDateTime::fromMSecsSinceEpoch(arrivee.heure).time().toString(QStringLiteral("HH:mm:ss.zzz"));
    const QString bloc = arrivee.octets == 1
                             ? QStringLiteral("Bloc d'un octet reçu à %1").arg(heure)
                             : QStringLiteral("Bloc de %1 octets reçu à %2").arg(arrivee.octets).arg(heure);
    if (arrivee.ecart < 0)
        return bloc + QStringLiteral(", le premier depuis que la zone a été vidée");
    return bloc + QStringLiteral(", %1 après le précédent").arg(Duree(arrivee.ecart));
}

#include "Arrivees.h"

#include <QDateTime>
#include <QElapsedTimer>

#include <algorithm>

namespace Horloge_Arrivees {

qint64 Maintenant_Ms()
{
    struct Origine
    {
        QElapsedTimer monotone;
        qint64 epoque;
        Origine() : epoque(QDateTime::currentMSecsSinceEpoch()) { monotone.start(); }
    };
    static const Origine origine;
    return origine.epoque + origine.monotone.elapsed();
}

} // namespace Horloge_Arrivees

void Octets_Horodates::Ajouter(QByteArrayView morceau, qint64 instant)
{
    if (morceau.isEmpty())
        return;
    // Chunks of the same millisecond are one: the list stays as short as the times differ.
    if (arrivees.isEmpty() || arrivees.constLast().instant != instant)
        arrivees.append({octets.size(), instant});
    octets.append(morceau);
}

qint64 Octets_Horodates::Instant(qsizetype position) const
{
    if (arrivees.isEmpty())
        return -1;
    const auto apres = std::upper_bound(arrivees.cbegin(), arrivees.cend(), position,
                                        [](qsizetype p, const Arrivee &a) { return p < a.debut; });
    return apres == arrivees.cbegin() ? arrivees.constFirst().instant : std::prev(apres)->instant;
}

void Octets_Horodates::clear()
{
    octets.clear();
    arrivees.clear();
}

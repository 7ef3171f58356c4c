#include "Arrivees.h"

#include <algorithm>
#include <chrono>

namespace Horloge_Arrivees {

qint64 Maintenant_Ms()
{
    // Both origins to the nanosecond: the time given is the wall clock's own millisecond,
    // never one behind it, for as long as the two clocks keep pace.
    using namespace std::chrono;
    struct Origine
    {
        system_clock::time_point epoque = system_clock::now();
        steady_clock::time_point monotone = steady_clock::now();
    };
    static const Origine origine;
    const auto maintenant =
        origine.epoque + duration_cast<system_clock::duration>(steady_clock::now() - origine.monotone);
    return duration_cast<milliseconds>(maintenant.time_since_epoch()).count();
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

/*
 * Picks the source class for an address from an ordered table whose rows pair a prefix with a
 * maker and a type test. Creer and Convient share the Genre_Pour lookup, so they agree on the
 * kind.
 */
#include "Fabrique_Source.h"

#include "Source_Serie.h"
#include "Source_Tcp.h"
#include "Source_Udp.h"

#include <iterator>

namespace Fabrique_Source {

namespace {

struct Genre
{
    const char *prefixe; // how its addresses begin; empty: every other address
    std::unique_ptr<Source_Octets> (*creer)(QObject *parent);
    bool (*est)(const Source_Octets &source);
};

template <typename Source>
constexpr Genre Genre_De(const char *prefixe)
{
    // The lambdas capture nothing, which lets them convert to Genre's plain function pointers.
    return {
        prefixe,
        [](QObject *parent) -> std::unique_ptr<Source_Octets> { return std::make_unique<Source>(parent); },
        [](const Source_Octets &source) { return qobject_cast<const Source *>(&source) != nullptr; }};
}

// Looked at in order; the last one takes every address the others do not.
const Genre Genres[] = {
    Genre_De<Source_Tcp>("tcp://"),
    Genre_De<Source_Udp>("udp://"),
    Genre_De<Source_Serie>(""),
};

const Genre &Genre_Pour(const QString &adresse)
{
    for (const Genre &genre : Genres) {
        if (adresse.trimmed().startsWith(QLatin1String(genre.prefixe), Qt::CaseInsensitive))
            return genre;
    }
    return *std::prev(std::end(Genres));
}

} // namespace

std::unique_ptr<Source_Octets> Creer(const QString &adresse, QObject *parent)
{
    return Genre_Pour(adresse).creer(parent);
}

bool Convient(const Source_Octets &source, const QString &adresse)
{
    return Genre_Pour(adresse).est(source);
}

} // namespace Fabrique_Source

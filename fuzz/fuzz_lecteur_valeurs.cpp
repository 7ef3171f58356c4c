// The reader of the numbers in text lines, on arbitrary bytes. The frames in them are
// found as the continuous scan finds them (FF 00 i v, i up to 7, passed over one byte at
// a time otherwise), then the stream is read twice: in one chunk, and in chunks cut where
// the first input byte's draws say, each frame given in the chunk where it ends (with a
// negative place when it began earlier) and, on odd inputs, also in the chunk it runs
// out of. Both readings must give the same values, times and series, and every answer
// must keep to the reader's bounds.

#include "Lecteur_Valeurs.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Echec(const char *quoi)
{
    std::fprintf(stderr, "fuzz_lecteur_valeurs: %s\n", quoi);
    std::abort();
}

std::vector<qsizetype> Trames(const QByteArray &flux)
{
    std::vector<qsizetype> trames;
    for (qsizetype i = 0; i + 4 <= flux.size();) {
        if (quint8(flux[i]) == 0xFF && flux[i + 1] == 0 && quint8(flux[i + 2]) <= 7) {
            trames.push_back(i);
            i += 4;
        } else {
            ++i;
        }
    }
    return trames;
}

struct Lu
{
    QList<Lecteur_Valeurs::Valeur> valeurs;
    int avertissements = 0;
};

void Verifier(const Lecteur_Valeurs &lecteur, const Lecteur_Valeurs::Lecture &lecture, qsizetype taille)
{
    if (lecteur.Series().size() > Lecteur_Valeurs::Series_Maximum)
        Echec("more series than the bound");
    for (const Lecteur_Valeurs::Valeur &v : lecture.valeurs) {
        if (v.serie < 0 || v.serie >= lecteur.Series().size())
            Echec("a value of no series");
        if (!std::isfinite(v.valeur))
            Echec("a value that is not finite");
        if (v.instant < 1000 || v.instant >= 1000 + taille)
            Echec("a value dated by no byte of the stream");
    }
}

// Reads `flux` cut at `coupures` (the chunks' ends, the last being flux.size()).
Lu Lire(Lecteur_Valeurs &lecteur, const QByteArray &flux, const std::vector<qsizetype> &coupures,
        bool trames_debordantes)
{
    const std::vector<qsizetype> trames = Trames(flux);
    Lu lu;
    qsizetype debut = 0;
    for (const qsizetype fin : coupures) {
        std::vector<qsizetype> ici;
        for (const qsizetype t : trames)
            if ((t + 3 >= debut && t + 3 < fin)
                || (trames_debordantes && t >= debut && t < fin && t + 3 >= fin))
                ici.push_back(t - debut);
        const auto date = [debut](qsizetype position) { return 1000 + debut + position; };
        const Lecteur_Valeurs::Lecture &lecture =
            lecteur.Ajouter(QByteArrayView(flux).sliced(debut, fin - debut), ici, date);
        Verifier(lecteur, lecture, flux.size());
        lu.valeurs += lecture.valeurs;
        lu.avertissements += !lecture.avertissement.isEmpty();
        debut = fin;
    }
    if (lu.avertissements > 1)
        Echec("the bound on series said more than once");
    for (const Lecteur_Valeurs::Serie &serie : lecteur.Series())
        if (serie.nom.toUcs4().size() > Lecteur_Valeurs::Nom_Maximum)
            Echec("a name longer than the bound");
    return lu;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    if (taille < 1)
        return 0;
    const QByteArray flux(reinterpret_cast<const char *>(donnees + 1), qsizetype(taille - 1));

    Lecteur_Valeurs entier;
    const Lu tout = Lire(entier, flux, {flux.size()}, false);

    std::vector<qsizetype> coupures;
    quint32 tirage = donnees[0] * 2654435761u + 1;
    for (qsizetype fin = 0; fin < flux.size();) {
        tirage = tirage * 1103515245u + 12345u;
        fin = std::min(flux.size(), fin + 1 + qsizetype((tirage >> 16) % 37));
        coupures.push_back(fin);
    }
    Lecteur_Valeurs coupe;
    const Lu morceaux = Lire(coupe, flux, coupures, donnees[0] % 2);

    if (tout.valeurs.size() != morceaux.valeurs.size() || tout.avertissements != morceaux.avertissements)
        Echec("the chunks changed what was read");
    for (qsizetype i = 0; i < tout.valeurs.size(); ++i) {
        const auto &a = tout.valeurs.at(i), &b = morceaux.valeurs.at(i);
        if (a.serie != b.serie || std::memcmp(&a.valeur, &b.valeur, sizeof a.valeur) != 0
            || a.unite != b.unite || a.instant != b.instant)
            Echec("the chunks changed a value");
    }
    if (entier.Series().size() != coupe.Series().size())
        Echec("the chunks changed the series");
    for (qsizetype i = 0; i < entier.Series().size(); ++i)
        if (entier.Series().at(i).nom != coupe.Series().at(i).nom
            || entier.Series().at(i).unite != coupe.Series().at(i).unite)
            Echec("the chunks changed a series");
    return 0;
}

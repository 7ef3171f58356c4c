// The frame scan and the hexadecimal dump against their slow, literal rendering, fed as
// the receive cycle feeds them: what the last scan left in Tampon, plus a new chunk,
// chunk after chunk. The input is cut into chunks of lengths taken from its own tail.
// The continuous scan reads the same chunks in turn, and must move the bars as the
// literal reading of the whole stream does.

#include "Decodeur.h"
#include "Decodeur_Reference.h"

#include <QByteArray>
#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Echouer(const char *quoi, const QByteArray &chunk, const QByteArray &avant)
{
    std::fprintf(stderr, "%s\n  Tampon before: %s\n  chunk: %s\n", quoi, avant.toHex(' ').constData(),
                 chunk.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    FuzzedDataProvider fournisseur(donnees, taille);
    QByteArray Tampon;
    QByteArray Tampon_Reference;
    Decodeur::Etat_Flux flux;
    QByteArray tout;
    Decodeur_Reference::Appels appels_flux;
    while (fournisseur.remaining_bytes() > 0) {
        const auto longueur = fournisseur.ConsumeIntegralInRange<size_t>(0, fournisseur.remaining_bytes());
        const std::string octets = fournisseur.ConsumeBytesAsString(longueur);
        const QByteArray chunk(octets.data(), qsizetype(octets.size()));

        if (Decodeur::Format_Hexa(chunk) != Decodeur_Reference::Format_Hexa(chunk))
            Echouer("Format_Hexa differs from the reference", chunk, Tampon);

        tout += chunk;
        Decodeur::Decoder_Flux(flux, chunk, [&appels_flux](int index, int valeur) {
            appels_flux.append({index, valeur});
        });

        const QByteArray avant = Tampon;
        Tampon += chunk;
        Tampon_Reference += chunk;

        Decodeur_Reference::Appels appels;
        bool vide_a_chaque_appel = true;
        Decodeur::Decoder_Trames(Tampon, [&](int index, int valeur) {
            appels.append({index, valeur});
            vide_a_chaque_appel = vide_a_chaque_appel && Tampon.isEmpty();
        });
        Decodeur_Reference::Appels appels_reference;
        Decodeur_Reference::Decoder_Trames(Tampon_Reference, appels_reference);

        if (Tampon != Tampon_Reference)
            Echouer("Tampon differs from the reference after the scan", chunk, avant);
        if (appels != appels_reference)
            Echouer("the bars set differ from the reference", chunk, avant);
        if (!vide_a_chaque_appel)
            Echouer("a bar was set before Tampon was emptied", chunk, avant);
    }
    if (appels_flux != Decodeur_Reference::Decoder_Flux(tout))
        Echouer("the continuous scan differs from the literal reading of the stream", tout, {});
    return 0;
}

// A port's mapping read as a network source: whatever the text, the reading ends with a
// source or a reason; a source accepted is whole (a port 1 to 65535, a host for TCP, no
// blank), and the text the program writes for it reads back as the same source. The
// input is read both as UTF-8 and as Latin-1.

#include "Adresse_Reseau.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Echouer(const char *quoi, const QString &texte)
{
    std::fprintf(stderr, "%s\n  text: \"%s\"\n", quoi, texte.toUtf8().constData());
    std::abort();
}

void Verifier(const QString &texte)
{
    Echec refus;
    const std::optional<Adresse_Reseau::Adresse> adresse = Adresse_Reseau::Lire(texte, &refus);
    if (!adresse) {
        if (refus.cause != Cause::Source_Reseau_Illisible || refus.Message().isEmpty())
            Echouer("a refusal without its reason", texte);
        return;
    }
    if (!Adresse_Reseau::Est_Reseau(texte))
        Echouer("a source read from a text that is not meant as one", texte);
    if (adresse->port == 0)
        Echouer("a source on port 0", texte);
    if (adresse->protocole == Adresse_Reseau::Protocole::Tcp && adresse->hote.isEmpty())
        Echouer("a TCP source without a host", texte);
    const QString ecrite = adresse->Texte();
    for (const QChar c : ecrite) {
        if (c.isSpace())
            Echouer("a source written with a blank", texte);
    }
    if (Adresse_Reseau::Lire(ecrite) != adresse)
        Echouer("the text written for a source does not read back as it", texte);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    Verifier(QString::fromUtf8(octets));
    Verifier(QString::fromLatin1(octets));
    return 0;
}

// The help file's decoding and line splitting on arbitrary bytes. Valid UTF-8 must come
// back byte for byte; anything else is read one character per byte; the box holds one
// line per line of the file, each after a line feed, and loses nothing but line ends.

#include "Texte_Aide.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

namespace {

// UTF-8 as the standard defines it: no overlong forms, no surrogates, nothing past
// U+10FFFF, no sequence cut short.
bool Utf8_Valide(const QByteArray &octets)
{
    const auto taille = octets.size();
    for (qsizetype i = 0; i < taille;) {
        const auto o = quint8(octets.at(i));
        int suite = 0;
        char32_t code = 0;
        char32_t minimum = 0;
        if (o < 0x80) {
            ++i;
            continue;
        } else if (o >= 0xC2 && o <= 0xDF) {
            suite = 1, code = o & 0x1F, minimum = 0x80;
        } else if (o >= 0xE0 && o <= 0xEF) {
            suite = 2, code = o & 0x0F, minimum = 0x800;
        } else if (o >= 0xF0 && o <= 0xF4) {
            suite = 3, code = o & 0x07, minimum = 0x10000;
        } else {
            return false;
        }
        if (i + suite >= taille)
            return false;
        for (int k = 1; k <= suite; ++k) {
            const auto c = quint8(octets.at(i + k));
            if ((c & 0xC0) != 0x80)
                return false;
            code = (code << 6) | (c & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        i += suite + 1;
    }
    return true;
}

[[noreturn]] void Echouer(const char *quoi, const QByteArray &octets)
{
    std::fprintf(stderr, "%s\n  bytes: %s\n", quoi, octets.toHex(' ').constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const QString texte = Texte_Aide::Decoder(octets);

    if (Utf8_Valide(octets)) {
        const QByteArray sans_marque = octets.startsWith("\xEF\xBB\xBF") ? octets.mid(3) : octets;
        if (texte.toUtf8() != sans_marque)
            Echouer("valid UTF-8 does not come back byte for byte", octets);
    } else {
        if (texte.size() != octets.size())
            Echouer("not UTF-8, yet not one character per byte", octets);
        for (qsizetype i = 0; i < octets.size(); ++i) {
            const auto o = quint8(octets.at(i));
            const char16_t c = texte.at(i).unicode();
            // Windows-1252 is Latin-1 but for 0x80 to 0x9F: there, the five codes it
            // leaves undefined keep their value and the others are letters and signs
            // from beyond Latin-1 (0x80 is the euro sign).
            const bool indefini = o == 0x81 || o == 0x8D || o == 0x8F || o == 0x90 || o == 0x9D;
            const bool attendu = (o < 0x80 || o >= 0xA0 || indefini) ? c == o : c > 0xFF;
            if (!attendu)
                Echouer("a byte is not read as Windows-1252", octets);
        }
    }

    // Line ends are ASCII, so either reading keeps them where the bytes have them.
    qsizetype fins = 0;
    bool fin_en_dernier = false;
    for (qsizetype i = 0; i < octets.size(); ++i) {
        const char o = octets.at(i);
        fin_en_dernier = o == '\r' || o == '\n';
        if (!fin_en_dernier)
            continue;
        ++fins;
        if (o == '\r' && i + 1 < octets.size() && octets.at(i + 1) == '\n')
            ++i;
    }
    const qsizetype lignes = texte.isEmpty() ? 0 : fins + (fin_en_dernier ? 0 : 1);

    const QString boite = Texte_Aide::Texte_Boite(octets);
    if (boite.count(u'\n') != lignes)
        Echouer("the box does not hold one line per line of the file", octets);
    if (!boite.isEmpty() && boite.at(0) != u'\n')
        Echouer("the box does not start with an empty line", octets);
    if (boite.contains(u'\r'))
        Echouer("a carriage return is left in the box", octets);
    QString sans_fins = texte;
    sans_fins.remove(u'\r').remove(u'\n');
    if (QString(boite).remove(u'\n') != sans_fins)
        Echouer("the box lost or changed characters of the file", octets);
    return 0;
}

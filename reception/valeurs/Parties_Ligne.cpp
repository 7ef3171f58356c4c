/*
 * Cuts a line of bytes at blanks and commas, then sorts each piece by its shape alone. Decouper
 * walks the line once and hands each piece to Classer, which splits it at its first ':' or '=' and
 * tries Lire_Nombre on what may be a value. A label is whatever Lire_Nombre refuses, so the number
 * grammar also decides what can name a series. Nothing is copied: the views in the parts point
 * into the caller's line and hold only as long as its bytes do.
 */
#include "Parties_Ligne.h"

#include <charconv>
#include <cmath>

namespace Valeurs {

namespace {

bool Chiffre(char c)
{
    return c >= '0' && c <= '9';
}

bool Controle(char c)
{
    // Where char is signed, the bytes of "°" or "é" are negative; without the cast they would pass
    // for control characters.
    return quint8(c) < 0x20 || c == 0x7F;
}

bool Blanc(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

bool Separe(char c)
{
    return Blanc(c) || c == ',';
}

qsizetype Chiffres(QByteArrayView texte, qsizetype i)
{
    while (i < texte.size() && Chiffre(texte[i]))
        ++i;
    return i;
}

Partie Classer(QByteArrayView texte)
{
    Partie partie{Sorte::Mot, texte, {}, {}, 0};
    qsizetype separateur = -1;
    // The first mark wins: "a:b:3" gives the label "a" and the rest "b:3", which is no number, so
    // the part is ignored.
    for (qsizetype i = 0; i < texte.size() && separateur < 0; ++i)
        if (texte[i] == ':' || texte[i] == '=')
            separateur = i;
    if (separateur < 0) {
        if (const auto nombre = Lire_Nombre(texte)) {
            partie.sorte = Sorte::Nombre;
            partie.valeur = nombre->valeur;
            partie.unite = nombre->unite;
        }
        return partie;
    }
    const QByteArrayView etiquette = texte.first(separateur);
    const QByteArrayView reste = texte.sliced(separateur + 1);
    const auto nombre = Lire_Nombre(reste);
    if (etiquette.isEmpty()) {
        partie.sorte = reste.isEmpty() ? Sorte::Separateur : nombre ? Sorte::Sans_Etiquette : Sorte::Ignoree;
    } else if (!Est_Etiquette(etiquette)) {
        partie.sorte = Sorte::Ignoree;
    } else if (reste.isEmpty()) {
        partie.sorte = Sorte::Etiquette_Seule;
        partie.etiquette = etiquette;
    } else {
        partie.sorte = nombre ? Sorte::Etiquetee : Sorte::Ignoree;
        partie.etiquette = etiquette;
    }
    // An ignored part can carry a value too ("12:30" gets 30), so callers must look at the sort
    // first.
    if (nombre) {
        partie.valeur = nombre->valeur;
        partie.unite = nombre->unite;
    }
    return partie;
}

} // namespace

std::optional<Nombre_Lu> Lire_Nombre(QByteArrayView texte)
{
    qsizetype i = 0;
    if (i < texte.size() && (texte[i] == '+' || texte[i] == '-'))
        ++i;
    const qsizetype debut_chiffres = i;
    i = Chiffres(texte, i);
    qsizetype chiffres = i - debut_chiffres;
    if (i < texte.size() && texte[i] == '.') {
        const qsizetype apres_point = i + 1;
        i = Chiffres(texte, apres_point);
        chiffres += i - apres_point;
    }
    // Digits on both sides of the point count together: ".5" and "5." pass, "-" and "." do not.
    if (chiffres == 0)
        return std::nullopt;
    // An exponent needs its digits: in "2e" or "5em" the letters are a unit.
    if (i < texte.size() && (texte[i] == 'e' || texte[i] == 'E')) {
        qsizetype j = i + 1;
        if (j < texte.size() && (texte[j] == '+' || texte[j] == '-'))
            ++j;
        if (const qsizetype fin = Chiffres(texte, j); fin > j)
            i = fin;
    }
    const QByteArrayView unite = texte.sliced(i);
    // A bad tail refuses the whole number: "1.2.3" stops at ".3" and ends up a word.
    if (!unite.isEmpty() && !Est_Unite(unite))
        return std::nullopt;
    // from_chars reads the C locale's way whatever the program's locale, but takes no '+'.
    const char *debut = texte.data() + (texte[0] == '+' ? 1 : 0);
    double valeur = 0;
    const auto [fin, erreur] = std::from_chars(debut, texte.data() + i, valeur, std::chars_format::general);
    // A value out of range, such as 1e999, is refused here.
    if (erreur != std::errc() || fin != texte.data() + i || !std::isfinite(valeur))
        return std::nullopt;
    return Nombre_Lu{valeur, unite};
}

bool Est_Unite(QByteArrayView texte)
{
    if (texte.isEmpty() || texte.size() > Unite_Maximum)
        return false;
    for (const char c : texte)
        if (Chiffre(c) || Controle(c) || c == '+' || c == '-' || c == '.' || c == ':' || c == '=')
            return false;
    return true;
}

bool Est_Etiquette(QByteArrayView texte)
{
    if (texte.isEmpty())
        return false;
    for (const char c : texte)
        if (Controle(c))
            return false;
    return !Lire_Nombre(texte);
}

void Decouper(QByteArrayView ligne, std::vector<Partie> &parties)
{
    parties.clear();
    qsizetype virgules = 0; // since the last part
    bool premiere = true;   // no part yet: a comma here already leaves an empty part
    for (qsizetype i = 0; i < ligne.size();) {
        if (Separe(ligne[i])) {
            virgules += ligne[i] == ',';
            ++i;
            continue;
        }
        qsizetype fin = i;
        while (fin < ligne.size() && !Separe(ligne[fin]))
            ++fin;
        // "1,,3" has two commas before the 3, so one empty part; ",5" has one, and also gets one
        // because no part came before.
        for (qsizetype v = premiere ? 0 : 1; v < virgules; ++v)
            parties.push_back({Sorte::Vide, ligne.sliced(i, 0), {}, {}, 0});
        parties.push_back(Classer(ligne.sliced(i, fin - i)));
        virgules = 0;
        premiere = false;
        i = fin;
    }
}

} // namespace Valeurs

// The leading-number reading and the two 16-bit roundings against a simple model: the
// C library's strtod on the longest leading number (blanks, a sign, digits with at most
// one point), and roundings written with floor. The input is read both as UTF-8 and as
// Latin-1, so that non-ASCII blanks and digits come up as often as ASCII ones.

#include "Nombres.h"

#include <QByteArray>
#include <QString>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

// The value of the text's leading number; 0 when it has none. An overflow gives an
// infinity, which no 16-bit field can hold.
double Lecture_Modele(const QString &texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte.at(i) == u' ')
        ++i;
    std::string nombre;
    if (i < texte.size() && (texte.at(i) == u'+' || texte.at(i) == u'-'))
        nombre += char(texte.at(i++).unicode());
    bool chiffre = false;
    bool point = false;
    for (; i < texte.size(); ++i) {
        const char16_t c = texte.at(i).unicode();
        if (c >= u'0' && c <= u'9')
            chiffre = true;
        else if (c == u'.' && !point)
            point = true;
        else
            break;
        nombre += char(c);
    }
    // Nobody in this process sets a locale: strtod reads with a decimal point.
    return chiffre ? std::strtod(nombre.c_str(), nullptr) : 0.0;
}

std::optional<qint16> En_16_Bits(double entier)
{
    if (!(entier >= -32768.0 && entier <= 32767.0))
        return std::nullopt;
    return qint16(entier);
}

std::optional<qint16> Arrondi_Pair_Modele(double x)
{
    if (!std::isfinite(x))
        return std::nullopt;
    const double bas = std::floor(x);
    const double ecart = x - bas; // exact for every double below 2^52, and 0 above
    double entier = bas;
    if (ecart > 0.5 || (ecart == 0.5 && std::fmod(bas, 2.0) != 0.0))
        entier = bas + 1.0;
    return En_16_Bits(entier);
}

std::optional<qint16> Arrondi_Inferieur_Modele(double x)
{
    return std::isfinite(x) ? En_16_Bits(std::floor(x)) : std::nullopt;
}

[[noreturn]] void Echouer(const char *quoi, const QString &texte, double attendu, double obtenu)
{
    std::fprintf(stderr, "%s\n  text: \"%s\"\n  expected %.17g, got %.17g\n", quoi,
                 texte.toUtf8().constData(), attendu, obtenu);
    std::abort();
}

void Verifier(const QString &texte)
{
    const double attendu = Lecture_Modele(texte);
    const double obtenu = Nombres::Lecture_Nombre(texte);
    // A number too small for a normal double may read as 0: every rounding gives 0 anyway.
    const bool sous_normal = std::fabs(attendu) < DBL_MIN && obtenu == 0.0;
    if (!(obtenu == attendu || sous_normal))
        Echouer("Lecture_Nombre differs from strtod", texte, attendu, obtenu);

    const auto pair = Nombres::Arrondi_Pair_16(attendu);
    if (pair != Arrondi_Pair_Modele(attendu))
        Echouer("Arrondi_Pair_16 differs from the model", texte, attendu, pair ? *pair : NAN);
    const auto inferieur = Nombres::Arrondi_Inferieur_16(attendu);
    if (inferieur != Arrondi_Inferieur_Modele(attendu))
        Echouer("Arrondi_Inferieur_16 differs from the model", texte, attendu, inferieur ? *inferieur : NAN);

    // What the program writes, it reads back.
    if (pair) {
        const QString ecrit = Nombres::Forme_Affichage(*pair);
        if (Nombres::Lecture_Nombre(ecrit) != *pair)
            Echouer("the display form does not read back", ecrit, *pair, Nombres::Lecture_Nombre(ecrit));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    Verifier(QString::fromUtf8(octets));
    Verifier(QString::fromLatin1(octets));
    return 0;
}

#include "Nombres.h"

#include <cmath>
#include <limits>

namespace Nombres {

double Lecture_Nombre(QStringView texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i] == u' ')
        ++i;
    const qsizetype debut = i;
    if (i < texte.size() && (texte[i] == u'+' || texte[i] == u'-'))
        ++i;
    bool chiffres = false;
    bool point = false;
    for (; i < texte.size(); ++i) {
        const QChar c = texte[i];
        if (c >= u'0' && c <= u'9') {
            chiffres = true;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!chiffres)
        return 0.0;
    // The C locale's reading, whatever the user's locale: the decimal mark is a point.
    bool ok = false;
    const double valeur = texte.mid(debut, i - debut).toString().toDouble(&ok);
    // Past the largest double, Qt gives an infinity and says it failed: the number is
    // still there, only too large, and must not come back as 0.
    return (ok || std::isinf(valeur)) ? valeur : 0.0;
}

static std::optional<qint16> En_16_Bits(double entier)
{
    if (!std::isfinite(entier) || entier < std::numeric_limits<qint16>::min()
        || entier > std::numeric_limits<qint16>::max())
        return std::nullopt;
    return static_cast<qint16>(entier);
}

std::optional<qint16> Arrondi_Pair_16(double valeur)
{
    // std::nearbyint follows the current rounding mode, which is to-nearest-even by default.
    return En_16_Bits(std::nearbyint(valeur));
}

std::optional<qint16> Arrondi_Inferieur_16(double valeur)
{
    return En_16_Bits(std::floor(valeur));
}

QString Forme_Affichage(qint64 nombre)
{
    return nombre < 0 ? QString::number(nombre) : u' ' + QString::number(nombre);
}

} // namespace Nombres

#include "Texte_Aide.h"

#include <QStringDecoder>

namespace Texte_Aide {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it leaves
// undefined keep their own value, as Windows does.
constexpr char16_t Windows_1252_80_9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString Depuis_Windows_1252(QByteArrayView octets)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        *sortie++ = (octet >= 0x80 && octet <= 0x9F) ? QChar(Windows_1252_80_9F[octet - 0x80])
                                                     : QChar(octet);
    }
    return texte;
}

} // namespace

QString Decoder(QByteArrayView octets)
{
    // Stateless: a sequence cut off at the end of the file counts as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (!utf8.hasError())
        return texte;
    return Depuis_Windows_1252(octets);
}

QString Texte_Boite(QByteArrayView contenu)
{
    const QString texte = Decoder(contenu);
    QString resultat;
    resultat.reserve(texte.size() + 1);
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        resultat += u'\n';
        resultat += QStringView(texte).mid(debut, i - debut);
        if (c == u'\r' && i + 1 < texte.size() && texte.at(i + 1) == u'\n')
            ++i;
        debut = i + 1;
    }
    // The last line need not end with a line end.
    if (debut < texte.size()) {
        resultat += u'\n';
        resultat += QStringView(texte).mid(debut);
    }
    return resultat;
}

} // namespace Texte_Aide

#include "Rejeu.h"

#include "Commun_Robot.h"

#include <QRegularExpression>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>

namespace Robot {

namespace {

constexpr qint64 Taille_Journal_Max = qint64(256) * 1024 * 1024;

bool Octet_Hexa(QStringView champ)
{
    return champ.size() == 2 && std::all_of(champ.begin(), champ.end(), [](QChar c) {
               return c.unicode() < 128 && std::isxdigit(c.unicode());
           });
}

std::optional<qint64> Nombre(QStringView champ, qint64 maximum)
{
    if (champ.isEmpty()
        || !std::all_of(champ.begin(), champ.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qint64 valeur = champ.toLongLong(&ok);
    if (!ok || valeur > maximum)
        return std::nullopt;
    return valeur;
}

// One line's error, or empty; a block line adds its block.
QString Lire_Ligne(QStringView ligne, QList<Bloc_Journal> &blocs)
{
    static const QRegularExpression blancs(QStringLiteral("[ \\t]+"));
    static const QRegularExpression heure(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    const QList<QStringView> champs = ligne.split(blancs, Qt::SkipEmptyParts);
    if (champs.isEmpty() || champs.first().startsWith(u'#'))
        return {};
    const QStringView genre = champs.first();
    if (genre == QLatin1String("barre")) {
        if (champs.size() != 4 || champs[2] != QLatin1String("=") || !Nombre(champs[1], 255)
            || !Nombre(champs[3], 255))
            return QStringLiteral("ligne de barre mal formée (attendu par exemple : barre 3 = 64)");
        return {};
    }
    if (genre != QLatin1String("bloc"))
        return QStringLiteral("%1 n'est ni « bloc », ni « barre », ni un commentaire « # »")
            .arg(Guillemets(genre));
    if (champs.size() < 2 || !heure.match(champs[1]).hasMatch())
        return QStringLiteral("heure %1 illisible (attendu par exemple : 15:04:05.223)")
            .arg(Guillemets(champs.value(1)));
    const std::optional<qint64> ms = champs.size() > 2 ? Nombre(champs[2], qint64(1) << 52) : std::nullopt;
    if (!ms)
        return QStringLiteral("%1 n'est pas un nombre de millisecondes").arg(Guillemets(champs.value(2)));
    if (champs.size() < 4)
        return QStringLiteral("bloc sans octet");
    Bloc_Journal bloc{*ms, {}};
    bloc.octets.reserve(champs.size() - 3);
    for (qsizetype i = 3; i < champs.size(); ++i) {
        if (!Octet_Hexa(champs[i]))
            return QStringLiteral("%1 n'est pas un octet en deux chiffres hexadécimaux (attendu par "
                                  "exemple : FF 00 03 40)")
                .arg(Guillemets(champs[i]));
        bloc.octets += char(champs[i].toUShort(nullptr, 16));
    }
    blocs << bloc;
    return {};
}

} // namespace

Lecture_Journal Lire_Journal(QStringView texte)
{
    Lecture_Journal lecture;
    qsizetype numero = 0;
    for (QStringView ligne : texte.split(u'\n')) {
        ++numero;
        if (ligne.endsWith(u'\r'))
            ligne.chop(1);
        if (QString erreur = Lire_Ligne(ligne, lecture.blocs); !erreur.isEmpty()) {
            lecture.blocs.clear();
            lecture.erreur = QStringLiteral("ligne %1 : %2").arg(numero).arg(erreur);
            return lecture;
        }
    }
    if (lecture.blocs.isEmpty())
        lecture.erreur = QStringLiteral("aucun bloc à rejouer");
    return lecture;
}

Lecture_Journal Lire_Fichier_Journal(const QString &chemin)
{
    const Contenu_Fichier fichier = Lire_Fichier_Borne(chemin, Taille_Journal_Max);
    if (!fichier.erreur.isEmpty())
        return {{}, fichier.erreur};
    Lecture_Journal lecture = Lire_Journal(QString::fromUtf8(fichier.octets));
    if (!lecture.erreur.isEmpty())
        lecture.erreur = Guillemets(chemin) + QStringLiteral(", ") + lecture.erreur;
    return lecture;
}

qint64 Silence_Apres(const QList<Bloc_Journal> &blocs, qsizetype numero, double acceleration)
{
    if (numero + 1 >= blocs.size())
        return 0;
    const qint64 ecart = blocs[numero + 1].ms - blocs[numero].ms;
    if (ecart <= 0)
        return 0;
    // Bounded while still a double: the quotient may be past what a qint64 holds.
    return qint64(std::floor(std::min(double(ecart) / acceleration, double(Silence_Rejeu_Max_Ms))));
}

} // namespace Robot

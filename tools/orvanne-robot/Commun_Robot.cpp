/*
 * Quotes values for messages and reads a file up to a given size, returning either its bytes or an
 * error.
 */
#include "Commun_Robot.h"

#include <QFile>

#include <utility>

namespace Robot {

QString Guillemets(QStringView texte)
{
    return QStringLiteral("« %1 »").arg(texte);
}

Contenu_Fichier Lire_Fichier_Borne(const QString &chemin, qint64 taille_max)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {{},
                QStringLiteral("impossible de lire %1 : %2").arg(Guillemets(chemin), fichier.errorString())};
    // The one extra byte tells a file of exactly the limit, accepted, from a longer one, without
    // asking for its size.
    QByteArray contenu = fichier.read(taille_max + 1);
    if (contenu.size() > taille_max)
        return {{},
                QStringLiteral("%1 dépasse %2 Mio").arg(Guillemets(chemin)).arg(taille_max / (1024 * 1024))};
    return {std::move(contenu), {}};
}

} // namespace Robot

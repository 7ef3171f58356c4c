/*
 * Builds push buttons and labels already named and placed; the parent given owns them, and the
 * rectangle is in its coordinates.
 */
#include "Controles.h"

#include <QLabel>
#include <QPushButton>

namespace Controles {

QPushButton *Bouton(QWidget *parent, const char *nom, const QString &texte, QRect place,
                    const QString &bulle)
{
    auto *bouton = new QPushButton(texte, parent);
    // Read as Latin-1, so a name with accents written in UTF-8 would come out garbled.
    bouton->setObjectName(QLatin1String(nom));
    bouton->setGeometry(place);
    bouton->setToolTip(bulle);
    return bouton;
}

QLabel *Etiquette(QWidget *parent, const char *nom, const QString &texte, QRect place)
{
    auto *etiquette = new QLabel(texte, parent);
    etiquette->setObjectName(QLatin1String(nom));
    etiquette->setGeometry(place);
    return etiquette;
}

} // namespace Controles

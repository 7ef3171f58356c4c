#pragma once
// Small pieces the simulator's parts share: how a value is quoted in their French
// messages, and how a file given on the command line is read.

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace Robot {

// The value between French quotation marks: « /dev/ttyUSB0 ».
QString Guillemets(QStringView texte);

struct Contenu_Fichier
{
    QByteArray octets;
    QString erreur; // French, naming the file; empty on success
};

// The whole file, refused when it cannot be opened or holds more than `taille_max`
// bytes; never reads more than one byte past that, whatever the file's size.
Contenu_Fichier Lire_Fichier_Borne(const QString &chemin, qint64 taille_max);

} // namespace Robot

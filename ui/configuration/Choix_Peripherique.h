#pragma once
// The two ways the port menu asks for a device it does not list: Qt's own file
// chooser on /dev, with the stable links' folder and the folders remembered before as
// side places, and a text field that completes paths from the file system. Neither
// opens a device to show it: many boards restart when their port is opened.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace Choix_Peripherique {

// The folder the chooser opens on ("/dev").
QString Dossier_Depart();

// Its side places: /dev, the stable links' folder, then the remembered folders.
QStringList Cotes();

// Asks for a device in a French file chooser that does not stop reception, then calls
// `suite` with its path as picked, a link left a link (not at all when the user gives
// up, or `contexte` is gone).
void Demander(QWidget *contexte, int port, const std::function<void(const QString &)> &suite);

// Tests answer in the chooser's place: the path, or empty for "Annuler". Empty: the chooser.
using Reponse = std::function<QString(const QString &dossier, const QStringList &cotes)>;
void Definir_Reponse(Reponse reponse);

// The text field, in a dialog that does not stop reception either: the full path of
// the device of `port`, starting from `actuel`, given to `suite` as typed (not at all
// when the user gives up, or `parent` is gone).
void Saisir(QWidget *parent, int port, const QString &actuel,
            const std::function<void(const QString &)> &suite);

} // namespace Choix_Peripherique

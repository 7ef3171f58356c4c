#include "Controle_Peripherique.h"

#include <QSerialPortInfo>

namespace Controle_Peripherique {

// Windows names its ports (COM3) rather than giving them paths in a file system.
bool Est_Present(const QString &chemin)
{
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        if (p.portName().compare(chemin, Qt::CaseInsensitive) == 0
            || p.systemLocation().compare(chemin, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

Echec Avant_Ouverture(const QString &chemin)
{
    return Est_Present(chemin) ? Echec() : Echec(Cause::Peripherique_Absent, {chemin});
}

// Windows has no device groups: a refused open means another program holds the port.
Echec Droits(const QString &)
{
    return {};
}

Echec Terminal(const QString &)
{
    return {};
}

} // namespace Controle_Peripherique

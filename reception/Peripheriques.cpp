/*
 * Lists the system locations of the serial ports Qt reports, sorted as text, so ttyUSB10 comes
 * before ttyUSB2.
 */
#include "Peripheriques.h"

#include <QSerialPortInfo>

namespace Peripheriques {

QStringList Presents()
{
    QStringList presents;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports)
        presents.append(p.systemLocation());
    presents.sort();
    return presents;
}

} // namespace Peripheriques

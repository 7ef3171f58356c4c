/*
 * Resolves a port number to a device path: the stored value when there is one, else a name built
 * from the number, then tells whether that path is usable and exists now. Nothing is kept between
 * calls; each lookup opens the store again.
 */
#include "Ports_Series.h"

#include "Stockage.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

namespace Ports_Series {

namespace {

QString Peripherique_Par_Defaut(int port)
{
    // Port 1 gives COM1 or /dev/ttyS0; below 1 the empty path makes Peripherique mark the mapping
    // invalid.
    if (port < 1)
        return {};
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(port);
#else
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
#endif
}

// A stored value names a device and nothing else: on Unix an absolute path,
// which QSerialPort opens as it stands (a bare name would be looked up under /dev).
bool Chemin_Acceptable(const QString &chemin)
{
    if (chemin.isEmpty())
        return false;
#ifdef Q_OS_WIN
    return true;
#else
    return QDir::isAbsolutePath(chemin);
#endif
}

bool Est_Present(const QString &chemin)
{
#ifdef Q_OS_WIN
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        if (p.portName().compare(chemin, Qt::CaseInsensitive) == 0
            || p.systemLocation().compare(chemin, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
#else
    // Symbolic links are followed, so a link whose device is unplugged counts as absent.
    return QFileInfo::exists(chemin);
#endif
}

} // namespace

Correspondance Peripherique(int port)
{
    Correspondance c{port, Peripherique_Par_Defaut(port), false, false, true};
    const auto store = Stockage::Ouvrir_Stockage();
    const auto stocke = Stockage::Lire_Valeur(*store, QString::fromLatin1(Section_Ports),
                                              QStringLiteral("Com%1").arg(port));
    // A stored value wins even when it is unusable: one made of spaces trims to empty and stays
    // configured but invalid, with no return to the default.
    if (stocke) {
        c.chemin = stocke->trimmed();
        c.configure = true;
        c.valide = Chemin_Acceptable(c.chemin);
    } else {
        c.valide = !c.chemin.isEmpty();
    }
    c.present = c.valide && Est_Present(c.chemin);
    return c;
}

QList<Correspondance> Toutes()
{
    QList<Correspondance> toutes;
    for (int port = 1; port <= 4; ++port)
        toutes.append(Peripherique(port));
    return toutes;
}

QStringList Peripheriques_Presents()
{
    QStringList presents;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports)
        presents.append(p.systemLocation());
    presents.sort();
    return presents;
}

QString Fichier_Stockage()
{
    return Stockage::Ouvrir_Stockage()->fileName();
}

} // namespace Ports_Series

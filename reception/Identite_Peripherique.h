#pragma once
// What tells the device a port was receiving from another one that later takes its
// name. Linux gives a freed pseudo-terminal number to the next terminal anyone opens,
// a link left behind by a program that was killed points at whatever takes that
// number next, and /dev/ttyUSB0 goes to whichever adapter is plugged in first: a
// name coming back is not the device coming back. The identity is read when the
// device opens and compared when its name reappears; the port is reopened by itself
// only when both say the same device.

#include <QString>

#include <optional>

struct Identite_Peripherique
{
    QString chemin; // the name the port maps to, as given
    QString cible;  // the device it led to (links followed)

    // A USB adapter: vendor, product and serial number as the system reports them
    // ("0403:6001:A50285BI"); empty for anything else.
    QString usb;
    QString appareil; // what the adapter says it is ("FTDI, FT232R USB UART, n° de série …")

    // The name was a symbolic link: the link's own file, which changes when the
    // link is made again (a simulator or udev creating it for a new device) and
    // stays when a left-behind link merely leads somewhere again.
    bool lien = false;
    quint64 lien_inode = 0;
    qint64 lien_changement_ns = 0;

    // The device node itself: the last resort.
    quint64 numero = 0; // major and minor
    quint64 inode = 0;

    // A pseudo-terminal named by its number (/dev/pts/3), not through a link: it
    // never comes back once lost, its number goes to another terminal.
    bool Pseudo_Terminal_Nu() const;

    // For a message: the device and, for an adapter, what it says it is.
    QString Description() const;

    friend bool operator==(const Identite_Peripherique &, const Identite_Peripherique &) = default;
};

// What sysfs says of a USB adapter's port.
struct Adaptateur_Usb
{
    QString usb;      // "vendor:product:serial", as in Identite_Peripherique
    QString appareil; // maker, product, serial number
    QString pilote;   // the driver of the port ("ftdi_sio", "cp210x", "cdc_acm")
    // How long an FTDI chip holds bytes before passing them on (its latency_timer);
    // nothing for other drivers.
    std::optional<int> latence_ms;
};

namespace Identite {

// The identity of what `chemin` leads to now; nothing when it leads nowhere.
std::optional<Identite_Peripherique> Lire(const QString &chemin);

// `maintenant` is the device `avant` was, so it may be reopened without asking.
bool Meme_Peripherique(const Identite_Peripherique &avant, const Identite_Peripherique &maintenant);

// The sysfs folder of the device numbered `numero` (Identite_Peripherique::numero),
// under `racine` ("/sys" on a running system): the tty's "device" folder, which for a
// USB serial port is the port's own (/sys/bus/usb-serial/devices/ttyUSB0).
QString Dossier_Sysfs(quint64 numero, const QString &racine = QStringLiteral("/sys"));

// What the sysfs folder `dossier` of a tty says of its USB adapter; an empty `usb`
// when no USB device lies above it. Linux only; empty elsewhere.
Adaptateur_Usb Lire_Adaptateur(const QString &dossier);

// A name that is a pseudo-terminal's number, whether or not it exists now.
bool Est_Pseudo_Terminal_Nu(const QString &chemin);

} // namespace Identite

/*
 * Reads what identifies the device behind a path and decides whether two such readings are of one
 * device. Lire follows the path, takes the node's numbers, then asks for the USB identity: on
 * Linux through Dossier_Sysfs and Lire_Adaptateur, elsewhere through QSerialPortInfo.
 * Meme_Peripherique weighs two results, the strongest evidence first. Nothing is cached, so a
 * reading holds only for the moment it was made.
 */
#include "Identite_Peripherique.h"

#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif

namespace {

struct Adaptateur
{
    QString usb;      // "vendor:product:serial"
    QString appareil; // what it says it is: maker, product, serial number
};

// Empty parts are skipped and a product equal to its maker appears once: "FTDI", "FT232R USB UART"
// and "A50285BI" give "FTDI, FT232R USB UART, n° de série A50285BI". With all three empty the
// result is empty, and Description then shows the path alone.
QString Appareil(const QString &fabricant, const QString &produit, const QString &serie)
{
    QStringList mots;
    for (const QString &mot : {fabricant, produit}) {
        if (!mot.isEmpty() && !mots.contains(mot))
            mots << mot;
    }
    if (!serie.isEmpty())
        mots << QStringLiteral("n° de série %1").arg(serie);
    return mots.join(QStringLiteral(", "));
}

#ifdef Q_OS_LINUX
// What the USB device above the tty numbered `numero` says it is, read from sysfs as
// the system lists it: the same answer QSerialPortInfo gives, without enumerating
// every port (tens of milliseconds, at every opening).
Adaptateur Adaptateur_Du_Numero(quint64 numero, const QString &)
{
    const Adaptateur_Usb usb = Identite::Lire_Adaptateur(Identite::Dossier_Sysfs(numero));
    return {usb.usb, usb.appareil};
}
#else
Adaptateur Adaptateur_Du_Numero(quint64, const QString &cible)
{
    const QSerialPortInfo info(cible);
    if (info.isNull() || !info.hasVendorIdentifier() || !info.hasProductIdentifier())
        return {};
    // Padded to four hexadecimal digits, so 0x403 gives "0403".
    return {QStringLiteral("%1:%2:%3")
                .arg(info.vendorIdentifier(), 4, 16, QLatin1Char('0'))
                .arg(info.productIdentifier(), 4, 16, QLatin1Char('0'))
                .arg(info.serialNumber()),
            Appareil(info.manufacturer(), info.description(), info.serialNumber())};
}
#endif

} // namespace

namespace Identite {

QString Dossier_Sysfs(quint64 numero, const QString &racine)
{
#ifdef Q_OS_LINUX
    // Major 188, minor 0 gives "/sys/dev/char/188:0/device".
    return QStringLiteral("%1/dev/char/%2:%3/device")
        .arg(racine)
        .arg(major(dev_t(numero)))
        .arg(minor(dev_t(numero)));
#else
    Q_UNUSED(numero);
    return racine;
#endif
}

Adaptateur_Usb Lire_Adaptateur(const QString &dossier_tty)
{
    Adaptateur_Usb adaptateur;
#ifdef Q_OS_LINUX
    // Links are resolved first because the climb below goes by parent folders, which only the real
    // device tree nests properly. A missing folder gives an empty path, and the loop never runs.
    const QString port = QFileInfo(dossier_tty).canonicalFilePath();
    QString dossier = port;
    // Holds `dossier` by reference, so it reads from whichever folder the climb has reached. A
    // file that cannot be opened reads as empty.
    const auto lire = [&dossier](const char *nom) {
        QFile f(dossier + u'/' + QLatin1String(nom));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.read(256)).trimmed() : QString();
    };
    // Climbs from the port to the first folder with an idVendor, looking at six levels at most,
    // the port's own included. At the root the parent is the folder itself, which ends the climb.
    for (int niveau = 0; !dossier.isEmpty() && niveau < 6; ++niveau) {
        if (QFileInfo::exists(dossier + QStringLiteral("/idVendor"))) {
            const QString serie = lire("serial");
            adaptateur.usb = QStringLiteral("%1:%2:%3").arg(lire("idVendor"), lire("idProduct"), serie);
            adaptateur.appareil = Appareil(lire("manufacturer"), lire("product"), serie);
            break;
        }
        const QString parent = QFileInfo(dossier).absolutePath();
        if (parent == dossier)
            break;
        dossier = parent;
    }
    if (adaptateur.usb.isEmpty())
        return {};
    // Back to the port's folder: `lire` would otherwise look for latency_timer in the USB
    // device's.
    dossier = port;
    adaptateur.pilote =
        QFileInfo(QFileInfo(port + QStringLiteral("/driver")).canonicalFilePath()).fileName();
    bool ok = false;
    // A missing file fails the conversion, leaving latence_ms unset rather than 0.
    const int latence = lire("latency_timer").toInt(&ok);
    if (ok && latence >= 0)
        adaptateur.latence_ms = latence;
#else
    Q_UNUSED(dossier_tty);
#endif
    return adaptateur;
}

bool Est_Pseudo_Terminal_Nu(const QString &chemin)
{
    if (QFileInfo(chemin).isSymLink())
        return false;
#ifdef Q_OS_LINUX
    static const QString Dossier = QStringLiteral("/dev/pts/");
    if (!chemin.startsWith(Dossier))
        return false;
    const QStringView numero = QStringView(chemin).mid(Dossier.size());
    // all_of accepts an empty range, so "/dev/pts/" needs its own test; "/dev/pts/3" passes and
    // "/dev/pts/ptmx" does not.
    return !numero.isEmpty()
           && std::all_of(numero.begin(), numero.end(), [](QChar c) { return c.isDigit(); });
#else
    return false;
#endif
}

std::optional<Identite_Peripherique> Lire(const QString &chemin)
{
    Identite_Peripherique identite;
    identite.chemin = chemin;
    const QFileInfo info(chemin);
    identite.cible = info.canonicalFilePath();
    if (identite.cible.isEmpty())
        return std::nullopt;
#ifdef Q_OS_UNIX
    const QByteArray nom = QFile::encodeName(chemin);
    struct stat etat = {};
    // lstat describes the link itself. The link's inode and change time must be copied before stat
    // overwrites `etat` with the device it leads to.
    if (::lstat(nom.constData(), &etat) != 0)
        return std::nullopt;
    if (S_ISLNK(etat.st_mode)) {
        identite.lien = true;
        identite.lien_inode = quint64(etat.st_ino);
        // Nanoseconds tell apart links remade within one second.
        identite.lien_changement_ns = qint64(etat.st_ctim.tv_sec) * 1'000'000'000 + etat.st_ctim.tv_nsec;
        if (::stat(nom.constData(), &etat) != 0)
            return std::nullopt;
    }
    identite.numero = quint64(etat.st_rdev);
    identite.inode = quint64(etat.st_ino);
#else
    identite.lien = info.isSymLink();
#endif
    const Adaptateur adaptateur = Adaptateur_Du_Numero(identite.numero, identite.cible);
    identite.usb = adaptateur.usb;
    identite.appareil = adaptateur.appareil;
    return identite;
}

// If only one reading has a USB identity, the two differ. Equal identities match even when the
// node numbers have changed, as after plugging into another socket.
bool Meme_Peripherique(const Identite_Peripherique &avant, const Identite_Peripherique &maintenant)
{
    // An adapter says who it is: that settles it either way.
    if (!avant.usb.isEmpty() || !maintenant.usb.isEmpty())
        return avant.usb == maintenant.usb;
    // A link counts only if it was made again: an unchanged inode and change time mean a leftover
    // link. Either difference is enough, since a new link may reuse the old inode number.
    if (avant.lien) {
        return maintenant.lien
               && (maintenant.lien_inode != avant.lien_inode
                   || maintenant.lien_changement_ns != avant.lien_changement_ns);
    }
    if (avant.Pseudo_Terminal_Nu())
        return false;
    return avant.numero == maintenant.numero && avant.inode == maintenant.inode;
}

} // namespace Identite

bool Identite_Peripherique::Pseudo_Terminal_Nu() const
{
    // `lien` was recorded at reading time, so it still answers for a link that has since vanished.
    return !lien && Identite::Est_Pseudo_Terminal_Nu(chemin);
}

QString Identite_Peripherique::Description() const
{
    return appareil.isEmpty() ? cible : QStringLiteral("%1, %2").arg(cible, appareil);
}

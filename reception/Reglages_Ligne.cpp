#include "Reglages_Ligne.h"

#include "Variable.h"

#include <QSerialPort>

#include <algorithm>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Reglages_Ligne {

namespace {

QString Texte(const char *modele)
{
    return QString::fromUtf8(modele);
}

Lecture Illisible(const QString &detail)
{
    return {{}, Defaut::Illisible, detail, {}};
}

Lecture Inapplicable(const Reglages &r, const QString &detail, const QString &possibles)
{
    return {r, Defaut::Inapplicable, detail, possibles};
}

QSerialPort::Parity Parite_Qt(QChar lettre)
{
    switch (lettre.unicode()) {
    case u'E': return QSerialPort::EvenParity;
    case u'M': return QSerialPort::MarkParity;
    case u'O': return QSerialPort::OddParity;
    case u'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

#ifdef Q_OS_UNIX
// Unix98 pty slaves (majors 136 to 143) force CS8 and clear PARENB on every
// change, having no wire to frame bits on: those two cannot be read back there.
bool Est_Pseudo_Terminal(int fd)
{
#ifdef Q_OS_LINUX
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISCHR(st.st_mode) && major(st.st_rdev) >= 136
           && major(st.st_rdev) <= 143;
#else
    Q_UNUSED(fd);
    return false;
#endif
}
#endif

#ifdef Q_OS_LINUX
// The kernel's termios2, whose speed is a plain number even for rates with no
// B-constant. Declared here because glibc's <termios.h> and the kernel's
// <asm/termbits.h> cannot be included together.
struct Termios2_Noyau
{
    tcflag_t c_iflag;
    tcflag_t c_oflag;
    tcflag_t c_cflag;
    tcflag_t c_lflag;
    cc_t c_line;
    cc_t c_cc[19];
    speed_t c_ispeed;
    speed_t c_ospeed;
};

qint64 Vitesse_Appliquee(int fd)
{
    Termios2_Noyau t{};
    if (::ioctl(fd, _IOR('T', 0x2A, Termios2_Noyau), &t) != 0)
        return -1;
    return qint64(t.c_ospeed);
}
#endif

} // namespace

Lecture Lire(const QString &settings, int flux)
{
    const QStringList champs = settings.split(QLatin1Char(','));
    if (champs.size() != 4)
        return Illisible(Texte("il faut quatre valeurs séparées par des virgules"));
    const QString vitesse = champs[0].trimmed();
    const QString parite = champs[1].trimmed().toUpper();
    const QString donnees = champs[2].trimmed();
    const QString arret = champs[3].trimmed();

    Reglages r;
    bool nombre = !vitesse.isEmpty()
                  && std::all_of(vitesse.cbegin(), vitesse.cend(), [](QChar c) { return c.isDigit(); });
    r.vitesse = nombre ? vitesse.toInt(&nombre) : 0;
    if (!nombre || r.vitesse <= 0)
        return Illisible(Texte("la vitesse « %1 » n'est pas un nombre de bauds").arg(vitesse));
    if (parite.size() != 1 || !QStringLiteral("EMNOS").contains(parite))
        return Illisible(Texte("la parité « %1 » n'est pas l'une des lettres E, M, N, O, S").arg(parite));
    r.parite = parite.front();
    static const QStringList Donnees{"4", "5", "6", "7", "8"};
    if (!Donnees.contains(donnees)) {
        return Illisible(
            Texte("le nombre de bits de données « %1 » n'est pas l'un de 4, 5, 6, 7, 8").arg(donnees));
    }
    r.bits_donnees = donnees.toInt();
    static const QStringList Arret{"1", "1.5", "2"};
    if (!Arret.contains(arret))
        return Illisible(Texte("le nombre de bits d'arrêt « %1 » n'est pas l'un de 1, 1.5, 2").arg(arret));
    r.bits_arret = arret;
    if (flux < 0 || flux > 3)
        return {r, Defaut::Flux_Inconnu, Texte("le mode de contrôle de flux %1").arg(flux), {}};
    r.flux = flux;

    // Qt has no setting for these and would quietly use another one.
    if (r.bits_donnees == 4)
        return Inapplicable(r, Texte("4 bits de données"), Texte("5 à 8"));
#ifndef Q_OS_WIN
    if (r.bits_arret == QStringLiteral("1.5"))
        return Inapplicable(r, Texte("1.5 bit d'arrêt"), Texte("1 ou 2"));
#endif
#if defined(Q_OS_UNIX) && !defined(CMSPAR)
    if (r.parite == u'M' || r.parite == u'S')
        return Inapplicable(r, Texte("la parité %1").arg(r.parite), Texte("E, N ou O"));
#endif
    return {r, Defaut::Aucun, {}, {}};
}

QString Nom_Flux(int flux)
{
    return Variable::Lire_Table(Variable::Table_Flux, flux).value_or(QString::number(flux));
}

void Preparer(QSerialPort &port, const Reglages &r)
{
    port.setBaudRate(r.vitesse);
    port.setDataBits(QSerialPort::DataBits(r.bits_donnees));
    port.setParity(Parite_Qt(r.parite));
    port.setStopBits(r.bits_arret == QStringLiteral("2")     ? QSerialPort::TwoStop
                     : r.bits_arret == QStringLiteral("1.5") ? QSerialPort::OneAndHalfStop
                                                             : QSerialPort::OneStop);
    // Mode 3 starts as RTS/CTS; Completer_Et_Verifier adds XON/XOFF.
    port.setFlowControl(r.flux == 1   ? QSerialPort::SoftwareControl
                        : r.flux >= 2 ? QSerialPort::HardwareControl
                                      : QSerialPort::NoFlowControl);
}

QStringList Completer_Et_Verifier(QSerialPort &port, const Reglages &r)
{
    const QString flux = Texte("le contrôle de flux %1").arg(Nom_Flux(r.flux));
#ifdef Q_OS_UNIX
    const int fd = int(port.handle());
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return {Texte("la lecture de ses paramètres")};
    if (r.flux == 3) {
        t.c_iflag |= IXON | IXOFF;
        if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::tcgetattr(fd, &t) != 0)
            return {flux};
    }

    QStringList refuses;
    const QString parite = Texte("la parité %1").arg(r.parite);
    const bool avec_parite = r.parite != u'N';
    if (!Est_Pseudo_Terminal(fd)) {
        static const tcflag_t Taille[] = {CS5, CS6, CS7, CS8};
        if ((t.c_cflag & CSIZE) != Taille[r.bits_donnees - 5])
            refuses << Texte("%1 bits de données").arg(r.bits_donnees);
        if (bool(t.c_cflag & PARENB) != avec_parite)
            refuses << parite;
    }
    if (avec_parite) {
        const bool impaire = t.c_cflag & PARODD;
#ifdef CMSPAR
        const bool fixe = t.c_cflag & CMSPAR;
#else
        const bool fixe = false;
#endif
        if (impaire != (r.parite == u'O' || r.parite == u'M') || fixe != (r.parite == u'M' || r.parite == u'S'))
            refuses << parite;
    }
    const bool deux_arrets = r.bits_arret == QStringLiteral("2");
    if (bool(t.c_cflag & CSTOPB) != deux_arrets)
        refuses << (deux_arrets ? Texte("2 bits d'arrêt") : Texte("1 bit d'arrêt"));
    const bool rts = r.flux >= 2;
    const bool xon = r.flux == 1 || r.flux == 3;
    if (bool(t.c_cflag & CRTSCTS) != rts || bool(t.c_iflag & IXON) != xon || bool(t.c_iflag & IXOFF) != xon)
        refuses << flux;
#ifdef Q_OS_LINUX
    // Drivers report the rate they really use; 2 % is what a receiver tolerates.
    const qint64 vitesse = Vitesse_Appliquee(fd);
    if (vitesse >= 0 && std::llabs(vitesse - r.vitesse) * 50 > r.vitesse) {
        refuses << Texte("la vitesse de %1 bauds (il donnerait %2 bauds)")
                       .arg(QString::number(r.vitesse), QString::number(vitesse));
    }
#endif
    return refuses;
#elif defined(Q_OS_WIN)
    if (r.flux == 3) {
        // No Qt mode for both: XON/XOFF goes on the device's DCB over RTS/CTS.
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        const HANDLE h = port.handle();
        if (!::GetCommState(h, &dcb))
            return {flux};
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        if (!::SetCommState(h, &dcb))
            return {flux};
    }
    return {};
#else
    Q_UNUSED(port);
    return r.flux == 3 ? QStringList{flux} : QStringList{};
#endif
}

} // namespace Reglages_Ligne

#include "Liaison_Serie.h"

#include "Ports_Series.h"
#include "Variable.h"

#include <QFile>
#include <QSerialPort>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/sysmacros.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

struct Liaison_Serie::Reglages
{
    qint32 vitesse = 0;
    QString parite;     // the letter, upper case
    int bits_donnees = 8;
    QString bits_arret; // "1", "1.5" or "2"
};

namespace {

QString Texte(const char *modele)
{
    return QString::fromUtf8(modele);
}

QString Nom_Flux(int flux)
{
    return Variable::Lire_Table(Variable::Table_Flux, flux).value_or(QString::number(flux));
}

QSerialPort::Parity Parite_Qt(const QString &lettre)
{
    switch (lettre.isEmpty() ? u'N' : lettre.front().unicode()) {
    case u'E': return QSerialPort::EvenParity;
    case u'M': return QSerialPort::MarkParity;
    case u'O': return QSerialPort::OddParity;
    case u'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

QString Liste_Peripheriques_Presents()
{
    const QStringList presents = Ports_Series::Peripheriques_Presents();
    if (presents.isEmpty())
        return Texte("Aucun périphérique série n'est présent sur cette machine.");
    return Texte("Périphériques série présents : %1.").arg(presents.join(QStringLiteral(", ")));
}

QString Conseil_Association(int port)
{
    const QStringList presents = Ports_Series::Peripheriques_Presents();
#ifdef Q_OS_WIN
    const QString exemple = presents.isEmpty() ? QStringLiteral("COM5") : presents.first();
#else
    const QString exemple = presents.isEmpty() ? QStringLiteral("/dev/ttyUSB0") : presents.first();
#endif
    return Texte("Pour associer le port Com %1 à un autre périphérique, ajoutez Com%1=%2 "
                 "à la section [Ports] de %3.")
        .arg(QString::number(port), exemple, Ports_Series::Fichier_Stockage());
}

QString Message_Absent(int port, const QString &chemin)
{
    return Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 n'existe pas. %3 %4")
        .arg(QString::number(port), chemin, Liste_Peripheriques_Presents(), Conseil_Association(port));
}

#ifdef Q_OS_UNIX
// The group that owns the device ("dialout" on Debian and Ubuntu, "uucp" on Arch).
QString Groupe_Du_Peripherique(const QString &chemin)
{
    struct stat st{};
    if (::stat(QFile::encodeName(chemin).constData(), &st) == 0 && st.st_gid != 0) {
        group g{};
        group *trouve = nullptr;
        char tampon[4096];
        if (::getgrgid_r(st.st_gid, &g, tampon, sizeof tampon, &trouve) == 0 && trouve)
            return QString::fromLocal8Bit(trouve->gr_name);
    }
    return QStringLiteral("dialout");
}

QString Message_Acces_Refuse(int port, const QString &chemin)
{
    return Texte("Le port Com %1 n'a pas été ouvert : accès refusé à %2. Votre compte doit faire "
                 "partie du groupe %3 ; pour l'y ajouter, tapez dans un terminal : "
                 "sudo usermod -aG %3 $USER, puis fermez la session et rouvrez-la.")
        .arg(QString::number(port), chemin, Groupe_Du_Peripherique(chemin));
}

bool Lecture_Refusee(const QString &chemin)
{
    return ::access(QFile::encodeName(chemin).constData(), R_OK) != 0
           && (errno == EACCES || errno == EPERM);
}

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
#endif

} // namespace

Liaison_Serie::Liaison_Serie(QObject *parent)
    : QObject(parent)
    , m_port(new QSerialPort(this))
{
    // No bound on the receive buffer: every byte the device delivers is kept
    // until Lire_Tout takes it, so nothing is lost while the window is busy.
    connect(m_port, &QSerialPort::readyRead, this, &Liaison_Serie::Donnees_Arrivees);
    connect(m_port, &QSerialPort::errorOccurred, this,
            [this](QSerialPort::SerialPortError erreur) { Erreur_Port(int(erreur)); });
}

Liaison_Serie::~Liaison_Serie()
{
    Fermer_Liaison();
}

bool Liaison_Serie::Est_Ouvert() const
{
    return m_port->isOpen();
}

void Liaison_Serie::Fermer_Liaison()
{
    // QSerialPort::close() on a closed port reports NotOpenError: avoid it.
    if (m_port->isOpen())
        m_port->close();
}

QString Liaison_Serie::Message_Erreur() const
{
    return m_message;
}

QString Liaison_Serie::Peripherique() const
{
    return m_peripherique;
}

qint64 Liaison_Serie::Octets_En_Attente() const
{
    return m_port->isOpen() ? m_port->bytesAvailable() : 0;
}

QByteArray Liaison_Serie::Lire_Tout()
{
    return m_port->isOpen() ? m_port->readAll() : QByteArray();
}

bool Liaison_Serie::Echec(const QString &message)
{
    m_message = message;
    return false;
}

bool Liaison_Serie::Ouvrir_Liaison(int port, const QString &settings, int flux)
{
    Fermer_Liaison();
    m_message.clear();
    m_peripherique.clear();
    m_numero = port;
    m_perte_signalee = false;

    if (port < 1 || port > 4)
        return Echec(Texte("Le port Com %1 n'existe pas : les ports vont de 1 à 4.").arg(port));
    Reglages reglages;
    if (!Lire_Reglages(settings, reglages))
        return false;
    if (flux < 0 || flux > 3) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : le mode de contrôle de flux %2 "
                           "n'existe pas (0 à 3 seulement).")
                         .arg(port)
                         .arg(flux));
    }
    if (!Peripherique_Utilisable(port))
        return false;

    m_port->setPortName(m_peripherique);
    m_port->setBaudRate(reglages.vitesse);
    m_port->setDataBits(QSerialPort::DataBits(reglages.bits_donnees));
    m_port->setParity(Parite_Qt(reglages.parite));
    m_port->setStopBits(reglages.bits_arret == QStringLiteral("2")     ? QSerialPort::TwoStop
                        : reglages.bits_arret == QStringLiteral("1.5") ? QSerialPort::OneAndHalfStop
                                                                       : QSerialPort::OneStop);
    m_port->setFlowControl(flux == 1   ? QSerialPort::SoftwareControl
                           : flux >= 2 ? QSerialPort::HardwareControl
                                       : QSerialPort::NoFlowControl);

    // Errors reported while opening are the open's own result, not a lost line.
    m_ouverture_en_cours = true;
    bool ouvert = m_port->open(QIODevice::ReadOnly);
    if (!ouvert)
        Echec(Message_Ouverture_Refusee(port));
    else if (!Completer_Et_Verifier(port, reglages, flux)) {
        m_port->close();
        ouvert = false;
    } else if (!m_port->clear(QSerialPort::Input)) {
        // Opening does not empty the kernel's receive buffer; clear() does. Should
        // it fail, at least what Qt already holds is thrown away.
        m_port->readAll();
    }
    m_ouverture_en_cours = false;
    return ouvert;
}

bool Liaison_Serie::Lire_Reglages(const QString &settings, Reglages &r)
{
    const auto illisible = [&](const QString &raison) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : les paramètres de ligne « %2 » "
                           "sont illisibles (%3). Ils s'écrivent vitesse,parité,bits de "
                           "données,bits d'arrêt, par exemple 4800,N,8,1.")
                         .arg(QString::number(m_numero), settings, raison));
    };
    const auto inapplicable = [&](const QString &reglage, const QString &possibles) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : ce système ne sait pas régler "
                           "%2 (seulement %3). Choisissez une autre valeur à l'écran de "
                           "paramètrage.")
                         .arg(QString::number(m_numero), reglage, possibles));
    };

    const QStringList champs = settings.split(QLatin1Char(','));
    if (champs.size() != 4)
        return illisible(Texte("il faut quatre valeurs séparées par des virgules"));
    const QString vitesse = champs[0].trimmed();
    const QString parite = champs[1].trimmed().toUpper();
    const QString donnees = champs[2].trimmed();
    const QString arret = champs[3].trimmed();

    bool nombre = !vitesse.isEmpty()
                  && std::all_of(vitesse.cbegin(), vitesse.cend(), [](QChar c) { return c.isDigit(); });
    r.vitesse = nombre ? vitesse.toInt(&nombre) : 0;
    if (!nombre || r.vitesse <= 0)
        return illisible(Texte("la vitesse « %1 » n'est pas un nombre de bauds").arg(vitesse));
    if (parite.size() != 1 || !QStringLiteral("EMNOS").contains(parite))
        return illisible(Texte("la parité « %1 » n'est pas l'une des lettres E, M, N, O, S").arg(parite));
    r.parite = parite;
    static const QStringList Donnees{"4", "5", "6", "7", "8"};
    if (!Donnees.contains(donnees)) {
        return illisible(
            Texte("le nombre de bits de données « %1 » n'est pas l'un de 4, 5, 6, 7, 8").arg(donnees));
    }
    r.bits_donnees = donnees.toInt();
    static const QStringList Arret{"1", "1.5", "2"};
    if (!Arret.contains(arret))
        return illisible(Texte("le nombre de bits d'arrêt « %1 » n'est pas l'un de 1, 1.5, 2").arg(arret));
    r.bits_arret = arret;

    // Qt has no setting for these and would quietly use another one.
    if (r.bits_donnees == 4)
        return inapplicable(Texte("4 bits de données"), Texte("5 à 8"));
#ifndef Q_OS_WIN
    if (r.bits_arret == QStringLiteral("1.5"))
        return inapplicable(Texte("1.5 bit d'arrêt"), Texte("1 ou 2"));
#endif
#if defined(Q_OS_UNIX) && !defined(CMSPAR)
    if (r.parite == QStringLiteral("M") || r.parite == QStringLiteral("S"))
        return inapplicable(Texte("la parité %1").arg(r.parite), Texte("E, N ou O"));
#endif
    return true;
}

bool Liaison_Serie::Peripherique_Utilisable(int port)
{
    const Ports_Series::Correspondance c = Ports_Series::Peripherique(port);
    m_peripherique = c.chemin;
    if (!c.valide) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : %2 l'associe à « %3 », qui n'est "
                           "pas un chemin de périphérique (il faut un chemin complet, par exemple "
                           "/dev/ttyUSB0).")
                         .arg(QString::number(port), Ports_Series::Fichier_Stockage(), c.chemin));
    }
    if (!c.present) {
        return Echec(Message_Absent(port, c.chemin));
    }
#ifdef Q_OS_UNIX
    struct stat st{};
    if (::stat(QFile::encodeName(c.chemin).constData(), &st) == 0 && !S_ISCHR(st.st_mode)) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : %2 n'est pas un périphérique série. %3")
                         .arg(QString::number(port), c.chemin, Conseil_Association(port)));
    }
    if (Lecture_Refusee(c.chemin))
        return Echec(Message_Acces_Refuse(port, c.chemin));
#endif
    return true;
}

QString Liaison_Serie::Message_Ouverture_Refusee(int port) const
{
    const QString numero = QString::number(port);
    const QString detail = m_port->errorString();
    switch (m_port->error()) {
    case QSerialPort::DeviceNotFoundError:
        return Message_Absent(port, m_peripherique);
    case QSerialPort::PermissionError:
#ifdef Q_OS_UNIX
        if (Lecture_Refusee(m_peripherique))
            return Message_Acces_Refuse(port, m_peripherique);
#endif
        // Readable but refused: another program holds the device's lock or its
        // exclusive mode (on Windows every open port is exclusive).
        return Texte("Le port Com %1 n'a pas été ouvert : %2 est déjà utilisé par un autre "
                     "programme (terminal série, autre Orvanne…). Fermez-le, puis revenez à la "
                     "réception. (%3)")
            .arg(numero, m_peripherique, detail);
    case QSerialPort::UnsupportedOperationError:
        return Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 refuse ces paramètres "
                     "de ligne. (%3)")
            .arg(numero, m_peripherique, detail);
    default:
        return Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 ne répond pas comme "
                     "un port série. (%3)")
            .arg(numero, m_peripherique, detail);
    }
}

// Adds what Qt cannot express, then reads the device's settings back so that a
// driver that quietly changed one is refused instead of giving garbled bytes.
bool Liaison_Serie::Completer_Et_Verifier(int port, const Reglages &r, int flux)
{
#ifdef Q_OS_UNIX
    const int fd = int(m_port->handle());
    const auto refus = [&](const QStringList &reglages) {
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 n'accepte pas %3.")
                         .arg(QString::number(port), m_peripherique,
                              reglages.join(Texte(", ni "))));
    };
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return refus({Texte("la lecture de ses paramètres")});
    if (flux == 3) {
        // Qt has set RTS/CTS; XON/XOFF goes on top of it.
        t.c_iflag |= IXON | IXOFF;
        if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::tcgetattr(fd, &t) != 0)
            return refus({Texte("le contrôle de flux %1").arg(Nom_Flux(flux))});
    }

    QStringList refuses;
    const bool parite = r.parite != QStringLiteral("N");
    if (!Est_Pseudo_Terminal(fd)) {
        static const tcflag_t Taille[] = {CS5, CS6, CS7, CS8};
        if ((t.c_cflag & CSIZE) != Taille[r.bits_donnees - 5])
            refuses << Texte("%1 bits de données").arg(r.bits_donnees);
        if (bool(t.c_cflag & PARENB) != parite)
            refuses << Texte("la parité %1").arg(r.parite);
    }
    if (parite) {
        const bool impaire = t.c_cflag & PARODD;
#ifdef CMSPAR
        const bool fixe = t.c_cflag & CMSPAR;
#else
        const bool fixe = false;
#endif
        const bool attendue_impaire = r.parite == QStringLiteral("O") || r.parite == QStringLiteral("M");
        const bool attendue_fixe = r.parite == QStringLiteral("M") || r.parite == QStringLiteral("S");
        if (impaire != attendue_impaire || fixe != attendue_fixe)
            refuses << Texte("la parité %1").arg(r.parite);
    }
    if (bool(t.c_cflag & CSTOPB) != (r.bits_arret == QStringLiteral("2")))
        refuses << (r.bits_arret == QStringLiteral("2") ? Texte("2 bits d'arrêt") : Texte("1 bit d'arrêt"));
    const bool rts = flux >= 2;
    const bool xon = flux == 1 || flux == 3;
    if (bool(t.c_cflag & CRTSCTS) != rts || bool(t.c_iflag & IXON) != xon
        || bool(t.c_iflag & IXOFF) != xon)
        refuses << Texte("le contrôle de flux %1").arg(Nom_Flux(flux));
#ifdef Q_OS_LINUX
    // Drivers report the rate they really use; 2 % is what a receiver tolerates.
    const qint64 vitesse = Vitesse_Appliquee(fd);
    if (vitesse >= 0 && std::llabs(vitesse - r.vitesse) * 50 > r.vitesse) {
        refuses << Texte("la vitesse de %1 bauds (il donnerait %2 bauds)")
                       .arg(QString::number(r.vitesse), QString::number(vitesse));
    }
#endif
    if (!refuses.isEmpty())
        return refus(refuses);
#else
    Q_UNUSED(r);
    if (flux == 3) {
        // Windows: no Qt mode for both; XON/XOFF is added on the device's DCB.
        DCB dcb{};
        dcb.DCBlength = sizeof dcb;
        const HANDLE h = m_port->handle();
        if (!::GetCommState(h, &dcb))
            return Echec(Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 n'accepte "
                               "pas le contrôle de flux %3.")
                             .arg(QString::number(port), m_peripherique, Nom_Flux(flux)));
        dcb.fOutX = TRUE;
        dcb.fInX = TRUE;
        if (!::SetCommState(h, &dcb))
            return Echec(Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 n'accepte "
                               "pas le contrôle de flux %3.")
                             .arg(QString::number(port), m_peripherique, Nom_Flux(flux)));
    }
#endif
    return true;
}

void Liaison_Serie::Erreur_Port(int erreur)
{
    // Once the device has gone, Qt reports a read error on every turn of the
    // event loop: the first one closes the port and the rest never come.
    if (m_ouverture_en_cours || m_perte_signalee || erreur == QSerialPort::NoError
        || erreur == QSerialPort::TimeoutError || !m_port->isOpen())
        return;
    m_perte_signalee = true;
    m_port->close();
    m_message = Texte("La liaison avec %1 (port Com %2) est perdue : le périphérique a été "
                      "débranché ou ne répond plus. Rebranchez-le, puis revenez à l'écran de "
                      "paramètrage et quittez-le pour rouvrir le port.")
                    .arg(m_peripherique, QString::number(m_numero));
    Q_EMIT Liaison_Perdue(m_message);
}

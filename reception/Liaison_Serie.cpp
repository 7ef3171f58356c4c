#include "Liaison_Serie.h"

#include "Ports_Series.h"
#include "Reglages_Ligne.h"

#include <QFile>
#include <QSerialPort>
#include <QStringList>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

QString Texte(const char *modele)
{
    return QString::fromUtf8(modele);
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

// access() answers for the real user, which is who the message is about.
bool Lecture_Refusee(const QString &chemin)
{
    return ::access(QFile::encodeName(chemin).constData(), R_OK) != 0
           && (errno == EACCES || errno == EPERM);
}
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
    const QString numero = QString::number(port);

    // Everything that needs no device is settled before the device is touched.
    if (port < 1 || port > 4)
        return Echec(Texte("Le port Com %1 n'existe pas : les ports vont de 1 à 4.").arg(numero));
    const Reglages_Ligne::Lecture lecture = Reglages_Ligne::Lire(settings, flux);
    switch (lecture.defaut) {
    case Reglages_Ligne::Defaut::Aucun:
        break;
    case Reglages_Ligne::Defaut::Illisible:
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : les paramètres de ligne « %2 » "
                           "sont illisibles (%3). Ils s'écrivent vitesse,parité,bits de "
                           "données,bits d'arrêt, par exemple 4800,N,8,1.")
                         .arg(numero, settings, lecture.detail));
    case Reglages_Ligne::Defaut::Flux_Inconnu:
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : %2 n'existe pas (0 à 3 seulement).")
                         .arg(numero, lecture.detail));
    case Reglages_Ligne::Defaut::Inapplicable:
        return Echec(Texte("Le port Com %1 n'a pas été ouvert : ce système ne sait pas régler %2 "
                           "(seulement %3). Choisissez une autre valeur à l'écran de paramètrage.")
                         .arg(numero, lecture.detail, lecture.possibles));
    }
    if (!Peripherique_Utilisable(port))
        return false;

    m_port->setPortName(m_peripherique);
    Reglages_Ligne::Preparer(*m_port, lecture.reglages);

    // Errors reported while opening are the open's own result, not a lost line.
    m_ouverture_en_cours = true;
    bool ouvert = m_port->open(QIODevice::ReadOnly);
    if (!ouvert) {
        Echec(Message_Ouverture_Refusee(port));
    } else if (const QStringList refuses = Reglages_Ligne::Completer_Et_Verifier(*m_port, lecture.reglages);
               !refuses.isEmpty()) {
        m_port->close();
        ouvert = Echec(Texte("Le port Com %1 n'a pas été ouvert : le périphérique %2 n'accepte pas %3.")
                           .arg(numero, m_peripherique, refuses.join(Texte(", ni "))));
    } else if (!m_port->clear(QSerialPort::Input)) {
        // Opening does not empty the kernel's receive buffer; clear() does. Should
        // it fail, at least what Qt already holds is thrown away.
        m_port->readAll();
    }
    m_ouverture_en_cours = false;
    return ouvert;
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
    if (!c.present)
        return Echec(Message_Absent(port, c.chemin));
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

#include "Ligne.h"

#include "Commun_Robot.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace Robot {

using Horloge = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

struct Vitesse
{
    // The termios calls want the constant, which need not equal the number of bauds, so the two
    // are kept side by side.
    int bauds;
    speed_t constante;
};

constexpr Vitesse Table_Vitesses[] = {
    {50, B50},           {75, B75},         {110, B110},         {134, B134},         {150, B150},
    {200, B200},         {300, B300},       {600, B600},         {1200, B1200},       {1800, B1800},
    {2400, B2400},       {4800, B4800},     {9600, B9600},       {19200, B19200},     {38400, B38400},
    {57600, B57600},     {115200, B115200}, {230400, B230400},   {460800, B460800},   {500000, B500000},
    {576000, B576000},   {921600, B921600}, {1000000, B1000000}, {1152000, B1152000}, {1500000, B1500000},
    {2000000, B2000000},
};

std::optional<speed_t> Constante_Vitesse(int bauds)
{
    for (const Vitesse &v : Table_Vitesses)
        if (v.bauds == bauds)
            return v.constante;
    return std::nullopt;
}

QString Raison(int numero)
{
    switch (numero) {
    case ENOENT: return QStringLiteral("ce chemin n'existe pas");
    case EACCES:
    case EPERM: return QStringLiteral("accès refusé (l'utilisateur est-il dans le groupe dialout ?)");
    case EBUSY: return QStringLiteral("occupé par un autre programme");
    case EIO:
    case ENXIO:
    case ENODEV: return QStringLiteral("le périphérique ne répond pas (débranché ?)");
    // Other errors use the system's own text, which comes in the locale's encoding.
    default: return QString::fromLocal8Bit(std::strerror(numero));
    }
}

// Raw 8N1 at the given speed: no echo, no line editing, no translation of bytes,
// no flow control, so every byte goes through as it is.
bool Configurer_Brut(int descripteur, speed_t vitesse)
{
    termios reglages{};
    if (tcgetattr(descripteur, &reglages) != 0)
        return false;
    cfmakeraw(&reglages);
    // cfmakeraw does not settle everything: a second stop bit or hardware flow control left by
    // another program would remain. The size bits are cleared as a group before CS8 is set.
    reglages.c_cflag &= ~tcflag_t(CSIZE | PARENB | CSTOPB | CRTSCTS);
    // CLOCAL ignores the modem control lines, so a cable without them works; CREAD turns the
    // receiver on.
    reglages.c_cflag |= CS8 | CLOCAL | CREAD;
    reglages.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    // VMIN 1, VTIME 0 from cfmakeraw stay: the pseudo-terminal's settings are its
    // reader's too, and a reader such as cat must block for the next byte, not
    // see an end of file.
    cfsetispeed(&reglages, vitesse);
    cfsetospeed(&reglages, vitesse);
    return tcsetattr(descripteur, TCSANOW, &reglages) == 0;
}

std::optional<QString> Lire_Lien(const QByteArray &chemin)
{
    char cible[4096];
    const ssize_t longueur = readlink(chemin.constData(), cible, sizeof cible);
    // readlink cuts a long target without saying so and adds no final zero. A result that fills
    // the buffer may be incomplete and is refused.
    if (longueur < 0 || std::size_t(longueur) >= sizeof cible)
        return std::nullopt;
    return QFile::decodeName(QByteArray(cible, longueur));
}

} // namespace

std::chrono::milliseconds Attente_Sans_Progres_Reglee()
{
    static const milliseconds attente = [] {
        bool lu = false;
        const int ms = qEnvironmentVariableIntValue("ORVANNE_ROBOT_ATTENTE_LECTEUR_MS", &lu);
        return lu && ms >= 1 && ms <= 60'000 ? milliseconds(ms) : milliseconds(Attente_Sans_Progres);
    }();
    return attente;
}

QList<int> Vitesses_Possibles()
{
    QList<int> vitesses;
    for (const Vitesse &v : Table_Vitesses)
        vitesses << v.bauds;
    return vitesses;
}

// Takes ownership of the descriptor, which the destructor closes.
Ligne::Ligne(int descripteur, QString chemin, bool pseudo_terminal, Reseau reseau)
    : m_descripteur(descripteur)
    , m_chemin(std::move(chemin))
    , m_pseudo_terminal(pseudo_terminal)
    , m_reseau(reseau)
{
}

Ligne::~Ligne()
{
    if (m_descripteur >= 0)
        ::close(m_descripteur);
    if (m_ecoute >= 0)
        ::close(m_ecoute);
}

std::unique_ptr<Ligne> Ligne::Creer_Pseudo_Terminal(int vitesse, QString &erreur)
{
    const std::optional<speed_t> constante = Constante_Vitesse(vitesse);
    if (!constante) {
        erreur = QStringLiteral("vitesse %1 non prise en charge").arg(vitesse);
        return {};
    }
    int maitre = -1;
    int esclave = -1;
    if (openpty(&maitre, &esclave, nullptr, nullptr, nullptr) != 0) {
        erreur = QStringLiteral("impossible de créer un pseudo-terminal : %1").arg(Raison(errno));
        return {};
    }
    char nom[256];
    const bool nomme = ptsname_r(maitre, nom, sizeof nom) == 0;
    // The settings belong to the terminal, not to this descriptor: they stay
    // when the slave end is closed and reopened by the receiver.
    const bool configure = Configurer_Brut(esclave, *constante);
    // Saved at once, because the calls to close below may change errno.
    const int numero = errno;
    // Nobody holds the slave end from here on, so the master can tell when a
    // reader opens it and when it goes away.
    ::close(esclave);
    if (!nomme || !configure) {
        ::close(maitre);
        erreur = QStringLiteral("impossible de régler le pseudo-terminal : %1").arg(Raison(numero));
        return {};
    }
    // Without O_NONBLOCK, a write to a full terminal would block where neither the stop nor the
    // deadline is seen, and Vider_Entree would hang once the input is empty.
    fcntl(maitre, F_SETFL, fcntl(maitre, F_GETFL) | O_NONBLOCK);
    fcntl(maitre, F_SETFD, FD_CLOEXEC);
    return std::unique_ptr<Ligne>(new Ligne(maitre, QFile::decodeName(nom), true));
}

std::unique_ptr<Ligne> Ligne::Ouvrir_Peripherique(const QString &chemin, int vitesse, QString &erreur)
{
    const std::optional<speed_t> constante = Constante_Vitesse(vitesse);
    if (!constante) {
        erreur = QStringLiteral("vitesse %1 non prise en charge").arg(vitesse);
        return {};
    }
    // No O_CREAT and no O_TRUNC: a wrong path is refused, never created or emptied.
    const int descripteur =
        ::open(QFile::encodeName(chemin).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (descripteur < 0) {
        erreur = QStringLiteral("impossible d'ouvrir %1 : %2").arg(Guillemets(chemin), Raison(errno));
        return {};
    }
    // An ordinary file opens just as well, so it is refused here, before any setting or byte
    // reaches it.
    if (!isatty(descripteur)) {
        ::close(descripteur);
        erreur = QStringLiteral("%1 n'est pas un port série").arg(Guillemets(chemin));
        return {};
    }
    if (!Configurer_Brut(descripteur, *constante)) {
        const int numero = errno;
        ::close(descripteur);
        erreur = QStringLiteral("impossible de régler %1 à %2 bit/s en 8N1 : %3")
                     .arg(Guillemets(chemin))
                     .arg(vitesse)
                     .arg(Raison(numero));
        return {};
    }
    // Drops what was queued in both directions before the speed was set.
    tcflush(descripteur, TCIOFLUSH);
    return std::unique_ptr<Ligne>(new Ligne(descripteur, chemin, false));
}

bool Ligne::Lecteur_Present()
{
    if (m_reseau == Reseau::Tcp)
        return Client_Present();
    if (!m_pseudo_terminal)
        return true;
    // A timeout of 0 only takes the current state. POLLHUP is reported without being asked for,
    // and on the master it means that nobody has the other end open.
    pollfd attente{m_descripteur, POLLIN, 0};
    if (poll(&attente, 1, 0) < 0)
        return false;
    return !(attente.revents & POLLHUP);
}

// Sends the whole burst, in several writes if needed. `arret` and `fin` are looked at only when
// the line is full. Any result other than Envoye may come after part of the burst has already
// gone.
Ligne::Envoi Ligne::Envoyer(QByteArrayView octets, int arret, Horloge::time_point fin)
{
    if (!Lecteur_Present())
        return Envoi::Sans_Lecteur;
    qsizetype envoyes = 0;
    auto progres = Horloge::now();
    while (envoyes < octets.size()) {
        const ssize_t n = Ecrire(octets.sliced(envoyes));
        if (n > 0) {
            envoyes += n;
            progres = Horloge::now();
            m_sature = false;
            continue;
        }
        // A write of 0 bytes sets no errno, so it is treated as an input/output error instead of
        // being tried again forever.
        int numero = n < 0 ? errno : EIO;
        if (numero == EINTR)
            continue;
        if (numero == EAGAIN) {
            if (m_sature)
                return Envoi::Sature; // still full since the last burst: no new wait
            // `continue` goes back to the write, while `break` only leaves the switch, so that the
            // tests below sort the error by kind of line. A hang-up becomes EIO, the same error a
            // write would give.
            switch (Attendre_Place(arret, fin, progres)) {
            case Attente::Place: continue;
            case Attente::Arret:
            case Attente::Fin: return Envoi::Interrompu;
            case Attente::Sans_Progres: m_sature = true; return Envoi::Sature;
            case Attente::Raccroche: numero = EIO; break;
            case Attente::Erreur: numero = errno; break;
            }
        }
        if (m_pseudo_terminal && numero == EIO)
            return Envoi::Sans_Lecteur; // the reader closed it during the burst
        if (m_reseau == Reseau::Tcp && (numero == EIO || numero == EPIPE || numero == ECONNRESET)) {
            Fermer_Client(); // the receiver went during the burst
            return Envoi::Sans_Lecteur;
        }
        // A datagram nobody listens for comes back as refused: lost, as on a wire.
        if (m_reseau == Reseau::Udp && numero == ECONNREFUSED)
            return Envoi::Sans_Lecteur;
        m_erreur =
            QStringLiteral("écriture impossible sur %1 : %2").arg(Guillemets(m_chemin), Raison(numero));
        return Envoi::Echec;
    }
    return Envoi::Envoye;
}

Ligne::Attente Ligne::Attendre_Place(int arret, Horloge::time_point fin, Horloge::time_point &progres) const
{
    // Short enough to follow a serial device's output queue as it goes down.
    constexpr milliseconds Tranche(200);
    int en_sortie = Octets_En_Sortie();
    for (;;) {
        const auto maintenant = Horloge::now();
        const auto limite = std::min(progres + Attente_Sans_Progres_Reglee(), fin);
        if (maintenant >= limite)
            return maintenant >= fin ? Attente::Fin : Attente::Sans_Progres;
        const auto delai = std::min(std::chrono::ceil<milliseconds>(limite - maintenant), Tranche);
        pollfd attente[2] = {{m_descripteur, POLLOUT, 0}, {arret, POLLIN, 0}};
        if (poll(attente, 2, int(delai.count())) < 0) {
            if (errno == EINTR)
                continue;
            return Attente::Erreur;
        }
        if (attente[1].revents & POLLIN)
            return Attente::Arret;
        if (attente[0].revents & (POLLHUP | POLLERR | POLLNVAL))
            return Attente::Raccroche;
        if (attente[0].revents & POLLOUT)
            return Attente::Place;
        if (const int reste = Octets_En_Sortie(); reste >= 0 && reste < en_sortie) {
            en_sortie = reste;
            progres = Horloge::now();
        }
    }
}

int Ligne::Octets_En_Sortie() const
{
    int octets = -1;
    if (!Est_Peripherique() || ioctl(m_descripteur, TIOCOUTQ, &octets) != 0)
        return -1;
    return octets;
}

void Ligne::Vider_Entree()
{
    if (m_descripteur < 0)
        return;
    char poubelle[512];
    ssize_t n;
    // Reads and discards until nothing is left. The descriptor must be non-blocking for this loop
    // to end.
    while ((n = ::read(m_descripteur, poubelle, sizeof poubelle)) > 0) {
    }
    // A receiver that closed its end reads as the end of the stream.
    if (n == 0 && m_reseau == Reseau::Tcp)
        Fermer_Client();
}

void Ligne::Attendre_Emission()
{
    // tcdrain blocks until the device has sent its queue; other kinds of line return at once.
    if (Est_Peripherique())
        tcdrain(m_descripteur);
}

Lien_Symbolique::Lien_Symbolique(QString chemin, QString cible)
    : m_chemin(std::move(chemin))
    , m_cible(std::move(cible))
{
}

Lien_Symbolique::~Lien_Symbolique()
{
    // Someone may have put another file there meanwhile: leave that one alone.
    const QByteArray chemin = QFile::encodeName(m_chemin);
    // A missing link, or a file that is not a link, reads as empty and so never equals the target.
    if (Lire_Lien(chemin) == m_cible)
        ::unlink(chemin.constData());
}

std::unique_ptr<Lien_Symbolique> Lien_Symbolique::Creer(const QString &chemin, const QString &cible,
                                                        QString &erreur)
{
    const QByteArray lien = QFile::encodeName(chemin);
    const QByteArray vers = QFile::encodeName(cible);
    struct stat etat
    {};
    // lstat looks at the link itself, so one whose terminal is gone is still found.
    if (lstat(lien.constData(), &etat) == 0) {
        if (!S_ISLNK(etat.st_mode)) {
            erreur = QStringLiteral("%1 existe déjà et n'est pas un lien symbolique : "
                                    "laissé intact, choisissez un autre chemin")
                         .arg(Guillemets(chemin));
            return {};
        }
        const std::optional<QString> ancienne = Lire_Lien(lien);
        if (!ancienne || !ancienne->startsWith(QLatin1String("/dev/pts/"))) {
            erreur = QStringLiteral("%1 est un lien vers %2, pas vers un pseudo-terminal : "
                                    "laissé intact, choisissez un autre chemin")
                         .arg(Guillemets(chemin), Guillemets(ancienne.value_or(QString())));
            return {};
        }
        // Left by an earlier run that could not clean up: replace it in one step.
        const QByteArray provisoire = lien + ".orvanne-robot-" + QByteArray::number(getpid());
        const bool cree = symlink(vers.constData(), provisoire.constData()) == 0;
        if (!cree || rename(provisoire.constData(), lien.constData()) != 0) {
            const int numero = errno;
            // Removed only if this call made it; when symlink failed, whatever has that name is
            // not ours.
            if (cree)
                ::unlink(provisoire.constData());
            erreur = QStringLiteral("impossible de remplacer le lien %1 : %2")
                         .arg(Guillemets(chemin), Raison(numero));
            return {};
        }
    } else if (errno != ENOENT || symlink(vers.constData(), lien.constData()) != 0) {
        erreur =
            QStringLiteral("impossible de créer le lien %1 : %2").arg(Guillemets(chemin), Raison(errno));
        return {};
    }
    return std::unique_ptr<Lien_Symbolique>(new Lien_Symbolique(chemin, cible));
}

} // namespace Robot

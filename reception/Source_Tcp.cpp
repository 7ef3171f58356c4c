#include "Source_Tcp.h"

#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// A robot switched off, or out of the Wi-Fi's reach, closes nothing: without probes
// a quiet connection to it would count as open for ever, and never be tried again.
// The probes carry no byte of data; the peer's system answers them, not the robot's
// program.
void Sonder_Le_Pair(QTcpSocket &socket)
{
    socket.setSocketOption(QAbstractSocket::KeepAliveOption, 1);
#ifdef Q_OS_LINUX
    const int descripteur = int(socket.socketDescriptor());
    for (const auto &[option, valeur] : {std::pair{TCP_KEEPIDLE, Source_Tcp::Sonde_Apres_S},
                                         std::pair{TCP_KEEPINTVL, Source_Tcp::Sonde_Intervalle_S},
                                         std::pair{TCP_KEEPCNT, Source_Tcp::Sondes_Sans_Reponse}})
        setsockopt(descripteur, IPPROTO_TCP, option, &valeur, sizeof valeur);
#endif
}

} // namespace

Source_Tcp::Source_Tcp(QObject *parent) : Source_Reseau(parent), m_delai(new QTimer(this))
{
    m_delai->setSingleShot(true);
    m_delai->setInterval(Delai_Connexion_Ms);
    connect(m_delai, &QTimer::timeout, this, [this] { Echouer(Hors_Delai()); });
}

void Source_Tcp::Regler_Delai_Connexion(int ms)
{
    m_delai->setInterval(std::max(1, ms));
}

Echec Source_Tcp::Hors_Delai() const
{
    return Cause_Erreur(QAbstractSocket::SocketTimeoutError, Adresse(), false, {}, m_delai->interval());
}

Source_Tcp::~Source_Tcp()
{
    Fermer();
}

void Source_Tcp::Tenter()
{
    Couper();
    // A socket for each attempt: nothing an earlier one still had to say can reach this one.
    m_socket = new QTcpSocket(this);
    connect(m_socket, &QTcpSocket::connected, this, [this] {
        m_delai->stop();
        Sonder_Le_Pair(*m_socket);
#ifdef Q_OS_LINUX
        // Qt closes its descriptor before it tells of the end: this one keeps the
        // connection's state readable until then, to tell a reset from a close.
        m_temoin = ::fcntl(int(m_socket->socketDescriptor()), F_DUPFD_CLOEXEC, 0);
#endif
        Reussir();
    });
    // Without a bound of its own, the socket would hold whatever the robot sends while the
    // bytes waiting are full.
    m_socket->setReadBufferSize(Tampon_Socket);
    connect(m_socket, &QTcpSocket::readyRead, this, &Source_Tcp::Prendre);
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError erreur) { Erreur(int(erreur)); });
    // A peer that closes cleanly says so with an error first; this catches any other way.
    connect(m_socket, &QTcpSocket::disconnected, this, [this] {
        if (Est_Ouvert())
            Perdre(Cause_Fin(QAbstractSocket::RemoteHostClosedError));
    });
    m_delai->start();
    m_socket->connectToHost(Adresse().hote, Adresse().port, QIODevice::ReadOnly);
}

void Source_Tcp::Couper()
{
    m_delai->stop();
    Lacher(std::exchange(m_socket, nullptr));
#ifdef Q_OS_LINUX
    if (m_temoin >= 0)
        ::close(std::exchange(m_temoin, -1));
#endif
}

void Source_Tcp::Prendre()
{
    if (!m_socket)
        return;
    const qint64 place = Place();
    if (place <= 0)
        return;
    // readAll, unlike a read the socket's buffer satisfies, lets the socket read on.
    Recevoir(m_socket->bytesAvailable() <= place ? m_socket->readAll() : m_socket->read(place));
}

void Source_Tcp::Place_Liberee()
{
    // Not now: the cycle is reading. What the socket holds is taken from the event loop.
    if (m_socket)
        QMetaObject::invokeMethod(this, &Source_Tcp::Prendre, Qt::QueuedConnection);
}

void Source_Tcp::Erreur(int erreur)
{
    if (!m_socket)
        return;
    // The last bytes the peer sent before it closed are the robot's too.
    Recevoir(m_socket->readAll());
    const auto code = QAbstractSocket::SocketError(erreur);
    if (Est_Ouvert())
        Perdre(Cause_Fin(code));
    else
        Echouer(Cause_Erreur(code, Adresse(), false, m_socket->errorString(), m_delai->interval()));
}

Echec Source_Tcp::Cause_Fin(QAbstractSocket::SocketError erreur) const
{
#ifdef Q_OS_LINUX
    // Qt says "closed" for a reset too; the system's state of the connection tells:
    // waiting for this end to close after the peer's, or closed at once by a reset.
    tcp_info info{};
    socklen_t taille = sizeof info;
    if (erreur == QAbstractSocket::RemoteHostClosedError && m_temoin >= 0
        && getsockopt(m_temoin, IPPROTO_TCP, TCP_INFO, &info, &taille) == 0 && info.tcpi_state == TCP_CLOSE)
        return Echec(Cause::Connexion_Reinitialisee, {Adresse().Hote_Port()});
#endif
    return Cause_Erreur(erreur, Adresse(), true, m_socket ? m_socket->errorString() : QString());
}

Echec Source_Tcp::Cause_Erreur(QAbstractSocket::SocketError erreur, const Adresse_Reseau::Adresse &adresse,
                               bool ouverte, const QString &systeme, int delai_ms)
{
    const QString ou = adresse.Hote_Port();
    switch (erreur) {
    case QAbstractSocket::ConnectionRefusedError: return Echec(Cause::Connexion_Refusee, {ou});
    case QAbstractSocket::HostNotFoundError: return Echec(Cause::Hote_Inconnu, {adresse.hote});
    case QAbstractSocket::NetworkError: return Echec(Cause::Reseau_Injoignable, {ou, systeme});
    case QAbstractSocket::RemoteHostClosedError: return Echec(Cause::Connexion_Fermee, {ou});
    case QAbstractSocket::SocketTimeoutError:
        // Once open, only the system's probes time out: the peer stopped answering them.
        // Seconds waited to connect are whole ones, rounded up, as the user reads them.
        return ouverte
                   ? Echec(Cause::Connexion_Sans_Reponse,
                           {ou, QString::number(Sonde_Apres_S + Sondes_Sans_Reponse * Sonde_Intervalle_S)})
                   : Echec(Cause::Connexion_Delai, {ou, QString::number((delai_ms + 999) / 1000)});
    default: return Echec(Cause::Reseau_Erreur, {ou, systeme});
    }
}

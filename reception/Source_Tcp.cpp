#include "Source_Tcp.h"

#include <QTcpSocket>
#include <QTimer>

#include <utility>

#ifdef Q_OS_LINUX
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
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
    connect(m_delai, &QTimer::timeout, this, [this] {
        Echouer(Echec(Cause::Connexion_Delai,
                      {Adresse().Hote_Port(), QString::number(Delai_Connexion_Ms / 1000)}));
    });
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
            Perdre(Echec(Cause::Connexion_Fermee, {Adresse().Hote_Port()}));
    });
    m_delai->start();
    m_socket->connectToHost(Adresse().hote, Adresse().port, QIODevice::ReadOnly);
}

void Source_Tcp::Couper()
{
    m_delai->stop();
    Lacher(std::exchange(m_socket, nullptr));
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
    const Echec echec = Cause_Erreur(erreur);
    if (Est_Ouvert())
        Perdre(echec);
    else
        Echouer(echec);
}

Echec Source_Tcp::Cause_Erreur(int erreur) const
{
    const QString ou = Adresse().Hote_Port();
    switch (QAbstractSocket::SocketError(erreur)) {
    case QAbstractSocket::ConnectionRefusedError: return Echec(Cause::Connexion_Refusee, {ou});
    case QAbstractSocket::HostNotFoundError: return Echec(Cause::Hote_Inconnu, {Adresse().hote});
    case QAbstractSocket::NetworkError:
        return Echec(Cause::Reseau_Injoignable, {ou, m_socket->errorString()});
    case QAbstractSocket::RemoteHostClosedError: return Echec(Cause::Connexion_Fermee, {ou});
    case QAbstractSocket::SocketTimeoutError:
        return Echec(Cause::Connexion_Delai, {ou, QString::number(Delai_Connexion_Ms / 1000)});
    default: return Echec(Cause::Reseau_Erreur, {ou, m_socket->errorString()});
    }
}

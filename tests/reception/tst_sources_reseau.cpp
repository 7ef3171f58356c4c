// The network sources on their own, against a robot on 127.0.0.1: what arrives is
// kept whole and in order, failures are told with their French cause and tried again
// after growing waits, a lost connection comes back by itself, and nothing is ever
// sent to the robot. The waits between attempts and an attempt's time-out are
// shortened here, in the same proportions, so that the doubling, the ceiling and the
// time-out all happen within a fraction of a second.
#include "Echec_Lisible.h"
#include "Robot_Reseau.h"
#include "Source_Tcp.h"
#include "Source_Udp.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <cerrno>
#include <type_traits>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <net/route.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#endif

namespace {

constexpr int Plafond_Ms = 20000; // generous: the machine is shared

// The waits of the tests: the first retry, the longest one, an attempt's time-out.
constexpr int Premiere_Ms = 40;
constexpr int Derniere_Ms = 320;
constexpr int Delai_Connexion_Ms = 400;

template <typename Source>
void Raccourcir(Source &source)
{
    source.Regler_Reprises(Premiere_Ms, Derniere_Ms);
    if constexpr (std::is_same_v<Source, Source_Tcp>)
        source.Regler_Delai_Connexion(Delai_Connexion_Ms);
}

// The wait before the next attempt, as it stands when each failure or loss is told:
// with waits this short, the next attempt may already be under way by the time a test
// looks.
struct Reprises
{
    explicit Reprises(Source_Reseau &source)
    {
        const auto noter = [this, &source] { attentes << source.Reprise_Programmee_Ms(); };
        QObject::connect(&source, &Source_Octets::Tentative_Echouee, &source, noter);
        QObject::connect(&source, &Source_Octets::Liaison_Perdue, &source, noter);
    }
    QList<int> attentes;
};

Adresse_Reseau::Adresse Lue(const QString &texte)
{
    return Adresse_Reseau::Lire(texte).value_or(Adresse_Reseau::Adresse{});
}

// Everything the source holds, read as the receive cycle reads it, until `attendus`
// bytes have come.
QByteArray Tout_Lire(Source_Octets &source, qsizetype attendus)
{
    QByteArray lus;
    QDeadlineTimer fin(Plafond_Ms);
    while (lus.size() < attendus && !fin.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        lus += source.Lire_Tout().octets;
    }
    return lus;
}

#ifdef Q_OS_LINUX
// This thread's network, for as long as the object lives, is a network of its own with
// only a loopback, up and carrying multicast, and a route for the multicast groups
// through it: a group can be joined and sent to without a datagram leaving the machine.
// Needs the right to make a network namespace (root, or CAP_SYS_ADMIN); Raison() says
// why not otherwise.
class Reseau_Isole
{
public:
    // Without `multidiffusion`, the namespace's loopback stays down and no route leads to
    // any group: a machine whose system cannot join one.
    explicit Reseau_Isole(bool multidiffusion = true)
    {
        m_ancien = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (m_ancien < 0 || ::unshare(CLONE_NEWNET) != 0) {
            m_raison = QStringLiteral("no network namespace of its own could be made (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
        m_isole = true;
        if (!multidiffusion)
            return;
        const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ifreq interface {
        };
        std::strncpy(interface.ifr_name, "lo", IFNAMSIZ - 1);
        rtentry route{};
        const auto adresse = [](sockaddr &ou, const char *texte) {
            auto &ipv4 = reinterpret_cast<sockaddr_in &>(ou);
            ipv4.sin_family = AF_INET;
            ::inet_pton(AF_INET, texte, &ipv4.sin_addr);
        };
        adresse(route.rt_dst, "224.0.0.0");
        adresse(route.rt_genmask, "240.0.0.0");
        route.rt_flags = RTF_UP;
        char lo[] = "lo";
        route.rt_dev = lo;
        const bool pret =
            s >= 0 && ::ioctl(s, SIOCGIFFLAGS, &interface) == 0
            && (interface.ifr_flags |= IFF_UP | IFF_MULTICAST, ::ioctl(s, SIOCSIFFLAGS, &interface) == 0)
            && ::ioctl(s, SIOCADDRT, &route) == 0;
        if (!pret)
            m_raison = QStringLiteral("the loopback of the namespace could not carry multicast (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno)));
        if (s >= 0)
            ::close(s);
    }
    ~Reseau_Isole()
    {
        if (m_isole)
            ::setns(m_ancien, CLONE_NEWNET);
        if (m_ancien >= 0)
            ::close(m_ancien);
    }
    Reseau_Isole(const Reseau_Isole &) = delete;
    Reseau_Isole &operator=(const Reseau_Isole &) = delete;

    QString Raison() const { return m_raison; }

private:
    int m_ancien = -1;
    bool m_isole = false;
    QString m_raison;
};
#endif

} // namespace

class Tst_Sources_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tcp_recoit_tout_dans_l_ordre_data();
    void tcp_recoit_tout_dans_l_ordre();
    void tcp_ne_renvoie_rien_et_attend_sans_minuterie();
    void tcp_echecs_data();
    void tcp_echecs();
    void tcp_reprises_de_plus_en_plus_espacees();
    void tcp_succes_remet_la_premiere_attente();
    void tcp_perte_puis_retour();
    void tcp_fermee_ne_reessaie_plus();
    void tcp_fin_de_connexion_data();
    void tcp_fin_de_connexion();
    void tcp_causes_des_erreurs_data();
    void tcp_causes_des_erreurs();
    void udp_datagrammes_dans_l_ordre();
    void udp_port_deja_pris();
    void udp_groupe_multicast();
    void udp_groupe_refuse_data();
    void udp_groupe_refuse();
    void udp_groupe_sans_route();
    void udp_ipv4_et_ipv6_data();
    void udp_ipv4_et_ipv6();
};

void Tst_Sources_Reseau::tcp_recoit_tout_dans_l_ordre_data()
{
    QTest::addColumn<QList<QByteArray>>("envois");

    QTest::newRow("one frame") << QList<QByteArray>{QByteArray::fromHex("FF000340")};
    QTest::newRow("a frame split across two sends")
        << QList<QByteArray>{QByteArray::fromHex("FF0003"), QByteArray::fromHex("40")};
    QTest::newRow("zero and FF bytes kept") << QList<QByteArray>{QByteArray::fromHex("00FF00FF0000")};
    QByteArray salve(1 << 20, Qt::Uninitialized);
    QRandomGenerator graine(20);
    for (char &c : salve)
        c = char(graine.bounded(256));
    QTest::newRow("a burst of one megabyte") << QList<QByteArray>{salve};
}

void Tst_Sources_Reseau::tcp_recoit_tout_dans_l_ordre()
{
    QFETCH(QList<QByteArray>, envois);
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Source_Tcp source;
    Raccourcir(source);
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    source.Ouvrir(Lue(robot.Adresse()));
    QVERIFY(source.Active());
    QVERIFY(ouverte.wait(Plafond_Ms));
    QVERIFY(source.Est_Ouvert());
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    QByteArray attendu;
    QByteArray lus;
    QSignalSpy arrivees(&source, &Source_Octets::Donnees_Arrivees);
    for (const QByteArray &envoi : envois) {
        QVERIFY(robot.Envoyer(envoi));
        attendu += envoi;
        lus += Tout_Lire(source, attendu.size() - lus.size());
    }
    QCOMPARE(lus.size(), attendu.size());
    QVERIFY(lus == attendu);
    QVERIFY(!arrivees.isEmpty());
    QCOMPARE(source.Octets_En_Attente(), qint64(0));
    QCOMPARE(robot.Octets_Recus(), qint64(0));
}

// A robot that accepts and never sends is a quiet robot, not a lost one: the source
// stays open, with no attempt and no timer pending, and the system probes the peer.
void Tst_Sources_Reseau::tcp_ne_renvoie_rien_et_attend_sans_minuterie()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Source_Tcp source;
    Raccourcir(source);
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    QSignalSpy perdue(&source, &Source_Octets::Liaison_Perdue);
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    source.Ouvrir(Lue(robot.Adresse()));
    QVERIFY(ouverte.wait(Plafond_Ms));
    // Past the attempt's time-out and the first retry: a timer left running would have
    // fired by then, and failed or dropped the connection.
    QVERIFY(!perdue.wait(Delai_Connexion_Ms + 2 * Premiere_Ms + 500));
    QVERIFY(echecs.isEmpty());
    QVERIFY(source.Est_Ouvert());
    QCOMPARE(source.Reprise_Programmee_Ms(), 0);
    const QList<QTimer *> minuteries = source.findChildren<QTimer *>();
    for (const QTimer *minuterie : minuteries)
        QVERIFY2(!minuterie->isActive(), qPrintable(minuterie->objectName()));
    QCOMPARE(robot.Connexions(), 1);
    QCOMPARE(robot.Octets_Recus(), qint64(0));
#ifdef Q_OS_LINUX
    // A peer that vanishes without a word is found out by the system's probes.
    const auto *socket = source.findChild<QTcpSocket *>();
    QVERIFY(socket);
    const auto option = [socket](int niveau, int nom) {
        int valeur = -1;
        socklen_t taille = sizeof valeur;
        getsockopt(int(socket->socketDescriptor()), niveau, nom, &valeur, &taille);
        return valeur;
    };
    QCOMPARE(option(SOL_SOCKET, SO_KEEPALIVE), 1);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPIDLE), Source_Tcp::Sonde_Apres_S);
    QCOMPARE(option(IPPROTO_TCP, TCP_KEEPCNT), Source_Tcp::Sondes_Sans_Reponse);
#endif
}

void Tst_Sources_Reseau::tcp_echecs_data()
{
    QTest::addColumn<QString>("adresse");     // %1: a port nobody listens on
    QTest::addColumn<QList<Cause>>("causes"); // any of these

    QTest::newRow("connection refused") << "tcp://127.0.0.1:%1" << QList<Cause>{Cause::Connexion_Refusee};
    // RFC 6761: no name under .invalid exists. A resolver that cannot say so in time is
    // bounded by the attempt's time-out.
    QTest::newRow("unknown host") << "tcp://robot.invalid:%1"
                                  << QList<Cause>{Cause::Hote_Inconnu, Cause::Connexion_Delai};
}

void Tst_Sources_Reseau::tcp_echecs()
{
    QFETCH(QString, adresse);
    QFETCH(QList<Cause>, causes);
    quint16 libre;
    {
        Robot_Tcp ferme; // a port that was free a moment ago, and is closed again
        QVERIFY(ferme.Ecoute());
        libre = ferme.Port();
    }
    Source_Tcp source;
    Raccourcir(source);
    const Reprises reprises(source);
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    QSignalSpy perdue(&source, &Source_Octets::Liaison_Perdue);
    source.Ouvrir(Lue(adresse.arg(libre)));
    QVERIFY(echecs.wait(Plafond_Ms));
    const Echec echec = echecs.first().first().value<Echec>();
    QVERIFY2(causes.contains(echec.cause), qPrintable(echec.Message()));
    QVERIFY(!echec.Message().isEmpty());
    QVERIFY(!source.Est_Ouvert());
    QVERIFY(source.Active());
    QCOMPARE(reprises.attentes.first(), Premiere_Ms);
    QVERIFY(perdue.isEmpty()); // never open, so never lost
}

// After each failure the wait doubles, up to its ceiling; nothing runs in between.
void Tst_Sources_Reseau::tcp_reprises_de_plus_en_plus_espacees()
{
    quint16 libre;
    {
        Robot_Tcp ferme;
        QVERIFY(ferme.Ecoute());
        libre = ferme.Port();
    }
    Source_Tcp source;
    Raccourcir(source);
    const Reprises reprises(source);
    source.Ouvrir(Lue(QStringLiteral("tcp://127.0.0.1:%1").arg(libre)));
    QTRY_VERIFY_WITH_TIMEOUT(reprises.attentes.size() >= 5, Plafond_Ms);
    QCOMPARE(reprises.attentes.mid(0, 5), (QList<int>{40, 80, 160, 320, 320}));
}

// A success puts the waits back at the first one: a connection that fails after
// several refusals is tried again after the shortest wait, not after the one the
// refusals had reached.
void Tst_Sources_Reseau::tcp_succes_remet_la_premiere_attente()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    robot.Arreter_Ecoute();
    Source_Tcp source;
    Raccourcir(source);
    const Reprises reprises(source);
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    QSignalSpy perdue(&source, &Source_Octets::Liaison_Perdue);
    source.Ouvrir(Lue(robot.Adresse()));
    // Refused until the waits have reached their ceiling.
    QTRY_VERIFY_WITH_TIMEOUT(reprises.attentes.size() >= 4, Plafond_Ms);
    QVERIFY(robot.Reprendre_Ecoute());
    QVERIFY(ouverte.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    QVERIFY2(reprises.attentes.last() == Derniere_Ms, "the refusals reached the longest wait");

    // Lost, then refused again: the waits start over from the first.
    const qsizetype avant = reprises.attentes.size();
    robot.Arreter_Ecoute();
    robot.Fermer_Client();
    QVERIFY(perdue.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(reprises.attentes.size() >= avant + 3, Plafond_Ms);
    QCOMPARE(reprises.attentes.mid(avant, 3), (QList<int>{40, 80, 160}));
}

// The robot closes: the loss is told once, with the bytes it sent last still readable;
// the source connects again by itself, from the first wait on, and goes on receiving.
void Tst_Sources_Reseau::tcp_perte_puis_retour()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Source_Tcp source;
    Raccourcir(source);
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    QSignalSpy perdue(&source, &Source_Octets::Liaison_Perdue);
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    source.Ouvrir(Lue(robot.Adresse()));
    QVERIFY(ouverte.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    // Sent just before the close, and not read by then.
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000577")));
    robot.Arreter_Ecoute();
    robot.Fermer_Client();
    QTRY_COMPARE_WITH_TIMEOUT(perdue.size(), 1, Plafond_Ms);
    QCOMPARE(perdue.first().first().value<Echec>(),
             Echec(Cause::Connexion_Fermee, {"127.0.0.1:" + QString::number(robot.Port())}));
    QVERIFY(!source.Est_Ouvert());
    QCOMPARE(source.Lire_Tout().octets, QByteArray::fromHex("FF000577"));

    // Refused while the robot is away: tried again, never told as another loss.
    QTRY_VERIFY_WITH_TIMEOUT(!echecs.isEmpty(), Plafond_Ms);
    QVERIFY(robot.Reprendre_Ecoute());
    QTRY_COMPARE_WITH_TIMEOUT(ouverte.size(), 2, Plafond_Ms);
    QCOMPARE(perdue.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000601")));
    QCOMPARE(Tout_Lire(source, 4), QByteArray::fromHex("FF000601"));
    QCOMPARE(robot.Octets_Recus(), qint64(0));
}

void Tst_Sources_Reseau::tcp_fermee_ne_reessaie_plus()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    robot.Arreter_Ecoute();
    Source_Tcp source;
    Raccourcir(source);
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    source.Ouvrir(Lue(robot.Adresse()));
    QVERIFY(echecs.wait(Plafond_Ms));
    source.Fermer();
    QVERIFY(!source.Active());
    QCOMPARE(source.Reprise_Programmee_Ms(), 0);
    QVERIFY(robot.Reprendre_Ecoute());
    // A retry left running would connect now that the robot listens, well within this.
    QVERIFY(!ouverte.wait(10 * Premiere_Ms + 500));
    QVERIFY(echecs.size() == 1);
    QCOMPARE(robot.Connexions(), 0);
}

void Tst_Sources_Reseau::tcp_fin_de_connexion_data()
{
    QTest::addColumn<bool>("reinitialisee"); // the robot resets the connection instead of closing it
    QTest::addColumn<Cause>("cause");

    QTest::newRow("closed by the robot") << false << Cause::Connexion_Fermee;
#ifdef Q_OS_LINUX
    QTest::newRow("reset by the robot") << true << Cause::Connexion_Reinitialisee;
#endif
}

// How an open connection ended is what the loss says. The robot's end is a plain socket,
// so that it can reset the connection (a close with a zero linger).
void Tst_Sources_Reseau::tcp_fin_de_connexion()
{
#ifdef Q_OS_LINUX
    QFETCH(bool, reinitialisee);
    QFETCH(Cause, cause);
    const int ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in adresse{};
    adresse.sin_family = AF_INET;
    adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t longueur = sizeof adresse;
    QVERIFY(ecoute >= 0 && ::bind(ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0);
    QVERIFY(::listen(ecoute, 1) == 0);
    QVERIFY(::getsockname(ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) == 0);
    const auto fermer_ecoute = qScopeGuard([ecoute] { ::close(ecoute); });
    const QString ou = QStringLiteral("127.0.0.1:%1").arg(ntohs(adresse.sin_port));

    Source_Tcp source;
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    QSignalSpy perdue(&source, &Source_Octets::Liaison_Perdue);
    source.Ouvrir(Lue(QStringLiteral("tcp://") + ou));
    QVERIFY(ouverte.wait(Plafond_Ms));
    const int client = ::accept4(ecoute, nullptr, nullptr, SOCK_CLOEXEC); // connected: waiting in the queue
    QVERIFY(client >= 0);
    QVERIFY(::send(client, "\xFF\x00\x03\x40", 4, MSG_NOSIGNAL) == 4);
    QCOMPARE(Tout_Lire(source, 4), QByteArray::fromHex("FF000340"));
    if (reinitialisee) {
        const linger net{1, 0};
        QVERIFY(::setsockopt(client, SOL_SOCKET, SO_LINGER, &net, sizeof net) == 0);
    }
    ::close(client);
    QTRY_COMPARE_WITH_TIMEOUT(perdue.size(), 1, Plafond_Ms);
    QCOMPARE(perdue.first().first().value<Echec>(), Echec(cause, {ou}));
    QVERIFY(source.Reprend());
#else
    QSKIP("the robot's end uses POSIX sockets");
#endif
}

void Tst_Sources_Reseau::tcp_causes_des_erreurs_data()
{
    QTest::addColumn<QAbstractSocket::SocketError>("erreur");
    QTest::addColumn<bool>("ouverte");
    QTest::addColumn<Echec>("echec");

    const QString ou = QStringLiteral("robot.local:2000");
    QTest::newRow("refused while connecting")
        << QAbstractSocket::ConnectionRefusedError << false << Echec(Cause::Connexion_Refusee, {ou});
    QTest::newRow("no answer while connecting")
        << QAbstractSocket::SocketTimeoutError << false << Echec(Cause::Connexion_Delai, {ou, "5"});
    // Once open, only the system's probes time out: 10 s of silence, then 3 probes 5 s apart.
    QTest::newRow("probes unanswered on an open connection")
        << QAbstractSocket::SocketTimeoutError << true << Echec(Cause::Connexion_Sans_Reponse, {ou, "25"});
    QTest::newRow("closed by the peer")
        << QAbstractSocket::RemoteHostClosedError << true << Echec(Cause::Connexion_Fermee, {ou});
    QTest::newRow("no route") << QAbstractSocket::NetworkError << true
                              << Echec(Cause::Reseau_Injoignable, {ou, "Network unreachable"});
    QTest::newRow("anything else") << QAbstractSocket::UnknownSocketError << true
                                   << Echec(Cause::Reseau_Erreur, {ou, "Network unreachable"});
}

void Tst_Sources_Reseau::tcp_causes_des_erreurs()
{
    QFETCH(QAbstractSocket::SocketError, erreur);
    QFETCH(bool, ouverte);
    QFETCH(Echec, echec);
    QCOMPARE(Source_Tcp::Cause_Erreur(erreur, Lue(QStringLiteral("tcp://robot.local:2000")), ouverte,
                                      QStringLiteral("Network unreachable")),
             echec);
}

void Tst_Sources_Reseau::udp_datagrammes_dans_l_ordre()
{
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Source_Udp source;
    QSignalSpy ouverte(&source, &Source_Reseau::Ouverte);
    source.Ouvrir(Lue(QStringLiteral("udp://127.0.0.1:%1").arg(port)));
    // Listening begins at once.
    QCOMPARE(ouverte.size(), 1);
    QVERIFY(source.Est_Ouvert());

    Robot_Udp robot;
    QByteArray attendu;
    for (int i = 0; i < 50; ++i) {
        const QByteArray datagramme = QByteArray::fromHex("FF00") + char(i % 7) + char(i);
        QVERIFY(robot.Envoyer(port, datagramme));
        attendu += datagramme;
    }
    QCOMPARE(Tout_Lire(source, attendu.size()), attendu);
}

void Tst_Sources_Reseau::udp_port_deja_pris()
{
    const quint16 port = Robot_Udp::Port_Libre();
    Source_Udp premiere;
    premiere.Ouvrir(Lue(QStringLiteral("udp://127.0.0.1:%1").arg(port)));
    QVERIFY(premiere.Est_Ouvert());

    Source_Udp seconde;
    Raccourcir(seconde);
    QSignalSpy echecs(&seconde, &Source_Reseau::Tentative_Echouee);
    seconde.Ouvrir(Lue(QStringLiteral("udp://127.0.0.1:%1").arg(port)));
    QCOMPARE(echecs.size(), 1);
    QCOMPARE(echecs.first().first().value<Echec>().cause, Cause::Ecoute_Udp_Impossible);
    QVERIFY(!seconde.Est_Ouvert());

    // Once the port is free, the second takes it by itself.
    QSignalSpy ouverte(&seconde, &Source_Reseau::Ouverte);
    premiere.Fermer();
    QVERIFY(ouverte.wait(Plafond_Ms));
    QVERIFY(seconde.Est_Ouvert());
}

// A source given a multicast group joins it: what is sent to the group reaches it. On a
// network of the test's own, so that nothing leaves the machine.
void Tst_Sources_Reseau::udp_groupe_multicast()
{
#ifdef Q_OS_LINUX
    const Reseau_Isole reseau;
    if (!reseau.Raison().isEmpty())
        QSKIP(qPrintable(QStringLiteral("multicast not tried: ") + reseau.Raison()));
    const QHostAddress groupe(QStringLiteral("239.255.42.99"));
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Source_Udp source;
    Raccourcir(source);
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    source.Ouvrir(Lue(QStringLiteral("udp://%1:%2").arg(groupe.toString()).arg(port)));
    QVERIFY2(source.Est_Ouvert(),
             echecs.isEmpty() ? "" : qPrintable(echecs.first().first().value<Echec>().Message()));

    QUdpSocket envoi;
    QByteArray attendu;
    for (int i = 0; i < 5; ++i) {
        const QByteArray datagramme = QByteArray::fromHex("FF00") + char(i) + char(0x10 * i);
        QCOMPARE(envoi.writeDatagram(datagramme, groupe, port), qint64(datagramme.size()));
        attendu += datagramme;
    }
    QCOMPARE(Tout_Lire(source, attendu.size()), attendu);
    source.Fermer();
#else
    QSKIP("multicast is tried on a network namespace of its own, which only Linux gives");
#endif
}

void Tst_Sources_Reseau::udp_groupe_refuse_data()
{
    QTest::addColumn<int>("erreur"); // the system's error number
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("dit");

    QTest::newRow("no interface leads to the group (no multicast route)")
        << ENODEV << Cause::Multidiffusion_Sans_Interface << "aucune interface réseau de cette machine";
    QTest::newRow("the interface's address is gone") << EADDRNOTAVAIL << Cause::Multidiffusion_Sans_Interface
                                                     << "aucune interface réseau de cette machine";
    QTest::newRow("too many groups joined")
        << ENOBUFS << Cause::Multidiffusion_Trop_De_Groupes << "autant de groupes que le système le permet";
    QTest::newRow("anything else") << EPERM << Cause::Multidiffusion_Non_Prise_En_Charge
                                   << "le système ne permet pas de rejoindre ce groupe";
}

// What the user reads of a group the system would not join: a French reason, never
// Qt's "unknown error".
void Tst_Sources_Reseau::udp_groupe_refuse()
{
    QFETCH(int, erreur);
    QFETCH(Cause, cause);
    QFETCH(QString, dit);
    QCOMPARE(Source_Udp::Cause_Adhesion(erreur), cause);
    const QString message =
        Echec(Cause::Multidiffusion_Refusee, {"239.1.2.3", "5000", Echec(cause).Message()}).Message();
    QVERIFY2(message.startsWith("le groupe de multidiffusion 239.1.2.3 n'a pas pu être rejoint sur le port "
                                "5000 : ")
                 && message.contains(dit) && !message.contains("inconnu"),
             qPrintable(message));
}

// On a machine with no multicast route (a build chroot without network; here a network of
// the test's own, its loopback down), joining fails: the failure is said with the
// system's reason, in French.
void Tst_Sources_Reseau::udp_groupe_sans_route()
{
#ifdef Q_OS_LINUX
    const Reseau_Isole reseau(false);
    if (!reseau.Raison().isEmpty())
        QSKIP(qPrintable(QStringLiteral("not tried: ") + reseau.Raison()));
    Source_Udp source;
    QSignalSpy echecs(&source, &Source_Reseau::Tentative_Echouee);
    source.Ouvrir(Lue(QStringLiteral("udp://239.255.43.21:4210")));
    QVERIFY(!source.Est_Ouvert());
    QCOMPARE(echecs.size(), 1);
    const Echec echec = echecs.first().first().value<Echec>();
    QCOMPARE(echec, Echec(Cause::Multidiffusion_Refusee,
                          {"239.255.43.21", "4210", Echec(Cause::Multidiffusion_Sans_Interface).Message()}));
    QVERIFY2(!echec.Message().contains("inconnu"), qPrintable(echec.Message()));
    source.Fermer();
#else
    QSKIP("a machine without multicast is made of a network namespace, which only Linux gives");
#endif
}

void Tst_Sources_Reseau::udp_ipv4_et_ipv6_data()
{
    QTest::addColumn<QString>("ecoute"); // %1: the port
    QTest::addColumn<bool>("ipv4");      // a datagram to 127.0.0.1 arrives
    QTest::addColumn<bool>("ipv6");      // a datagram to ::1 arrives

    QTest::newRow("every address") << "udp://:%1" << true << true;
    QTest::newRow("every address, written the IPv6 way") << "udp://[::]:%1" << true << true;
    QTest::newRow("every IPv4 address") << "udp://0.0.0.0:%1" << true << false;
    QTest::newRow("the IPv6 loopback alone") << "udp://[::1]:%1" << false << true;
}

// Each datagram is sent from its own family's loopback; one that should not arrive is
// followed by one that should, so that its absence is seen once the second is in.
void Tst_Sources_Reseau::udp_ipv4_et_ipv6()
{
    QFETCH(QString, ecoute);
    QFETCH(bool, ipv4);
    QFETCH(bool, ipv6);
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Source_Udp source;
    source.Ouvrir(Lue(ecoute.arg(port)));
    QVERIFY2(source.Est_Ouvert(), qPrintable(ecoute));
    QUdpSocket envoi;
    const QByteArray v4 = QByteArray::fromHex("FF000104"), v6 = QByteArray::fromHex("FF000206");
    QCOMPARE(envoi.writeDatagram(v4, QHostAddress::LocalHost, port), qint64(4));
    QCOMPARE(envoi.writeDatagram(v6, QHostAddress::LocalHostIPv6, port), qint64(4));
    if (!ipv6)
        QCOMPARE(envoi.writeDatagram(v4, QHostAddress::LocalHost, port), qint64(4));
    const QByteArray attendu = ipv4 && ipv6 ? v4 + v6 : ipv4 ? v4 + v4 : v6;
    QCOMPARE(Tout_Lire(source, attendu.size()), attendu);
    QTest::qWait(0);
    QCOMPARE(source.Lire_Tout().octets, QByteArray());
}

QTEST_GUILESS_MAIN(Tst_Sources_Reseau)
#include "tst_sources_reseau.moc"

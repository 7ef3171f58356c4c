// A robot on the network that sends faster than the receiver reads, on 127.0.0.1: a TCP
// robot flooding the connection is held back by TCP itself (the bytes waiting stay under
// their bound, the socket's own buffer too, the process's memory with them) and every
// byte it sent arrives, whole and in order, once it stops; a UDP robot cannot be held
// back, so what does not fit is dropped whole, counted, and said in the journal.
#include "Garde_Test.h"
#include "Limite_Memoire.h"
#include "Robot_Reseau.h"
#include "Session_Reception.h"
#include "Source_Tcp.h"
#include "Source_Udp.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int Plafond_Ms = 40000; // generous: the machine is shared

// The byte at `position` of the flood: no short period, so a lost or repeated stretch
// shows.
char Octet_Flot(qint64 position)
{
    return char((quint32(position) * 2654435761u) >> 24);
}

// The process's resident memory, in kB, from /proc/self/status (`champ`: VmRSS, VmHWM).
qint64 Memoire_Ko(const char *champ)
{
    QFile etat(QStringLiteral("/proc/self/status"));
    if (!etat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray debut = QByteArray(champ) + ':';
    for (QByteArray ligne = etat.readLine(); !ligne.isEmpty(); ligne = etat.readLine()) {
        if (ligne.startsWith(debut))
            return ligne.mid(debut.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// A TCP robot in a thread of its own that sends the flood as fast as the connection
// takes it, for `duree`, then closes; it never waits on the receiver's event loop.
class Robot_Deborde
{
public:
    Robot_Deborde()
    {
        m_ecoute = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in adresse{};
        adresse.sin_family = AF_INET;
        adresse.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t longueur = sizeof adresse;
        if (m_ecoute >= 0 && ::bind(m_ecoute, reinterpret_cast<sockaddr *>(&adresse), sizeof adresse) == 0
            && ::listen(m_ecoute, 1) == 0
            && ::getsockname(m_ecoute, reinterpret_cast<sockaddr *>(&adresse), &longueur) == 0)
            m_port = ntohs(adresse.sin_port);
    }
    ~Robot_Deborde()
    {
        m_arret = true;
        if (m_fil.joinable())
            m_fil.join();
        if (m_ecoute >= 0)
            ::close(m_ecoute);
    }
    Robot_Deborde(const Robot_Deborde &) = delete;
    Robot_Deborde &operator=(const Robot_Deborde &) = delete;

    quint16 Port() const { return m_port; }
    void Lancer(std::chrono::milliseconds duree)
    {
        m_fil = std::thread([this, duree] { Servir(duree); });
    }
    bool Fini() const { return m_fini; }
    qint64 Envoyes() const { return m_envoyes; }

private:
    void Servir(std::chrono::milliseconds duree)
    {
        pollfd attente{m_ecoute, POLLIN, 0};
        while (!m_arret && ::poll(&attente, 1, 50) == 0) {
        }
        const int client = m_arret ? -1 : ::accept4(m_ecoute, nullptr, nullptr, SOCK_CLOEXEC);
        const auto fin = std::chrono::steady_clock::now() + duree;
        QByteArray morceau(64 * 1024, Qt::Uninitialized);
        qint64 envoyes = 0;
        while (client >= 0 && !m_arret && std::chrono::steady_clock::now() < fin) {
            for (qsizetype i = 0; i < morceau.size(); ++i)
                morceau[i] = Octet_Flot(envoyes + i);
            // Whatever the connection takes, as soon as it takes it: the clock is read
            // between sends, never while the window is closed for longer than 50 ms.
            qsizetype faits = 0;
            while (faits < morceau.size() && !m_arret && std::chrono::steady_clock::now() < fin) {
                pollfd sortie{client, POLLOUT, 0};
                if (::poll(&sortie, 1, 50) <= 0)
                    continue;
                const ssize_t n = ::send(client, morceau.constData() + faits, size_t(morceau.size() - faits),
                                         MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0)
                    faits += n;
                else if (errno != EAGAIN && errno != EWOULDBLOCK)
                    m_arret = true;
            }
            envoyes += faits;
            m_envoyes = envoyes;
        }
        if (client >= 0)
            ::close(client); // what the system still holds goes out, then the end
        m_fini = true;
    }

    int m_ecoute = -1;
    quint16 m_port = 0;
    std::thread m_fil;
    std::atomic<bool> m_arret{false};
    std::atomic<bool> m_fini{false};
    std::atomic<qint64> m_envoyes{0};
};

} // namespace

class Tst_Flots_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
        QVERIFY(m_dossier.isValid());
    }
    void cleanup() { Stockage_Temporaire::Oublier_Port(1); }

    void tcp_flot_borne_sans_perte();
    void udp_datagrammes_sans_place_perdus_et_comptes();
    void udp_pertes_dites_au_journal();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    QTemporaryDir m_dossier;
    Garde_Test m_garde{std::chrono::seconds(50)};
};

// Seconds of a flood through the real receive cycle: no read ever takes more than the
// bound (plus what the socket held), the socket never holds more than its own bound, the
// process's memory stays flat, and once the robot stops every byte it sent has arrived.
void Tst_Flots_Reseau::tcp_flot_borne_sans_perte()
{
    Robot_Deborde robot;
    QVERIFY(robot.Port() != 0);
    Stockage_Temporaire::Associer_Port(1, QStringLiteral("tcp://127.0.0.1:%1").arg(robot.Port()));
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    qint64 recus = 0;
    qint64 plus_grande_lecture = 0;
    qint64 plus_grand_tampon = 0;
    qint64 premier_ecart = -1; // where the bytes first differ from the flood
    QObject contexte;
    connect(&session, &Session_Reception::Lu, &contexte, [&](const Lecture &lecture) {
        const QByteArray &octets = lecture.octets.octets;
        for (qsizetype i = 0; i < octets.size() && premier_ecart < 0; ++i) {
            if (octets[i] != Octet_Flot(recus + i))
                premier_ecart = recus + i;
        }
        recus += octets.size();
        plus_grande_lecture = std::max(plus_grande_lecture, qint64(octets.size()));
        if (const auto *socket = session.Source()->findChild<QTcpSocket *>())
            plus_grand_tampon = std::max(plus_grand_tampon, socket->bytesAvailable());
    });
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::En_Connexion);
    QVERIFY(connectee.wait(Plafond_Ms));
    // The peak from here on: what the flood costs, not what came before.
    QFile remise(QStringLiteral("/proc/self/clear_refs"));
    const bool pic_remis = remise.open(QIODevice::WriteOnly) && remise.write("5") == 1;
    remise.close();
    const qint64 avant_ko = Memoire_Ko("VmRSS");

    robot.Lancer(std::chrono::milliseconds(2500));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Fini() && recus == robot.Envoyes(), Plafond_Ms);
    qInfo("%lld bytes sent and received, largest read %lld bytes", qlonglong(recus),
          qlonglong(plus_grande_lecture));
    QVERIFY(robot.Envoyes() > Source_Reseau::Attente_Maximale); // more than the bound was sent
    QCOMPARE(premier_ecart, qint64(-1));
    QVERIFY2(plus_grande_lecture <= Source_Reseau::Attente_Maximale + Source_Tcp::Tampon_Socket,
             qPrintable(QString::number(plus_grande_lecture)));
    QVERIFY2(plus_grand_tampon <= Source_Tcp::Tampon_Socket, qPrintable(QString::number(plus_grand_tampon)));
#ifndef ORVANNE_ADRESSES_SURVEILLEES
    // A read holds its bytes and their dump (six bytes a byte): some 30 MB at the bound.
    // AddressSanitizer keeps freed memory aside for a while: not measured under it.
    const qint64 pic_ko = Memoire_Ko("VmHWM");
    qInfo("peak resident memory %lld kB above the start", qlonglong(pic_ko - avant_ko));
    if (pic_remis && avant_ko > 0 && pic_ko > 0)
        QVERIFY2(pic_ko - avant_ko < 160 * 1024,
                 qPrintable(QStringLiteral("%1 kB more").arg(pic_ko - avant_ko)));
#else
    Q_UNUSED(pic_remis);
    Q_UNUSED(avant_ko);
#endif
}

// Datagrams of 60,000 bytes, one at a time, none read: those the bound has room for are
// kept whole, the others dropped whole and counted; once read, room is free again.
void Tst_Flots_Reseau::udp_datagrammes_sans_place_perdus_et_comptes()
{
    constexpr qint64 Taille = 60000;
    constexpr qint64 Gardes = Source_Reseau::Attente_Maximale / Taille;
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Source_Udp source;
    source.Ouvrir(Adresse_Reseau::Lire(QStringLiteral("udp://127.0.0.1:%1").arg(port)).value());
    QVERIFY(source.Est_Ouvert());
    Robot_Udp robot;
    Pertes_Attente pertes;
    const auto envoyer = [&](int numero) {
        const qint64 avant = source.Octets_En_Attente() + pertes.octets;
        if (!robot.Envoyer(port, QByteArray(Taille, char(numero))))
            return false;
        return QTest::qWaitFor(
            [&] {
                pertes += source.Prendre_Pertes();
                return source.Octets_En_Attente() + pertes.octets == avant + Taille;
            },
            Plafond_Ms);
    };
    for (int i = 0; i < Gardes + 3; ++i)
        QVERIFY2(envoyer(i), qPrintable(QString::number(i)));
    QCOMPARE(source.Octets_En_Attente(), Gardes * Taille);
    QCOMPARE(pertes.octets, 3 * Taille);
    QCOMPARE(pertes.datagrammes, qint64(3));
    QVERIFY(source.Prendre_Pertes().isEmpty()); // told once

    const QByteArray lus = source.Lire_Tout().octets;
    QCOMPARE(lus.size(), Gardes * Taille);
    QCOMPARE(lus.back(), char(Gardes - 1)); // the first ones were kept, in order
    pertes = {};
    QVERIFY(envoyer(99));
    QVERIFY(pertes.isEmpty());
    QCOMPARE(source.Lire_Tout().octets, QByteArray(Taille, char(99)));
}

// A UDP robot flooding the receive cycle: the read after the drops says what was lost,
// and so does the journal, just before that read's block.
void Tst_Flots_Reseau::udp_pertes_dites_au_journal()
{
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Stockage_Temporaire::Associer_Port(1, QStringLiteral("udp://127.0.0.1:%1").arg(port));
    Session_Reception session;
    const QString journal = m_dossier.filePath(QStringLiteral("journal_udp.txt"));
    QVERIFY(!session.Demarrer_Journal(journal));
    Pertes_Attente pertes;
    qint64 plus_grande_lecture = 0;
    QObject contexte;
    connect(&session, &Session_Reception::Lu, &contexte, [&](const Lecture &lecture) {
        pertes += lecture.pertes;
        plus_grande_lecture = std::max(plus_grande_lecture, qint64(lecture.octets.size()));
    });
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);

    // Sent from a thread of its own, as fast as it goes, until the receiver has dropped some.
    std::atomic<bool> arret{false};
    std::thread robot([port, &arret] {
        const int envoi = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in vers{};
        vers.sin_family = AF_INET;
        vers.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        vers.sin_port = htons(port);
        const QByteArray datagramme(60000, '\x5A');
        while (envoi >= 0 && !arret)
            ::sendto(envoi, datagramme.constData(), size_t(datagramme.size()), 0,
                     reinterpret_cast<const sockaddr *>(&vers), sizeof vers);
        if (envoi >= 0)
            ::close(envoi);
    });
    const bool perdus = QTest::qWaitFor([&pertes] { return !pertes.isEmpty(); }, Plafond_Ms);
    arret = true;
    robot.join();
    QVERIFY(perdus);
    QVERIFY(pertes.octets == 60000 * pertes.datagrammes);
    QVERIFY(plus_grande_lecture <= Source_Reseau::Attente_Maximale);
    session.Arreter();
    session.Arreter_Journal();

    QFile fichier(journal);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(fichier.readAll());
    const QString remarque = QStringLiteral(" octets perdus en ");
    const qsizetype ou = texte.indexOf(remarque);
    QVERIFY2(ou > 0, qPrintable(texte.left(2000)));
    QVERIFY2(
        texte.mid(ou).contains(QStringLiteral(" datagrammes avant cette lecture : les octets en attente "
                                              "de lecture avaient atteint leur limite\n")),
        qPrintable(texte.mid(ou, 300)));
}

QTEST_GUILESS_MAIN(Tst_Flots_Reseau)
#include "tst_flots_reseau.moc"

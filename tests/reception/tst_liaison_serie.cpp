// The serial link against a real line: a pseudo-terminal plays the robot's end,
// the settings store lives in a temporary folder.
#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the real user id someone else while keeping the effective one, so that
// access() refuses a root-only device even when the tests run as root.
class Utilisateur_Reel_Sans_Droits
{
public:
    Utilisateur_Reel_Sans_Droits() : m_ancien(::getuid()) { m_actif = ::setresuid(65534, -1, -1) == 0; }
    ~Utilisateur_Reel_Sans_Droits()
    {
        // The tests after this one would run as someone else: stop rather than mislead.
        if (m_actif && ::setresuid(m_ancien, -1, -1) != 0)
            qFatal("impossible de rendre l'utilisateur réel %u", unsigned(m_ancien));
    }
    bool actif() const { return m_actif; }

private:
    uid_t m_ancien;
    bool m_actif;
};

constexpr int Flux_Aucun = 0;

} // namespace

class Tst_Liaison_Serie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void correspondance_par_defaut();
    void cle_en_minuscules_associe_le_port();
    void presence_du_peripherique();

    void ouverture_jette_ce_qui_attendait();
    void reentree_jette_ce_qui_est_arrive_entre_temps();
    void octets_nuls_et_ff_intacts();
    void lecture_sans_rien_en_attente();
    void fermer_un_port_ferme_ne_fait_rien();

    void peripherique_absent();
    void chemin_stocke_inutilisable_data();
    void chemin_stocke_inutilisable();
    void peripherique_deja_utilise_data();
    void peripherique_deja_utilise();
    void acces_refuse();
    void debranchement_signale_une_fois();

private:
    bool Ouvrir(const QString &settings = QStringLiteral("4800,N,8,1"), int flux = Flux_Aucun);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<Liaison_Serie> m_liaison;
};

void Tst_Liaison_Serie::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->estPret());
}

void Tst_Liaison_Serie::init()
{
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->estOuvert());
    for (int port = 1; port <= 4; ++port)
        Stockage_Temporaire::oublierPort(port);
    Stockage_Temporaire::associerPort(1, m_pty->cheminEsclave());
    m_liaison = std::make_unique<Liaison_Serie>();
}

void Tst_Liaison_Serie::cleanup()
{
    m_liaison.reset();
    m_pty.reset();
}

bool Tst_Liaison_Serie::Ouvrir(const QString &settings, int flux)
{
    return m_liaison->Ouvrir_Liaison(1, settings, flux);
}

void Tst_Liaison_Serie::correspondance_par_defaut()
{
    Stockage_Temporaire::oublierPort(1);
    const QList<Ports_Series::Correspondance> toutes = Ports_Series::Toutes();
    QCOMPARE(toutes.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const auto &c = toutes[i];
        QCOMPARE(c.port, i + 1);
        QCOMPARE(c.chemin, QStringLiteral("/dev/ttyS%1").arg(i));
        QVERIFY(!c.configure);
        QVERIFY(c.valide);
        QCOMPARE(c.present, QFileInfo::exists(c.chemin));
    }
}

void Tst_Liaison_Serie::cle_en_minuscules_associe_le_port()
{
    Stockage_Temporaire::oublierPort(1);
    {
        const auto store = Stockage::Ouvrir_Stockage();
        store->setValue(QStringLiteral("Ports/com1"), m_pty->cheminEsclave());
    }
    const auto c = Ports_Series::Peripherique(1);
    QCOMPARE(c.chemin, m_pty->cheminEsclave());
    QVERIFY(c.configure);
    QVERIFY(c.present);
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(m_liaison->Peripherique(), m_pty->cheminEsclave());
    // The other ports keep their built-in devices.
    QCOMPARE(Ports_Series::Peripherique(2).chemin, QStringLiteral("/dev/ttyS1"));
}

void Tst_Liaison_Serie::presence_du_peripherique()
{
    Stockage_Temporaire::associerPort(2, QStringLiteral("/dev/orvanne-absent"));
    const auto absent = Ports_Series::Peripherique(2);
    QCOMPARE(absent.chemin, QStringLiteral("/dev/orvanne-absent"));
    QVERIFY(absent.configure);
    QVERIFY(!absent.present);
    QVERIFY(Ports_Series::Peripherique(1).present);
    const QStringList presents = Ports_Series::Peripheriques_Presents();
    QVERIFY(!presents.contains(QStringLiteral("/dev/orvanne-absent")));
}

void Tst_Liaison_Serie::ouverture_jette_ce_qui_attendait()
{
    QVERIFY(m_pty->ecrire(QByteArrayView("\xFF\x00\x03\x40", 4)));
    QTRY_COMPARE(m_pty->octetsEnAttenteEsclave(), 4);
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QVERIFY(m_liaison->Est_Ouvert());
    QCOMPARE(m_liaison->Message_Erreur(), QString());
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_pty->octetsEnAttenteEsclave(), 0);

    QVERIFY(m_pty->ecrire("\x41\x42"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(2));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("\x41\x42"));
    // The program never answers the robot.
    QCOMPARE(m_pty->lire(0), QByteArray());
}

void Tst_Liaison_Serie::reentree_jette_ce_qui_est_arrive_entre_temps()
{
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QVERIFY(m_pty->ecrire("avant"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(5));

    // Entering reception again: close, bytes arrive while closed, open.
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QVERIFY(m_pty->ecrire("entre"));
    QTRY_COMPARE(m_pty->octetsEnAttenteEsclave(), 5);
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());

    QVERIFY(m_pty->ecrire("apres"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(5));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("apres"));
}

void Tst_Liaison_Serie::octets_nuls_et_ff_intacts()
{
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QSignalSpy arrivees(m_liaison.get(), &Liaison_Serie::Donnees_Arrivees);
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(char(b));
    const QByteArray envoi = QByteArray("\x00\xFF\x00", 3) + tous + QByteArray("\xFF\xFF", 2);
    QVERIFY(m_pty->ecrire(envoi));
    QVERIFY(arrivees.wait(5000));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(envoi.size()));
    const QByteArray lus = m_liaison->Lire_Tout();
    QCOMPARE(lus.size(), envoi.size());
    QCOMPARE(lus, envoi);
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
}

void Tst_Liaison_Serie::lecture_sans_rien_en_attente()
{
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray()); // closed
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QVERIFY(m_liaison->Est_Ouvert());
    // A later byte is still delivered whole.
    QVERIFY(m_pty->ecrire("\x07"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("\x07"));
}

void Tst_Liaison_Serie::fermer_un_port_ferme_ne_fait_rien()
{
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    m_liaison->Fermer_Liaison();
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(perdue.count(), 0);
    QCOMPARE(m_liaison->Message_Erreur(), QString());
}

void Tst_Liaison_Serie::peripherique_absent()
{
    Stockage_Temporaire::associerPort(3, QStringLiteral("/dev/orvanne-absent"));
    QVERIFY(!m_liaison->Ouvrir_Liaison(3, QStringLiteral("4800,N,8,1"), 0));
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(m_liaison->Peripherique(), QStringLiteral("/dev/orvanne-absent"));
    const QString message = m_liaison->Message_Erreur();
    QVERIFY2(message.contains(QStringLiteral("le périphérique /dev/orvanne-absent n'existe pas")),
             qPrintable(message));
    const QStringList presents = Ports_Series::Peripheriques_Presents();
    if (presents.isEmpty())
        QVERIFY2(message.contains(QStringLiteral("Aucun périphérique série")), qPrintable(message));
    else
        QVERIFY2(message.contains(presents.join(QStringLiteral(", "))), qPrintable(message));
    // How to point the port elsewhere, and where.
    QVERIFY2(message.contains(QStringLiteral("[Ports]")), qPrintable(message));
    QVERIFY2(message.contains(Ports_Series::Fichier_Stockage()), qPrintable(message));
}

void Tst_Liaison_Serie::chemin_stocke_inutilisable_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("nom relatif") << "ttyUSB0" << "pas un chemin de périphérique";
    QTest::newRow("valeur vide") << "" << "pas un chemin de périphérique";
    QTest::newRow("fichier ordinaire") << "FICHIER" << "n'est pas un périphérique série";
}

void Tst_Liaison_Serie::chemin_stocke_inutilisable()
{
    QFETCH(QString, chemin);
    QFETCH(QString, attendu);

    QTemporaryFile fichier;
    if (chemin == QLatin1String("FICHIER")) {
        QVERIFY(fichier.open());
        chemin = fichier.fileName();
    }
    Stockage_Temporaire::associerPort(2, chemin);
    QVERIFY(!m_liaison->Ouvrir_Liaison(2, QStringLiteral("4800,N,8,1"), 0));
    QVERIFY(!m_liaison->Est_Ouvert());
    const QString message = m_liaison->Message_Erreur();
    QVERIFY2(message.contains(attendu), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("« %1 »").arg(chemin)) || message.contains(chemin),
             qPrintable(message));
    if (fichier.isOpen())
        QCOMPARE(fichier.size(), 0); // nothing was written into it
}

void Tst_Liaison_Serie::peripherique_deja_utilise_data()
{
    QTest::addColumn<bool>("par_une_autre_liaison");
    QTest::newRow("une autre liaison du programme") << true;
    QTest::newRow("un autre programme (QSerialPort)") << false;
}

void Tst_Liaison_Serie::peripherique_deja_utilise()
{
    QFETCH(bool, par_une_autre_liaison);

    Liaison_Serie premiere;
    QSerialPort autre;
    if (par_une_autre_liaison) {
        QVERIFY(premiere.Ouvrir_Liaison(1, QStringLiteral("4800,N,8,1"), 0));
    } else {
        autre.setPortName(m_pty->cheminEsclave());
        QVERIFY(autre.open(QIODevice::ReadOnly));
    }
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    QVERIFY(!Ouvrir());
    QVERIFY(!m_liaison->Est_Ouvert());
    const QString message = m_liaison->Message_Erreur();
    QVERIFY2(message.contains(QStringLiteral("%1 est déjà utilisé par un autre programme")
                                  .arg(m_pty->cheminEsclave())),
             qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("dialout")), qPrintable(message));
    QCOMPARE(perdue.count(), 0);

    // The holder keeps its line.
    QVERIFY(m_pty->ecrire("ok"));
    if (par_une_autre_liaison) {
        QVERIFY(premiere.Est_Ouvert());
        QTRY_COMPARE(premiere.Octets_En_Attente(), qint64(2));
    } else {
        QTRY_COMPARE(autre.bytesAvailable(), qint64(2));
    }
}

void Tst_Liaison_Serie::acces_refuse()
{
    // The device as a user outside its group sees it.
    QVERIFY(::chmod(QFile::encodeName(m_pty->cheminEsclave()).constData(), 0) == 0);
    Utilisateur_Reel_Sans_Droits utilisateur;
    if (!utilisateur.actif() && ::getuid() == 0)
        QSKIP("cannot take another real user id here");
    if (::access(QFile::encodeName(m_pty->cheminEsclave()).constData(), R_OK) == 0)
        QSKIP("the device stays readable for this user");

    QVERIFY(!Ouvrir());
    QVERIFY(!m_liaison->Est_Ouvert());
    const QString message = m_liaison->Message_Erreur();
    QVERIFY2(message.contains(QStringLiteral("accès refusé à %1").arg(m_pty->cheminEsclave())),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("sudo usermod -aG ")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("fermez la session")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("déjà utilisé")), qPrintable(message));
}

void Tst_Liaison_Serie::debranchement_signale_une_fois()
{
    QVERIFY2(Ouvrir(), qPrintable(m_liaison->Message_Erreur()));
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    QVERIFY(m_pty->ecrire("x"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));

    m_pty->fermerMaitre();
    QVERIFY(perdue.wait(5000));
    QVERIFY(!m_liaison->Est_Ouvert());
    // Let the event loop turn many times: a port left open would report again and again.
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(perdue.count(), 1);
    const QString message = perdue.first().first().toString();
    QVERIFY2(message.contains(QStringLiteral("La liaison avec %1 (port Com 1) est perdue")
                                  .arg(m_pty->cheminEsclave())),
             qPrintable(message));
    QCOMPARE(m_liaison->Message_Erreur(), message);
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());

    // The device node is gone with the master: re-entering reports it missing.
    QVERIFY(!Ouvrir());
    QVERIFY2(m_liaison->Message_Erreur().contains(QStringLiteral("n'existe pas")),
             qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(perdue.count(), 1);
}

QTEST_GUILESS_MAIN(Tst_Liaison_Serie)
#include "tst_liaison_serie.moc"

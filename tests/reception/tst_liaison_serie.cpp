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
        if (m_actif)
            (void)::setresuid(m_ancien, -1, -1);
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

    void reglages_par_defaut_sur_la_ligne();
    void reglages_de_ligne_data();
    void reglages_de_ligne();
    void controle_de_flux_data();
    void controle_de_flux();
    void vitesse_hors_liste_data();
    void vitesse_hors_liste();

    void refus_avant_ouverture_data();
    void refus_avant_ouverture();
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

void Tst_Liaison_Serie::reglages_par_defaut_sur_la_ligne()
{
    QVERIFY2(Ouvrir(QStringLiteral("4800,N,8,1"), Flux_Aucun), qPrintable(m_liaison->Message_Erreur()));
    termios t{};
    QVERIFY(m_pty->attributsEsclave(t));
    QCOMPARE(m_pty->vitesseEsclave(), qint64(4800));
    QCOMPARE(::cfgetospeed(&t), speed_t(B4800));
    QCOMPARE(::cfgetispeed(&t), speed_t(B4800));
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
    QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
}

// A pty forces CS8 and clears PARENB (it has no wire), so the rows check what
// it does keep: the parity kind bits, the stop bits and the speed.
void Tst_Liaison_Serie::reglages_de_ligne_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<qint64>("vitesse");
    QTest::addColumn<bool>("impaire");
    QTest::addColumn<bool>("fixe");
    QTest::addColumn<bool>("deux_arrets");

    QTest::newRow("paire, 7 bits, 1 arrêt") << "4800,E,7,1" << qint64(4800) << false << false << false;
    QTest::newRow("impaire, 8 bits, 2 arrêts") << "9600,O,8,2" << qint64(9600) << true << false << true;
    QTest::newRow("marque, 7 bits") << "2400,M,7,1" << qint64(2400) << true << true << false;
    QTest::newRow("espace, 2 arrêts") << "19200,S,8,2" << qint64(19200) << false << true << true;
    QTest::newRow("sans parité, 5 bits, 110 bauds") << "110,N,5,1" << qint64(110) << false << false << false;
    QTest::newRow("sans parité, 6 bits, 2 arrêts") << "38400,N,6,2" << qint64(38400) << false << false << true;
    QTest::newRow("lettre de parité en minuscule") << "1200,o,8,1" << qint64(1200) << true << false << false;
}

void Tst_Liaison_Serie::reglages_de_ligne()
{
    QFETCH(QString, settings);
    QFETCH(qint64, vitesse);
    QFETCH(bool, impaire);
    QFETCH(bool, fixe);
    QFETCH(bool, deux_arrets);

    QVERIFY2(Ouvrir(settings), qPrintable(m_liaison->Message_Erreur()));
    termios t{};
    QVERIFY(m_pty->attributsEsclave(t));
    QCOMPARE(m_pty->vitesseEsclave(), vitesse);
    QCOMPARE(bool(t.c_cflag & CSTOPB), deux_arrets);
    if (!settings.contains(QLatin1String(",N,"))) {
        QCOMPARE(bool(t.c_cflag & PARODD), impaire);
        QCOMPARE(bool(t.c_cflag & CMSPAR), fixe);
    }
}

void Tst_Liaison_Serie::controle_de_flux_data()
{
    QTest::addColumn<int>("flux");
    QTest::addColumn<bool>("rts_cts");
    QTest::addColumn<bool>("xon_xoff");

    QTest::newRow("comNone") << 0 << false << false;
    QTest::newRow("comXOnXOff") << 1 << false << true;
    QTest::newRow("comRTS") << 2 << true << false;
    QTest::newRow("comRTSXOnXOff") << 3 << true << true;
}

void Tst_Liaison_Serie::controle_de_flux()
{
    QFETCH(int, flux);
    QFETCH(bool, rts_cts);
    QFETCH(bool, xon_xoff);

    QVERIFY2(Ouvrir(QStringLiteral("4800,N,8,1"), flux), qPrintable(m_liaison->Message_Erreur()));
    termios t{};
    QVERIFY(m_pty->attributsEsclave(t));
    QCOMPARE(bool(t.c_cflag & CRTSCTS), rts_cts);
    QCOMPARE(bool(t.c_iflag & IXON), xon_xoff);
    QCOMPARE(bool(t.c_iflag & IXOFF), xon_xoff);
    // Data still flows with every mode.
    QVERIFY(m_pty->ecrire("\x55"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));
}

void Tst_Liaison_Serie::vitesse_hors_liste_data()
{
    QTest::addColumn<qint64>("vitesse");
    for (qint64 v : {14400, 28800, 56000, 128000, 256000})
        QTest::newRow(qPrintable(QStringLiteral("%1 bauds").arg(v))) << v;
}

void Tst_Liaison_Serie::vitesse_hors_liste()
{
    QFETCH(qint64, vitesse);
    QVERIFY2(Ouvrir(QStringLiteral("%1,N,8,1").arg(vitesse)), qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(m_pty->vitesseEsclave(), vitesse);
}

// Every refusal that needs no device: the port must not even be opened, which
// shows as the robot's byte still waiting in the line afterwards.
void Tst_Liaison_Serie::refus_avant_ouverture_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("flux");
    QTest::addColumn<QString>("attendu");

    QTest::newRow("4 bits de données") << 1 << "4800,N,4,1" << 0 << "4 bits de données";
    QTest::newRow("1.5 bit d'arrêt") << 1 << "256000,E,7,1.5" << 0 << "1.5 bit d'arrêt";
    QTest::newRow("texte vide") << 1 << "" << 0 << "il faut quatre valeurs";
    QTest::newRow("trois valeurs") << 1 << "4800,N,8" << 0 << "il faut quatre valeurs";
    QTest::newRow("vitesse non numérique") << 1 << "rapide,N,8,1" << 0 << "la vitesse « rapide »";
    QTest::newRow("vitesse nulle") << 1 << "0,N,8,1" << 0 << "la vitesse « 0 »";
    QTest::newRow("vitesse négative") << 1 << "-4800,N,8,1" << 0 << "la vitesse « -4800 »";
    QTest::newRow("parité inconnue") << 1 << "4800,X,8,1" << 0 << "la parité « X »";
    QTest::newRow("9 bits de données") << 1 << "4800,N,9,1" << 0 << "bits de données « 9 »";
    QTest::newRow("3 bits d'arrêt") << 1 << "4800,N,8,3" << 0 << "bits d'arrêt « 3 »";
    QTest::newRow("flux 4") << 1 << "4800,N,8,1" << 4 << "contrôle de flux 4";
    QTest::newRow("flux -1") << 1 << "4800,N,8,1" << -1 << "contrôle de flux -1";
    QTest::newRow("port 0") << 0 << "4800,N,8,1" << 0 << "de 1 à 4";
    QTest::newRow("port 5") << 5 << "4800,N,8,1" << 0 << "de 1 à 4";
}

void Tst_Liaison_Serie::refus_avant_ouverture()
{
    QFETCH(int, port);
    QFETCH(QString, settings);
    QFETCH(int, flux);
    QFETCH(QString, attendu);

    Stockage_Temporaire::associerPort(port, m_pty->cheminEsclave());
    QVERIFY(m_pty->ecrire("\x42"));
    QTRY_COMPARE(m_pty->octetsEnAttenteEsclave(), 1);

    QVERIFY(!m_liaison->Ouvrir_Liaison(port, settings, flux));
    QVERIFY(!m_liaison->Est_Ouvert());
    const QString message = m_liaison->Message_Erreur();
    QVERIFY2(message.contains(attendu), qPrintable(message));
    QVERIFY2(message.startsWith(QStringLiteral("Le port Com %1 ").arg(port)), qPrintable(message));
    QCOMPARE(m_pty->octetsEnAttenteEsclave(), 1);
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());
    Stockage_Temporaire::oublierPort(port);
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

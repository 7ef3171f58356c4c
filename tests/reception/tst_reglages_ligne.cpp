// The line settings as the device receives them: a pseudo-terminal plays the
// robot's end of the line and its settings are read back after each opening.
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Reglages_Ligne.h"
#include "Stockage_Temporaire.h"

#include <QSerialPort>
#include <QtTest>

#include <memory>

class Tst_Reglages_Ligne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void reglages_par_defaut_sur_la_ligne();
    void reglages_de_ligne_data();
    void reglages_de_ligne();
    void controle_de_flux_data();
    void controle_de_flux();
    void vitesse_hors_liste_data();
    void vitesse_hors_liste();
    void refus_avant_ouverture_data();
    void refus_avant_ouverture();
    void reglage_change_par_le_peripherique_data();
    void reglage_change_par_le_peripherique();

private:
    bool Ouvrir(const QString &settings, int flux = 0);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<Liaison_Serie> m_liaison;
};

void Tst_Reglages_Ligne::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->estPret());
}

void Tst_Reglages_Ligne::init()
{
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->estOuvert());
    Stockage_Temporaire::associerPort(1, m_pty->cheminEsclave());
    m_liaison = std::make_unique<Liaison_Serie>();
}

void Tst_Reglages_Ligne::cleanup()
{
    m_liaison.reset();
    m_pty.reset();
}

bool Tst_Reglages_Ligne::Ouvrir(const QString &settings, int flux)
{
    return m_liaison->Ouvrir_Liaison(1, settings, flux);
}

void Tst_Reglages_Ligne::reglages_par_defaut_sur_la_ligne()
{
    QVERIFY2(Ouvrir(QStringLiteral("4800,N,8,1"), 0), qPrintable(m_liaison->Message_Erreur()));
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
void Tst_Reglages_Ligne::reglages_de_ligne_data()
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

void Tst_Reglages_Ligne::reglages_de_ligne()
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

void Tst_Reglages_Ligne::controle_de_flux_data()
{
    QTest::addColumn<int>("flux");
    QTest::addColumn<bool>("rts_cts");
    QTest::addColumn<bool>("xon_xoff");

    QTest::newRow("comNone") << 0 << false << false;
    QTest::newRow("comXOnXOff") << 1 << false << true;
    QTest::newRow("comRTS") << 2 << true << false;
    QTest::newRow("comRTSXOnXOff") << 3 << true << true;
}

void Tst_Reglages_Ligne::controle_de_flux()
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

void Tst_Reglages_Ligne::vitesse_hors_liste_data()
{
    QTest::addColumn<qint64>("vitesse");
    for (qint64 v : {14400, 28800, 56000, 128000, 256000})
        QTest::newRow(qPrintable(QStringLiteral("%1 bauds").arg(v))) << v;
}

void Tst_Reglages_Ligne::vitesse_hors_liste()
{
    QFETCH(qint64, vitesse);
    QVERIFY2(Ouvrir(QStringLiteral("%1,N,8,1").arg(vitesse)), qPrintable(m_liaison->Message_Erreur()));
    QCOMPARE(m_pty->vitesseEsclave(), vitesse);
}

// Every refusal that needs no device: the port must not even be opened, which
// shows as the robot's byte still waiting in the line afterwards.
void Tst_Reglages_Ligne::refus_avant_ouverture_data()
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

void Tst_Reglages_Ligne::refus_avant_ouverture()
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

// A driver that cannot honour a setting changes it quietly and reports success;
// reading the settings back must catch it. The fixture plays that driver.
void Tst_Reglages_Ligne::reglage_change_par_le_peripherique_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("flux");
    QTest::addColumn<tcflag_t>("cflag_retires");
    QTest::addColumn<tcflag_t>("iflag_retires");
    QTest::addColumn<bool>("vitesse_changee");
    QTest::addColumn<QString>("refuse");

    QTest::newRow("rien de changé") << "9600,O,8,2" << 1 << tcflag_t(0) << tcflag_t(0) << false << "";
    QTest::newRow("2 arrêts ramenés à 1") << "9600,O,8,2" << 0 << tcflag_t(CSTOPB) << tcflag_t(0) << false
                                          << "2 bits d'arrêt";
    QTest::newRow("parité impaire devenue paire") << "9600,O,8,1" << 0 << tcflag_t(PARODD) << tcflag_t(0)
                                                  << false << "la parité O";
    QTest::newRow("parité marque sans CMSPAR") << "9600,M,8,1" << 0 << tcflag_t(CMSPAR) << tcflag_t(0)
                                               << false << "la parité M";
    QTest::newRow("XON/XOFF perdu") << "9600,N,8,1" << 1 << tcflag_t(0) << tcflag_t(IXOFF) << false
                                    << "le contrôle de flux comXOnXOff";
    QTest::newRow("RTS/CTS perdu") << "9600,N,8,1" << 3 << tcflag_t(CRTSCTS) << tcflag_t(0) << false
                                   << "le contrôle de flux comRTSXOnXOff";
    QTest::newRow("vitesse ramenée à 4800") << "9600,N,8,1" << 0 << tcflag_t(0) << tcflag_t(0) << true
                                            << "la vitesse de 9600 bauds";
}

void Tst_Reglages_Ligne::reglage_change_par_le_peripherique()
{
    QFETCH(QString, settings);
    QFETCH(int, flux);
    QFETCH(tcflag_t, cflag_retires);
    QFETCH(tcflag_t, iflag_retires);
    QFETCH(bool, vitesse_changee);
    QFETCH(QString, refuse);

    const Reglages_Ligne::Lecture lecture = Reglages_Ligne::Lire(settings, flux);
    QCOMPARE(lecture.defaut, Reglages_Ligne::Defaut::Aucun);
    QSerialPort port;
    port.setPortName(m_pty->cheminEsclave());
    Reglages_Ligne::Preparer(port, lecture.reglages);
    QVERIFY(port.open(QIODevice::ReadOnly));
    termios t{};
    QVERIFY(m_pty->attributsEsclave(t));
    t.c_cflag &= ~cflag_retires;
    t.c_iflag &= ~iflag_retires;
    if (vitesse_changee) {
        QVERIFY(::cfsetospeed(&t, B4800) == 0);
        QVERIFY(::cfsetispeed(&t, B4800) == 0);
    }
    QVERIFY(m_pty->reglerAttributsEsclave(t));

    // For mode 3 XON/XOFF is added again, but RTS/CTS is Qt's to set and stays lost.
    const QStringList refuses = Reglages_Ligne::Completer_Et_Verifier(port, lecture.reglages);
    if (refuse.isEmpty())
        QCOMPARE(refuses, QStringList());
    else
        QVERIFY2(refuses.size() == 1 && refuses.first().startsWith(refuse), qPrintable(refuses.join(u'|')));
}

QTEST_GUILESS_MAIN(Tst_Reglages_Ligne)
#include "tst_reglages_ligne.moc"

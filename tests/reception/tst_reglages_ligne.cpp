// The line settings as the device receives them: a pseudo-terminal plays the
// robot's end of the line and its settings are read back after each opening.
#include "Echec_Lisible.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Reglages_Ligne.h"

#include <QSerialPort>
#include <QtTest>

#include <memory>

// Drives the serial opening path against a pseudo-terminal and checks what ends up in the line's
// termios. Most tests open through Liaison_Serie and then read the slave side's attributes back
// through the Pty fixture, so the settings are judged by what the terminal holds and not by what
// the link reports. The refusal rows also call Reglages_Ligne::Lire directly for the detail, and
// the last test leaves Liaison_Serie aside so that it can alter the terminal between the opening
// and the check. Each data row gets a new Pty and a new link from init().
class Tst_Reglages_Ligne : public QObject
{
    Q_OBJECT

private Q_SLOTS:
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
    // Opens m_liaison on the slave end of m_pty. A result equal to Echec() means success; flux is
    // the flow control mode, with 0 for none.
    Echec Ouvrir(const QString &settings, int flux = 0);

    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<Liaison_Serie> m_liaison;
};

void Tst_Reglages_Ligne::init()
{
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->Est_Ouvert());
    m_liaison = std::make_unique<Liaison_Serie>();
}

// The link goes before the pty, so the port is closed while the other end of the line still
// exists.
void Tst_Reglages_Ligne::cleanup()
{
    m_liaison.reset();
    m_pty.reset();
}

Echec Tst_Reglages_Ligne::Ouvrir(const QString &settings, int flux)
{
    return m_liaison->Ouvrir_Liaison(m_pty->Chemin_Esclave(), settings, flux);
}

void Tst_Reglages_Ligne::reglages_par_defaut_sur_la_ligne()
{
    QCOMPARE(Ouvrir(QStringLiteral("4800,N,8,1"), 0), Echec());
    termios t{};
    QVERIFY(m_pty->Attributs_Esclave(t));
    // The speed is checked twice: as a plain number of bauds through the fixture, then as termios
    // speed codes for each direction.
    QCOMPARE(m_pty->Vitesse_Esclave(), qint64(4800));
    QCOMPARE(::cfgetospeed(&t), speed_t(B4800));
    QCOMPARE(::cfgetispeed(&t), speed_t(B4800));
    QCOMPARE(t.c_cflag & CSIZE, tcflag_t(CS8));
    // With N, 1 stop bit and mode 0, all three flags must be clear: a clear CSTOPB means one stop
    // bit.
    QCOMPARE(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(t.c_iflag & (IXON | IXOFF), tcflag_t(0));
    // The line must be raw: ICANON would hold bytes back until an end of line, and ECHO would send
    // the robot's own bytes back to it.
    QCOMPARE(t.c_lflag & (ICANON | ECHO), tcflag_t(0));
}

// A pty forces CS8 and clears PARENB (it has no wire), so the rows check what
// it does keep: the parity kind bits, the stop bits and the speed.
void Tst_Reglages_Ligne::reglages_de_ligne_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<qint64>("vitesse");
    // impaire stands for PARODD and fixe for CMSPAR. Together they code the four kinds: even has
    // neither, odd has PARODD, space has CMSPAR, and mark has both, as in the 2400,M,7,1 row.
    QTest::addColumn<bool>("impaire");
    QTest::addColumn<bool>("fixe");
    QTest::addColumn<bool>("deux_arrets");

    QTest::newRow("even, 7 bits, 1 stop") << "4800,E,7,1" << qint64(4800) << false << false << false;
    QTest::newRow("odd, 8 bits, 2 stops") << "9600,O,8,2" << qint64(9600) << true << false << true;
    QTest::newRow("mark, 7 bits") << "2400,M,7,1" << qint64(2400) << true << true << false;
    QTest::newRow("space, 2 stops") << "19200,S,8,2" << qint64(19200) << false << true << true;
    QTest::newRow("no parity, 5 bits, 110 baud") << "110,N,5,1" << qint64(110) << false << false << false;
    QTest::newRow("no parity, 6 bits, 2 stops") << "38400,N,6,2" << qint64(38400) << false << false << true;
    QTest::newRow("lower-case parity letter") << "1200,o,8,1" << qint64(1200) << true << false << false;
}

void Tst_Reglages_Ligne::reglages_de_ligne()
{
    QFETCH(QString, settings);
    QFETCH(qint64, vitesse);
    QFETCH(bool, impaire);
    QFETCH(bool, fixe);
    QFETCH(bool, deux_arrets);

    QCOMPARE(Ouvrir(settings), Echec());
    termios t{};
    QVERIFY(m_pty->Attributs_Esclave(t));
    QCOMPARE(m_pty->Vitesse_Esclave(), vitesse);
    QCOMPARE(bool(t.c_cflag & CSTOPB), deux_arrets);
    // With no parity the kind bits carry no meaning, so the two parity columns of the N rows are
    // only placeholders.
    if (!settings.contains(QLatin1String(",N,"))) {
        QCOMPARE(bool(t.c_cflag & PARODD), impaire);
        QCOMPARE(bool(t.c_cflag & CMSPAR), fixe);
    }
}

void Tst_Reglages_Ligne::controle_de_flux_data()
{
    // The mode behaves as two bits: 1 asks for XON/XOFF and 2 for RTS/CTS, so 3 asks for both.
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

    QCOMPARE(Ouvrir(QStringLiteral("4800,N,8,1"), flux), Echec());
    termios t{};
    QVERIFY(m_pty->Attributs_Esclave(t));
    QCOMPARE(bool(t.c_cflag & CRTSCTS), rts_cts);
    QCOMPARE(bool(t.c_iflag & IXON), xon_xoff);
    QCOMPARE(bool(t.c_iflag & IXOFF), xon_xoff);
    // Data still flows with every mode.
    QVERIFY(m_pty->Ecrire("\x55"));
    // The byte arrives through the event loop, so the count is polled. 0x55 is neither XON (0x11)
    // nor XOFF (0x13), which software flow control would take out of the data.
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));
}

void Tst_Reglages_Ligne::vitesse_hors_liste_data()
{
    QTest::addColumn<qint64>("vitesse");
    // These rates have no B constant in the usual Linux termios list, so the test compares the
    // numeric speed and not a cfgetospeed() code.
    for (qint64 v : {14400, 28800, 56000, 128000, 256000})
        QTest::newRow(qPrintable(QStringLiteral("%1 baud").arg(v))) << v;
}

void Tst_Reglages_Ligne::vitesse_hors_liste()
{
    QFETCH(qint64, vitesse);
    QCOMPARE(Ouvrir(QStringLiteral("%1,N,8,1").arg(vitesse)), Echec());
    QCOMPARE(m_pty->Vitesse_Esclave(), vitesse);
}

// Every refusal that needs no device: the port must not even be opened, which
// shows as the robot's byte still waiting in the line afterwards.
void Tst_Reglages_Ligne::refus_avant_ouverture_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("flux");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<Cause>("detail");

    // Text that cannot be read shares this one cause, and the detail tells which value was at
    // fault. Settings that are understood but cannot be applied, such as 4 data bits, have their
    // own cause and no detail.
    const Cause illisible = Cause::Ligne_Illisible;
    QTest::newRow("4 data bits") << "4800,N,4,1" << 0 << Cause::Donnees_Inapplicables << Cause::Aucune;
    QTest::newRow("1.5 stop bits") << "256000,E,7,1.5" << 0 << Cause::Arret_Inapplicable << Cause::Aucune;
    QTest::newRow("empty text") << "" << 0 << illisible << Cause::Ligne_Nombre_Valeurs;
    QTest::newRow("three values") << "4800,N,8" << 0 << illisible << Cause::Ligne_Nombre_Valeurs;
    QTest::newRow("non-numeric speed") << "rapide,N,8,1" << 0 << illisible << Cause::Ligne_Vitesse_Illisible;
    QTest::newRow("zero speed") << "0,N,8,1" << 0 << illisible << Cause::Ligne_Vitesse_Illisible;
    QTest::newRow("negative speed") << "-4800,N,8,1" << 0 << illisible << Cause::Ligne_Vitesse_Illisible;
    QTest::newRow("unknown parity") << "4800,X,8,1" << 0 << illisible << Cause::Ligne_Parite_Illisible;
    QTest::newRow("two parity letters") << "4800,NE,8,1" << 0 << illisible << Cause::Ligne_Parite_Illisible;
    QTest::newRow("9 data bits") << "4800,N,9,1" << 0 << illisible << Cause::Ligne_Donnees_Illisibles;
    QTest::newRow("3 stop bits") << "4800,N,8,3" << 0 << illisible << Cause::Ligne_Arret_Illisible;
    QTest::newRow("flow 4") << "4800,N,8,1" << 4 << Cause::Flux_Inexistant << Cause::Aucune;
    QTest::newRow("flow -1") << "4800,N,8,1" << -1 << Cause::Flux_Inexistant << Cause::Aucune;
}

void Tst_Reglages_Ligne::refus_avant_ouverture()
{
    QFETCH(QString, settings);
    QFETCH(int, flux);
    QFETCH(Cause, cause);
    QFETCH(Cause, detail);

    QVERIFY(m_pty->Ecrire("\x42"));
    // The byte must have reached the slave side before the attempt; otherwise the count of 1
    // checked afterwards would prove nothing.
    QTRY_COMPARE(m_pty->Octets_En_Attente_Esclave(), 1);

    QCOMPARE(Ouvrir(settings, flux).cause, cause);
    // Ouvrir() is compared on its cause alone, so the same text is read again here to check the
    // detail.
    QCOMPARE(Reglages_Ligne::Lire(settings, flux).detail, detail);
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(m_pty->Octets_En_Attente_Esclave(), 1);
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());
}

// A driver that cannot honour a setting changes it quietly and reports success;
// reading the settings back must catch it. The fixture plays that driver.
void Tst_Reglages_Ligne::reglage_change_par_le_peripherique_data()
{
    QTest::addColumn<QString>("settings");
    QTest::addColumn<int>("flux");
    QTest::addColumn<tcflag_t>("cflag_retires");
    QTest::addColumn<tcflag_t>("iflag_retires");
    QTest::addColumn<speed_t>("vitesse_donnee"); // B0: the speed is left alone
    QTest::addColumn<Echec>("refus");

    // Typed as tcflag_t because a QTest row must stream exactly the column's type; a bare 0 would
    // be an int.
    const tcflag_t rien = 0;
    // The control row: with the terminal left as it was opened, the check must refuse nothing.
    QTest::newRow("nothing changed") << "9600,O,8,2" << 1 << rien << rien << speed_t(B0) << Echec();
    QTest::newRow("2 stops brought down to 1") << "9600,O,8,2" << 0 << tcflag_t(CSTOPB) << rien
                                               << speed_t(B0) << Echec(Cause::Reglage_Deux_Arrets, {"2"});
    QTest::newRow("odd parity turned even") << "9600,O,8,1" << 0 << tcflag_t(PARODD) << rien << speed_t(B0)
                                            << Echec(Cause::Reglage_Parite, {"O"});
    // Mark is PARODD with CMSPAR, so losing CMSPAR leaves plain odd parity. A check of PARODD
    // alone would miss it.
    QTest::newRow("mark parity without CMSPAR") << "9600,M,8,1" << 0 << tcflag_t(CMSPAR) << rien
                                                << speed_t(B0) << Echec(Cause::Reglage_Parite, {"M"});
    // Only IXOFF is removed and IXON stays: losing one direction is enough for a refusal.
    QTest::newRow("XON/XOFF lost") << "9600,N,8,1" << 1 << rien << tcflag_t(IXOFF) << speed_t(B0)
                                   << Echec(Cause::Reglage_Flux, {"comXOnXOff"});
    QTest::newRow("RTS/CTS lost") << "9600,N,8,1" << 3 << tcflag_t(CRTSCTS) << rien << speed_t(B0)
                                  << Echec(Cause::Reglage_Flux, {"comRTSXOnXOff"});
    // The refusal carries the speed asked for, then the speed found.
    QTest::newRow("speed brought down to 4800") << "9600,N,8,1" << 0 << rien << rien << speed_t(B4800)
                                                << Echec(Cause::Reglage_Vitesse, {"9600", "4800"});
    // A driver rounds a rate it cannot make exactly: 2 % is what a receiver tolerates.
    QTest::newRow("9792 baud rounded to 9600, 2 % less")
        << "9792,N,8,1" << 0 << rien << rien << speed_t(B9600) << Echec();
    // The gap is 188 baud, or 1.997 % of the 9412 asked for, just inside the limit.
    QTest::newRow("9412 baud rounded to 9600, 2 % more")
        << "9412,N,8,1" << 0 << rien << rien << speed_t(B9600) << Echec();
    // Here the gap is 288 baud, about 2.9 % of 9888, so the speed is refused.
    QTest::newRow("9888 baud rounded to 9600, 3 % less")
        << "9888,N,8,1" << 0 << rien << rien << speed_t(B9600)
        << Echec(Cause::Reglage_Vitesse, {"9888", "9600"});
    QTest::newRow("9312 baud rounded to 9600, 3 % more")
        << "9312,N,8,1" << 0 << rien << rien << speed_t(B9600)
        << Echec(Cause::Reglage_Vitesse, {"9312", "9600"});
}

void Tst_Reglages_Ligne::reglage_change_par_le_peripherique()
{
    QFETCH(QString, settings);
    QFETCH(int, flux);
    QFETCH(tcflag_t, cflag_retires);
    QFETCH(tcflag_t, iflag_retires);
    QFETCH(speed_t, vitesse_donnee);
    QFETCH(Echec, refus);

    const Reglages_Ligne::Lecture lecture = Reglages_Ligne::Lire(settings, flux);
    // The row's text must be readable, so that a refusal further down can only come from the
    // reading back.
    QCOMPARE(lecture.defaut, Echec());
    QSerialPort port;
    port.setPortName(m_pty->Chemin_Esclave());
    // The settings are put on the port while it is closed, and QSerialPort applies them when it
    // opens.
    Reglages_Ligne::Preparer(port, lecture.reglages);
    QVERIFY(port.open(QIODevice::ReadOnly));
    termios t{};
    QVERIFY(m_pty->Attributs_Esclave(t));
    // The change has to follow the opening, which would otherwise write the wanted settings over
    // it. An empty mask leaves the flags as they are.
    t.c_cflag &= ~cflag_retires;
    t.c_iflag &= ~iflag_retires;
    // B0 can serve as the "no change" mark because in termios it means hanging up and is not a
    // usable speed.
    if (vitesse_donnee != B0) {
        QVERIFY(::cfsetospeed(&t, vitesse_donnee) == 0);
        QVERIFY(::cfsetispeed(&t, vitesse_donnee) == 0);
    }
    QVERIFY(m_pty->Regler_Attributs_Esclave(t));

    // For mode 3 XON/XOFF is added again, but RTS/CTS is Qt's to set and stays lost.
    const QList<Echec> refuses = Reglages_Ligne::Completer_Et_Verifier(port, lecture.reglages);
    // The whole list is compared, so one lost setting must give exactly one refusal, with its
    // values. A default Echec tests false and stands for an empty list.
    QCOMPARE(refuses, refus ? QList<Echec>{refus} : QList<Echec>{});
}

// No window is needed, but the polled checks and QSerialPort need the event loop of a core
// application.
QTEST_GUILESS_MAIN(Tst_Reglages_Ligne)
#include "tst_reglages_ligne.moc"

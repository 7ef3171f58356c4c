// Which device a port number reaches, read from a private settings store.
#include "Echec_Lisible.h"
#include "Ports_Series.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <algorithm>
#include <memory>

// Checks that a port number from 1 to 4 leads to the right serial device or network source, and
// that mappings are read, written, refused and removed correctly. Tests put raw values into a
// private store, through the store itself, the fixture or a hand-written file, then ask
// Ports_Series what each port reaches. Peripherique() reports the stored or built-in mapping,
// while Choisir() gives what would be opened, including a device imposed for the session. The
// store and that imposed device outlive a single test, so tests clear them or restore them with
// scope guards.
class Tst_Ports_Series : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test runs this before each test function and again before each data row, so no row sees a
    // mapping left by the previous one.
    void init();

    void correspondance_par_defaut();
    void cle_sans_casse_associe_le_port();
    // Qt Test pairs this with choix_du_peripherique() by the _data suffix; the column names must
    // match the QFETCH names there.
    void choix_du_peripherique_data();
    void choix_du_peripherique();
    void associer_data();
    void associer();
    void retirer_rend_le_peripherique_par_defaut();
    void associer_stockage_impossible_a_ecrire();
    void fichier_ecrit_a_la_main_data();
    void fichier_ecrit_a_la_main();
    void peripherique_impose_pour_la_session();

private:
    // Created in initTestCase() and kept until the test object is destroyed, so all the tests
    // share one temporary store.
    std::unique_ptr<Stockage_Temporaire> m_stockage;
};

void Tst_Ports_Series::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Ports_Series::init()
{
    for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port)
        Stockage_Temporaire::Oublier_Port(port);
}

void Tst_Ports_Series::correspondance_par_defaut()
{
    // Qt Test runs slots in declaration order, so this test comes before any that stores a
    // mapping. The final check that no file exists depends on that order, and on init() creating
    // no file when there is nothing to forget.
    const QList<Ports_Series::Correspondance> toutes = Ports_Series::Toutes();
    QCOMPARE(toutes.size(), Ports_Series::Dernier_Port - Ports_Series::Premier_Port + 1);
    for (int i = 0; i < toutes.size(); ++i) {
        const auto &c = toutes[i];
        QCOMPARE(c.port, Ports_Series::Premier_Port + i);
        // Device numbers start at 0 and port numbers at 1: port 1 gives /dev/ttyS0 and port 4
        // gives /dev/ttyS3.
        QCOMPARE(c.chemin, QStringLiteral("/dev/ttyS%1").arg(i));
        QVERIFY(!c.configure);
        QVERIFY(c.valide);
    }
    // Nothing is written by reading.
    QVERIFY(!QFile::exists(Stockage::Ouvrir_Stockage()->fileName()));
}

void Tst_Ports_Series::cle_sans_casse_associe_le_port()
{
    {
        const auto store = Stockage::Ouvrir_Stockage();
        // Two rules are tested at once: the key is found whatever its case, and the blanks around
        // the value are dropped before it is judged or returned.
        store->setValue(QStringLiteral("Ports/cOM3"), QStringLiteral("  /dev/ttyUSB7 "));
    }
    const auto c = Ports_Series::Peripherique(3);
    QCOMPARE(c.chemin, QStringLiteral("/dev/ttyUSB7"));
    QVERIFY(c.configure);
    QVERIFY(c.valide);
    QCOMPARE(Ports_Series::Choisir(3).chemin, QStringLiteral("/dev/ttyUSB7"));
    // The other ports keep their built-in devices.
    QCOMPARE(Ports_Series::Peripherique(2).chemin, QStringLiteral("/dev/ttyS1"));
    // The test fixture writes the key the program reads.
    Stockage_Temporaire::Associer_Port(3, QStringLiteral("/dev/ttyACM0"));
    // The store still held the cOM3 entry when the fixture wrote, so this also shows that the
    // older spelling does not win over the new value.
    QCOMPARE(Ports_Series::Peripherique(3).chemin, QStringLiteral("/dev/ttyACM0"));
}

void Tst_Ports_Series::choix_du_peripherique_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("stocke"); // null: no key in the store
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("port 1 by default") << 1 << QString() << "/dev/ttyS0" << Cause::Aucune;
    QTest::newRow("port 4 by default") << 4 << QString() << "/dev/ttyS3" << Cause::Aucune;
    QTest::newRow("full path stored") << 2 << "/dev/ttyUSB0"
                                      << "/dev/ttyUSB0" << Cause::Aucune;
    // A refused value still comes back in chemin, so a caller has to look at the cause before
    // opening anything.
    QTest::newRow("relative name") << 2 << "ttyUSB0"
                                   << "ttyUSB0" << Cause::Chemin_Port_Invalide;
    // An empty literal gives an empty but non-null QString, so the key is written. A key present
    // with no value is refused, whereas an absent key gives the built-in device.
    QTest::newRow("empty value") << 2 << ""
                                 << "" << Cause::Chemin_Port_Invalide;
    QTest::newRow("a robot on the network, over TCP") << 2 << " tcp://robot.local:2000 "
                                                      << "tcp://robot.local:2000" << Cause::Aucune;
    QTest::newRow("a robot on the network, over UDP") << 3 << "udp://:4210"
                                                      << "udp://:4210" << Cause::Aucune;
    QTest::newRow("a network source badly written")
        << 2 << "tcp://robot.local:0"
        << "tcp://robot.local:0" << Cause::Source_Reseau_Illisible;
    // Hostile values: the refusal quotes their head, and their control characters spelt out.
    const QString mega(1'000'000, u'a');
    QTest::newRow("a megabyte-long name") << 1 << mega << mega << Cause::Chemin_Port_Invalide;
    QTest::newRow("a megabyte-long device path, longer than any the system opens")
        << 1 << "/dev/" + mega << "/dev/" + mega << Cause::Chemin_Port_Invalide;
    QTest::newRow("a megabyte-long network source")
        << 1 << "tcp://" + mega + ":2000"
        << "tcp://" + mega + ":2000" << Cause::Source_Reseau_Illisible;
    QTest::newRow("an escape sequence in a name") << 2 << "tty\x1b[2J"
                                                  << "tty\x1b[2J" << Cause::Chemin_Port_Invalide;
    // The length is given because the text holds a NUL, where a plain C string would end. It
    // counts bytes, not characters: U+0085 takes two in UTF-8, which brings the total to 19.
    const QString controles = QString::fromUtf8("tcp://ro\0b\not\x7f\u0085:23", 19);
    QTest::newRow("NUL, line end, DEL and a C1 control in a network source")
        << 3 << controles << controles << Cause::Source_Reseau_Illisible;
    QTest::newRow("port 0") << 0 << QString() << "" << Cause::Port_Inexistant;
    QTest::newRow("port 5") << 5 << QString() << "" << Cause::Port_Inexistant;
    QTest::newRow("port -1") << -1 << QString() << "" << Cause::Port_Inexistant;
}

void Tst_Ports_Series::choix_du_peripherique()
{
    QFETCH(int, port);
    QFETCH(QString, stocke);
    QFETCH(QString, chemin);
    QFETCH(Cause, cause);

    if (!stocke.isNull())
        Stockage_Temporaire::Associer_Port(port, stocke);
    const Ports_Series::Choix choix = Ports_Series::Choisir(port);
    QCOMPARE(choix.echec.cause, cause);
    QCOMPARE(choix.chemin, chemin);
    // The values name the settings file first, then the stored text as Citer() quotes it, since
    // the raw text may be huge or hold control characters.
    if (cause == Cause::Chemin_Port_Invalide)
        QCOMPARE(choix.echec.valeurs, QStringList({Ports_Series::Fichier_Stockage(), Citer(stocke)}));
    // However long the value, the message stays a few lines, and no control character
    // reaches the screen or the terminal.
    const QString message = choix.echec.Message();
    QVERIFY2(message.size() < 1000, qPrintable(message.left(1000)));
    // Other_Control is the Unicode category Cc: U+0000 to U+001F and U+007F to U+009F. It includes
    // the line feed, so a message with a line break would fail too.
    QVERIFY2(std::none_of(message.cbegin(), message.cend(),
                          [](QChar c) { return c.category() == QChar::Other_Control; }),
             qPrintable(message));
    if (cause == Cause::Port_Inexistant)
        QCOMPARE(choix.echec.valeurs, QStringList{QString::number(port)});
}

void Tst_Ports_Series::associer_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("saisi");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<QString>("chemin"); // what the port reaches afterwards

    QTest::newRow("full path") << 2 << "/dev/ttyUSB0" << Cause::Aucune << "/dev/ttyUSB0";
    QTest::newRow("stable link") << 1 << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"
                                 << Cause::Aucune
                                 << "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0";
    QTest::newRow("blanks around") << 3 << "  /dev/ttyACM0 " << Cause::Aucune << "/dev/ttyACM0";
    QTest::newRow("relative name refused") << 2 << "ttyUSB0" << Cause::Chemin_Saisi_Invalide << "/dev/ttyS1";
    QTest::newRow("relative path refused")
        << 2 << "../dev/ttyUSB0" << Cause::Chemin_Saisi_Invalide << "/dev/ttyS1";
    QTest::newRow("nothing typed") << 4 << "" << Cause::Chemin_Saisi_Invalide << "/dev/ttyS3";
    QTest::newRow("blanks only") << 4 << "   " << Cause::Chemin_Saisi_Invalide << "/dev/ttyS3";
    // The empty path is never compared: associer() returns before looking up a port above the last
    // one.
    QTest::newRow("port 5") << 5 << "/dev/ttyUSB0" << Cause::Port_Inexistant << "";
    QTest::newRow("a network source") << 1 << "tcp://[::1]:2000" << Cause::Aucune << "tcp://[::1]:2000";
    QTest::newRow("a network source with a blank refused")
        << 1 << "tcp://robot local:2000" << Cause::Source_Reseau_Illisible << "/dev/ttyS0";
    QTest::newRow("a network source without a port refused")
        << 4 << "udp://" << Cause::Source_Reseau_Illisible << "/dev/ttyS3";
}

void Tst_Ports_Series::associer()
{
    QFETCH(int, port);
    QFETCH(QString, saisi);
    QFETCH(Cause, cause);
    QFETCH(QString, chemin);

    // An old spelling of the key goes with the new value, so it cannot be read instead.
    Stockage::Ouvrir_Stockage()->setValue(QStringLiteral("Ports/cOM%1").arg(port),
                                          QStringLiteral("/dev/ancien"));
    // A refused mapping is expected to leave the built-in device, so the old key must go first or
    // /dev/ancien would be read. For port 5 this is also the only cleanup, as init() stops at port
    // 4.
    if (cause != Cause::Aucune)
        Stockage_Temporaire::Oublier_Port(port);

    const Echec echec = Ports_Series::Associer(port, saisi);
    QCOMPARE(echec.cause, cause);
    // The text is reported exactly as typed, blanks included, followed by a sample of a valid
    // path.
    if (cause == Cause::Chemin_Saisi_Invalide)
        QCOMPARE(echec.valeurs, (QStringList{saisi, "/dev/ttyUSB0"}));
    if (port > Ports_Series::Dernier_Port)
        return;
    QCOMPARE(Ports_Series::Peripherique(port).chemin, chemin);
    QCOMPARE(Ports_Series::Peripherique(port).configure, cause == Cause::Aucune);
    if (cause == Cause::Aucune) {
        const auto store = Stockage::Ouvrir_Stockage();
        store->beginGroup(Ports_Series::Section());
        // Comparing the whole list of keys proves that the cOM spelling was removed, not merely
        // outranked by the new key.
        QCOMPARE(store->childKeys(), QStringList{Ports_Series::Cle(port)});
    }
}

void Tst_Ports_Series::retirer_rend_le_peripherique_par_defaut()
{
    QCOMPARE(Ports_Series::Associer(2, "/dev/ttyUSB0"), Echec());
    // Adds a value under a spelling chosen here, so that Retirer() must leave no key from which
    // the port could still be read.
    Stockage::Ouvrir_Stockage()->setValue(QStringLiteral("Ports/COM2"), QStringLiteral("/dev/ancien"));
    QCOMPARE(Ports_Series::Retirer(2), Echec());
    QCOMPARE(Ports_Series::Peripherique(2).chemin, QStringLiteral("/dev/ttyS1"));
    QVERIFY(!Ports_Series::Peripherique(2).configure);
    QCOMPARE(Ports_Series::Par_Defaut(2), QStringLiteral("/dev/ttyS1"));
    // Removing a mapping that is not there is no failure.
    QCOMPARE(Ports_Series::Retirer(2), Echec());
}

// The store's file cannot be written (a folder stands in its place): the mapping
// is reported as not saved, never as done.
void Tst_Ports_Series::associer_stockage_impossible_a_ecrire()
{
    const QString fichier = Ports_Series::Fichier_Stockage();
    // A folder cannot be created where a file already stands, so any file left by earlier tests
    // goes first.
    QFile::remove(fichier);
    QVERIFY(QDir().mkpath(fichier));
    // A failed check returns from the function at once; the guard still removes the folder,
    // without which later tests could not write the store.
    const auto restaurer = qScopeGuard([&] { QDir().rmdir(fichier); });

    // Both calls run, in this order, before the first check, so the removal is attempted whatever
    // the mapping reported.
    for (const Echec &echec : {Ports_Series::Associer(1, "/dev/ttyUSB0"), Ports_Series::Retirer(1)}) {
        QVERIFY2(echec.cause == Cause::Association_Ecriture_Echouee
                     || echec.cause == Cause::Association_Non_Inscriptible,
                 qPrintable(echec.Message()));
        QCOMPARE(echec.valeurs, (QStringList{"1", fichier}));
    }
}

void Tst_Ports_Series::fichier_ecrit_a_la_main_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::newRow("section spelt in lower case") << QByteArray("[ports]\ncom1=/dev/ttyUSB7\n");
    QTest::newRow("a line that cannot be parsed") << QByteArray("[Ports]\nCom1=/dev/ttyUSB7\n[Settings\n");
}

// A file edited by hand is read without regard to case and despite a bad line; what
// is written over it must then be what is read, and a success must be one.
void Tst_Ports_Series::fichier_ecrit_a_la_main()
{
    QFETCH(QByteArray, contenu);
    const QString fichier = Ports_Series::Fichier_Stockage();
    QVERIFY(QDir().mkpath(QFileInfo(fichier).absolutePath()));
    {
        // The block closes the file, which flushes it, before the store opens it.
        QFile f(fichier);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(contenu), contenu.size());
    }
    const auto effacer = qScopeGuard([&] { QFile::remove(fichier); });

    // Written first, before anything reads the file (once read, the settings object
    // keeps it parsed and would not see the bad line again).
    QCOMPARE(Ports_Series::Associer(1, QStringLiteral("/dev/ttyUSB1")), Echec());
    QCOMPARE(Ports_Series::Peripherique(1).chemin, QStringLiteral("/dev/ttyUSB1"));
    // Succeeds only if the hand-written spelling of the key is gone too; otherwise the port would
    // still count as configured below.
    QCOMPARE(Ports_Series::Retirer(1), Echec());
    QVERIFY(!Ports_Series::Peripherique(1).configure);
}

// A device given for the run is what every port opens; the store is left as it was,
// and a device the user maps afterwards takes over.
void Tst_Ports_Series::peripherique_impose_pour_la_session()
{
    Stockage_Temporaire::Associer_Port(2, "/dev/ttyUSB3");
    // The imposed device is not kept in the store, so init() does not clear it. An empty value
    // lifts it, even when a check fails midway.
    const auto fin = qScopeGuard([] { Ports_Series::Imposer_Pour_La_Session({}); });
    Ports_Series::Imposer_Pour_La_Session("/tmp/robot");
    for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port) {
        const Ports_Series::Choix choix = Ports_Series::Choisir(port);
        QCOMPARE(choix.chemin, QStringLiteral("/tmp/robot"));
        QCOMPARE(choix.echec, Echec());
    }
    // An imposed device does not make a missing port exist: the number is still checked.
    QCOMPARE(Ports_Series::Choisir(5).echec.cause, Cause::Port_Inexistant);
    // Peripherique() ignores the imposed device and keeps reporting the stored mapping; only
    // Choisir() applies it.
    QCOMPARE(Ports_Series::Peripherique(2).chemin, QStringLiteral("/dev/ttyUSB3"));
    // A network source for the run, as --peripherique tcp://… gives it; a badly written
    // one is refused with its own reason.
    Ports_Series::Imposer_Pour_La_Session("tcp://127.0.0.1:2000");
    QCOMPARE(Ports_Series::Choisir(3).chemin, QStringLiteral("tcp://127.0.0.1:2000"));
    QCOMPARE(Ports_Series::Choisir(3).echec, Echec());
    // 70000 is above 65535, the largest TCP port.
    Ports_Series::Imposer_Pour_La_Session("tcp://127.0.0.1:70000");
    QCOMPARE(Ports_Series::Choisir(3).echec.cause, Cause::Source_Reseau_Illisible);
    Ports_Series::Imposer_Pour_La_Session("/tmp/robot");
    QVERIFY(!Ports_Series::Peripherique(1).configure);

    // Mapping port 1 lifts the imposed device for every port, which is why port 2 returns to its
    // own stored device below.
    QCOMPARE(Ports_Series::Associer(1, "/dev/ttyACM0"), Echec());
    QVERIFY(Ports_Series::Peripherique_Impose().isEmpty());
    QCOMPARE(Ports_Series::Choisir(2).chemin, QStringLiteral("/dev/ttyUSB3"));
}

// Runs on a QCoreApplication, so no display is needed. The moc output is included after it because
// the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(Tst_Ports_Series)
#include "tst_ports_series.moc"

// What the system says of the line beyond its bytes: the driver's error counters (read
// from the kernel's serial_icounter_struct, their gains across a wrap, none on a pty),
// and what sysfs says of a USB adapter, read from a folder laid out as sysfs lays out
// /sys/bus/usb-serial/devices/ttyUSB0.
#include "Compteurs_Noyau.h"
#include "Identite_Peripherique.h"
#include "Liaison_Serie.h"
#include "Pty.h"

#include <QtTest>

#include <linux/serial.h>
#include <sys/sysmacros.h>

#include <fcntl.h>
#include <unistd.h>

using Compteurs_Noyau::Compteurs;

Q_DECLARE_METATYPE(Compteurs)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

bool Ecrire_Fichier(const QString &chemin, const QByteArray &contenu)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(contenu) == contenu.size();
}

} // namespace

class Tst_Compteurs_Liaison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compteurs_du_noyau();
    void gains_data();
    void gains();
    void aucun_compteur_sur_un_pty();
    void adaptateur_dans_sysfs_data();
    void adaptateur_dans_sysfs();
};

void Tst_Compteurs_Liaison::compteurs_du_noyau()
{
    serial_icounter_struct noyau{};
    noyau.rx = 1000; // not an error: left out
    noyau.tx = 7;
    noyau.frame = 12;
    noyau.parity = 3;
    noyau.overrun = 4;
    noyau.buf_overrun = 5;
    noyau.brk = 1;
    QCOMPARE(Compteurs_Noyau::Depuis(noyau), (Compteurs{12, 3, 4, 5, 1}));

    // Past 2^31 the kernel's int reads negative; the count goes on.
    noyau.frame = -2;
    QCOMPARE(Compteurs_Noyau::Depuis(noyau).trame, qint64(4294967294));
}

void Tst_Compteurs_Liaison::gains_data()
{
    QTest::addColumn<Compteurs>("depart");
    QTest::addColumn<Compteurs>("maintenant");
    QTest::addColumn<Compteurs>("gain");

    QTest::newRow("nothing happened") << Compteurs{1, 2, 3, 4, 5} << Compteurs{1, 2, 3, 4, 5} << Compteurs{};
    QTest::newRow("each counter by its own")
        << Compteurs{1, 2, 3, 4, 5} << Compteurs{11, 2, 5, 4, 6} << Compteurs{10, 0, 2, 0, 1};
    QTest::newRow("a counter that wrapped")
        << Compteurs{4294967290, 0, 0, 0, 0} << Compteurs{3, 0, 0, 0, 0} << Compteurs{9, 0, 0, 0, 0};
}

void Tst_Compteurs_Liaison::gains()
{
    QFETCH(Compteurs, depart);
    QFETCH(Compteurs, maintenant);
    QFETCH(Compteurs, gain);
    QCOMPARE(Compteurs_Noyau::Ecart(maintenant, depart), gain);
}

// A pseudo-terminal has no UART: its driver counts nothing, open or closed.
void Tst_Compteurs_Liaison::aucun_compteur_sur_un_pty()
{
    Pty pty;
    QVERIFY(pty.Est_Ouvert());
    Liaison_Serie liaison;
    QVERIFY(!liaison.Compteurs_Erreurs());
    QCOMPARE(liaison.Ouvrir_Liaison(pty.Chemin_Esclave(), QStringLiteral("4800,N,8,1"), 0).cause,
             Cause::Aucune);
    QVERIFY(!liaison.Compteurs_Erreurs());
    const int fd =
        ::open(QFile::encodeName(pty.Chemin_Esclave()).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    QVERIFY(!Compteurs_Noyau::Lire(fd));
    ::close(fd);
    QVERIFY(!Compteurs_Noyau::Lire(-1));
}

void Tst_Compteurs_Liaison::adaptateur_dans_sysfs_data()
{
    QTest::addColumn<QString>("pilote");
    QTest::addColumn<QByteArray>("latence"); // the latency_timer file, absent when empty
    QTest::addColumn<bool>("usb");           // a USB device lies above the port
    QTest::addColumn<std::optional<int>>("latence_lue");

    QTest::newRow("an FTDI chip at its usual 16 ms")
        << "ftdi_sio" << QByteArray("16\n") << true << std::optional(16);
    QTest::newRow("an FTDI chip set to 1 ms") << "ftdi_sio" << QByteArray("1\n") << true << std::optional(1);
    QTest::newRow("a chip without a latency timer")
        << "cp210x" << QByteArray() << true << std::optional<int>();
    QTest::newRow("a latency that is no number")
        << "ftdi_sio" << QByteArray("rapide\n") << true << std::optional<int>();
    QTest::newRow("a port with no USB device above it")
        << "serial8250" << QByteArray() << false << std::optional<int>();
}

void Tst_Compteurs_Liaison::adaptateur_dans_sysfs()
{
    QFETCH(QString, pilote);
    QFETCH(QByteArray, latence);
    QFETCH(bool, usb);
    QFETCH(std::optional<int>, latence_lue);

    // /sys/devices/…/usb1/1-1 (the USB device), its interface 1-1:1.0, the port ttyUSB0
    // with its driver link, the tty under it, and the two ways there: the bus's list and
    // /sys/dev/char/188:0.
    QTemporaryDir racine;
    QVERIFY(racine.isValid());
    QDir sys(racine.path());
    const QString appareil = QStringLiteral("devices/pci0000:00/usb1/1-1");
    const QString port = appareil + QStringLiteral("/1-1:1.0/ttyUSB0");
    QVERIFY(sys.mkpath(port + QStringLiteral("/tty/ttyUSB0")));
    QVERIFY(sys.mkpath(QStringLiteral("bus/usb-serial/drivers/") + pilote));
    QVERIFY(sys.mkpath(QStringLiteral("bus/usb-serial/devices")));
    QVERIFY(sys.mkpath(QStringLiteral("dev/char")));
    if (usb) {
        const std::pair<const char *, QByteArray> fichiers[] = {
            {"idVendor", "0403\n"},           {"idProduct", "6001\n"},  {"manufacturer", "FTDI\n"},
            {"product", "FT232R USB UART\n"}, {"serial", "A50285BI\n"},
        };
        for (const auto &[nom, contenu] : fichiers)
            QVERIFY(Ecrire_Fichier(sys.filePath(appareil + u'/' + QLatin1String(nom)), contenu));
    }
    if (!latence.isEmpty())
        QVERIFY(Ecrire_Fichier(sys.filePath(port + QStringLiteral("/latency_timer")), latence));
    QVERIFY(QFile::link(sys.filePath(QStringLiteral("bus/usb-serial/drivers/") + pilote),
                        sys.filePath(port + QStringLiteral("/driver"))));
    QVERIFY(QFile::link(QStringLiteral("../../../ttyUSB0"),
                        sys.filePath(port + QStringLiteral("/tty/ttyUSB0/device"))));
    QVERIFY(QFile::link(QStringLiteral("../../../") + port,
                        sys.filePath(QStringLiteral("bus/usb-serial/devices/ttyUSB0"))));
    QVERIFY(QFile::link(QStringLiteral("../../") + port + QStringLiteral("/tty/ttyUSB0"),
                        sys.filePath(QStringLiteral("dev/char/188:0"))));

    const Adaptateur_Usb lu =
        Identite::Lire_Adaptateur(sys.filePath(QStringLiteral("bus/usb-serial/devices/ttyUSB0")));
    if (usb) {
        QCOMPARE(lu.usb, QStringLiteral("0403:6001:A50285BI"));
        QCOMPARE(lu.appareil, QStringLiteral("FTDI, FT232R USB UART, n° de série A50285BI"));
        QCOMPARE(lu.pilote, pilote);
    } else {
        QVERIFY(lu.usb.isEmpty() && lu.appareil.isEmpty() && lu.pilote.isEmpty());
    }
    QCOMPARE(lu.latence_ms, latence_lue);

    // Found from the device's number as from the bus's list.
    const QString dossier = Identite::Dossier_Sysfs(makedev(188, 0), racine.path());
    QCOMPARE(dossier, racine.path() + QStringLiteral("/dev/char/188:0/device"));
    const Adaptateur_Usb par_numero = Identite::Lire_Adaptateur(dossier);
    QCOMPARE(par_numero.usb, lu.usb);
    QCOMPARE(par_numero.pilote, lu.pilote);
    QCOMPARE(par_numero.latence_ms, lu.latence_ms);
}

QTEST_GUILESS_MAIN(Tst_Compteurs_Liaison)
#include "tst_compteurs_liaison.moc"

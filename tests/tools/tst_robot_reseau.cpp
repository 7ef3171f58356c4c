// The robot simulator on the network: --tcp serves its bursts to one receiver at a
// time on 127.0.0.1, --udp sends each burst as one datagram. The receiver's end here
// is a plain socket of the test.
#include "Robot_Lance.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

namespace {

constexpr int Plafond_Ms = 20000;

// What a receiver connected to `adresse` (tcp://127.0.0.1:N) reads until `attendus`
// bytes have come.
QByteArray Lire_Tcp(QTcpSocket &socket, qsizetype attendus)
{
    QByteArray lus;
    QDeadlineTimer fin(Plafond_Ms);
    while (lus.size() < attendus && !fin.hasExpired()) {
        socket.waitForReadyRead(100);
        lus += socket.readAll();
    }
    return lus;
}

quint16 Port_De(const QString &adresse)
{
    return quint16(adresse.section(u':', -1).toUInt());
}

} // namespace

class Tst_Robot_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The first receiver gets the bursts; once it has gone, the next one does.
    void tcp_un_recepteur_apres_l_autre()
    {
        Robot_Lance robot;
        QVERIFY(robot.Demarrer(
            {"--tcp", "0", "--sequence", "FF 00 03 40", "--en-boucle", "--intervalle", "20"}));
        QVERIFY2(robot.peripherique.startsWith(QStringLiteral("tcp://127.0.0.1:")),
                 qPrintable(robot.peripherique));
        const quint16 port = Port_De(robot.peripherique);
        QVERIFY(port != 0);

        for (int recepteur = 0; recepteur < 2; ++recepteur) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, port);
            QVERIFY(socket.waitForConnected(Plafond_Ms));
            const QByteArray lus = Lire_Tcp(socket, 12);
            QVERIFY2(lus.size() >= 12, lus.toHex(' ').constData());
            // Whole frames, from the first byte on.
            QCOMPARE(lus.left(12), QByteArray::fromHex("FF000340FF000340FF000340"));
            socket.disconnectFromHost();
        }
        QVERIFY(robot.Attendre_Ligne(QStringLiteral("Le récepteur s'est déconnecté")));
        robot.processus.terminate();
        QVERIFY(robot.Terminer());
        QCOMPARE(robot.processus.exitCode(), 0);
    }

    void tcp_tout_part_avant_la_fin_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QByteArray>("entree"); // the journal, for --rejouer /dev/stdin
        QTest::addColumn<QByteArray>("attendus");
        QTest::newRow("a sequence") << QStringList{"--sequence", "FF 00 01 11 FF 00 02 22 FF 00 03 33",
                                                   "--intervalle", "0"}
                                    << QByteArray() << QByteArray::fromHex("FF000111FF000222FF000333");
        QTest::newRow("a journal replayed")
            << QStringList{"--rejouer", "/dev/stdin"}
            << QByteArray("# journal\nbloc 15:04:05.100 100 FF 00 03 40\nbarre 3 = 64\n"
                          "bloc 15:04:05.400 400 FF 00 05 C8\n")
            << QByteArray::fromHex("FF000340FF0005C8");
    }
    // A pattern that ends closes the connection once everything has gone.
    void tcp_tout_part_avant_la_fin()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QByteArray, entree);
        QFETCH(QByteArray, attendus);
        Robot_Lance robot;
        QVERIFY(robot.Demarrer(QStringList{"--tcp", "0"} + arguments, entree));
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, Port_De(robot.peripherique));
        QVERIFY(socket.waitForConnected(Plafond_Ms));
        QByteArray lus;
        QDeadlineTimer fin(Plafond_Ms);
        while (socket.state() == QAbstractSocket::ConnectedState && !fin.hasExpired()) {
            socket.waitForReadyRead(100);
            lus += socket.readAll();
        }
        lus += socket.readAll();
        QCOMPARE(lus, attendus);
        QVERIFY(robot.processus.waitForFinished(Plafond_Ms));
        QCOMPARE(robot.processus.exitCode(), 0);
    }

    // One burst, one datagram: two frames sent together arrive together.
    void udp_une_salve_un_datagramme()
    {
        QUdpSocket ecoute;
        QVERIFY(ecoute.bind(QHostAddress::LocalHost, 0));
        Robot_Lance robot;
        QVERIFY(robot.Demarrer({"--udp", QStringLiteral("127.0.0.1:%1").arg(ecoute.localPort()),
                                "--sequence", "FF 00 03 40 FF 00 05 C8", "--trames-par-salve", "2",
                                "--en-boucle", "--nombre", "6", "--intervalle", "20"}));
        QCOMPARE(robot.peripherique, QStringLiteral("udp://127.0.0.1:%1").arg(ecoute.localPort()));
        QList<QByteArray> datagrammes;
        QDeadlineTimer fin(Plafond_Ms);
        while (datagrammes.size() < 3 && !fin.hasExpired()) {
            ecoute.waitForReadyRead(100);
            while (ecoute.hasPendingDatagrams())
                datagrammes << ecoute.receiveDatagram().data();
        }
        QCOMPARE(datagrammes.size(), 3);
        for (const QByteArray &d : datagrammes)
            QCOMPARE(d, QByteArray::fromHex("FF000340FF0005C8"));
        QVERIFY(robot.processus.waitForFinished(Plafond_Ms));
        QCOMPARE(robot.processus.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(Tst_Robot_Reseau)
#include "tst_robot_reseau.moc"

// Reading what a port is mapped to when it names a robot on the network.
#include "Adresse_Reseau.h"
#include "Echec_Lisible.h"

#include <QtTest>

#include <algorithm>

// Checks the reading of network source texts in three table-driven pairs: a _data() slot fills
// rows, and the slot of the same name without that suffix runs once per row, fetching the columns
// by name. Accepted texts go through Lire() and back out through Texte(). Refused ones are checked
// down to the sentence the user gets, and the last pair covers Est_Reseau(), which says yes even
// to texts Lire() refuses. The rows share no state. The protocol enum is declared as a meta-type
// here because it travels through a test column.
Q_DECLARE_METATYPE(Adresse_Reseau::Protocole)

class Tst_Adresse_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bien_ecrites_data();
    void bien_ecrites();
    void mal_ecrites_data();
    void mal_ecrites();
    void reconnue_avant_lecture_data();
    void reconnue_avant_lecture();
};

void Tst_Adresse_Reseau::bien_ecrites_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<Adresse_Reseau::Protocole>("protocole");
    QTest::addColumn<QString>("hote");
    // Values are streamed in the order the columns are declared, and QTest checks each against its
    // column's type. The ports in the rows are int literals, hence int here and the cast in
    // bien_ecrites().
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("ecrite"); // Texte(): how the program writes it back

    using P = Adresse_Reseau::Protocole;
    QTest::newRow("tcp to a name") << "tcp://robot.local:2000" << P::Tcp << "robot.local" << 2000
                                   << "tcp://robot.local:2000";
    QTest::newRow("tcp to an IPv4 address")
        << "tcp://192.168.4.1:23" << P::Tcp << "192.168.4.1" << 23 << "tcp://192.168.4.1:23";
    // The brackets belong to the written form only: the host is kept without them, and Texte()
    // must put them back or the last colon could no longer be told from those of the address.
    QTest::newRow("tcp to an IPv6 address between brackets")
        << "tcp://[2001:db8::5]:2000" << P::Tcp << "2001:db8::5" << 2000 << "tcp://[2001:db8::5]:2000";
    QTest::newRow("tcp to the IPv6 loopback")
        << "tcp://[::1]:65535" << P::Tcp << "::1" << 65535 << "tcp://[::1]:65535";
    // Blanks are trimmed and the scheme is matched in either case, then written back in lower
    // case. This row also holds the lowest port, 1; the one above holds the highest, 65535.
    QTest::newRow("scheme in capitals, blanks around")
        << "  TCP://esp32-bridge:1  " << P::Tcp << "esp32-bridge" << 1 << "tcp://esp32-bridge:1";
    // Read as decimal, 2000, and not as octal, which would give 1024.
    QTest::newRow("port with leading zeros")
        << "tcp://robot:02000" << P::Tcp << "robot" << 2000 << "tcp://robot:2000";
    // An empty host is valid for udp only; the same form in tcp is refused with
    // Reseau_Hote_Manquant.
    QTest::newRow("udp on every address") << "udp://:4210" << P::Udp << "" << 4210 << "udp://:4210";
    QTest::newRow("udp on one address")
        << "udp://127.0.0.1:4210" << P::Udp << "127.0.0.1" << 4210 << "udp://127.0.0.1:4210";
    QTest::newRow("udp in a multicast group")
        << "udp://239.1.2.3:5000" << P::Udp << "239.1.2.3" << 5000 << "udp://239.1.2.3:5000";
    QTest::newRow("udp on an IPv6 address")
        << "udp://[::]:4210" << P::Udp << "::" << 4210 << "udp://[::]:4210";
}

void Tst_Adresse_Reseau::bien_ecrites()
{
    QFETCH(QString, texte);
    QFETCH(Adresse_Reseau::Protocole, protocole);
    QFETCH(QString, hote);
    QFETCH(int, port);
    QFETCH(QString, ecrite);

    Echec refus(Cause::Reseau_Espace); // a reading that succeeds leaves it as it was
    const auto adresse = Adresse_Reseau::Lire(texte, &refus);
    // A failed check leaves the function here, so the dereferences below run only on an address
    // that was read.
    QVERIFY2(adresse, qPrintable(refus.Message()));
    QCOMPARE(adresse->protocole, protocole);
    QCOMPARE(adresse->hote, hote);
    QCOMPARE(int(adresse->port), port);
    QCOMPARE(adresse->Texte(), ecrite);
    // What the program writes reads back as the same source.
    QCOMPARE(Adresse_Reseau::Lire(adresse->Texte()), adresse);
}

void Tst_Adresse_Reseau::mal_ecrites_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<Cause>("pourquoi");

    // Host and port are both absent; the port is the one reported.
    QTest::newRow("nothing after the scheme") << "tcp://" << Cause::Reseau_Port_Manquant;
    QTest::newRow("port zero") << "tcp://x:0" << Cause::Reseau_Port_Invalide;
    QTest::newRow("port above 65535") << "tcp://x:70000" << Cause::Reseau_Port_Invalide;
    // 65536 is one past the top and would become 0 if cut to 16 bits, so the range has to be
    // checked on the wider value.
    QTest::newRow("port of six digits that wraps to a small one")
        << "tcp://x:065536" << Cause::Reseau_Port_Invalide;
    QTest::newRow("port in letters") << "udp://:abc" << Cause::Reseau_Port_Invalide;
    QTest::newRow("negative port") << "tcp://x:-1" << Cause::Reseau_Port_Invalide;
    // QString's own integer conversion takes "+20" as 20, so a successful conversion is not enough
    // to accept a port.
    QTest::newRow("port with a sign") << "tcp://x:+20" << Cause::Reseau_Port_Invalide;
    QTest::newRow("no port") << "tcp://robot.local" << Cause::Reseau_Port_Manquant;
    QTest::newRow("colon without a port") << "tcp://robot.local:" << Cause::Reseau_Port_Manquant;
    QTest::newRow("tcp without a host") << "tcp://:2000" << Cause::Reseau_Hote_Manquant;
    QTest::newRow("blank inside the host") << "tcp://robot local:2000" << Cause::Reseau_Espace;
    // The blank is reported for itself, ahead of the port it would also make invalid.
    QTest::newRow("blank before the port") << "tcp://robot: 2000" << Cause::Reseau_Espace;
    QTest::newRow("tab inside") << "udp://:42\t10" << Cause::Reseau_Espace;
    // "::1:2000" is itself a valid IPv6 address, so without brackets nothing says whether 2000 is
    // a port or the last group.
    QTest::newRow("IPv6 without brackets") << "tcp://::1:2000" << Cause::Reseau_IPv6_Sans_Crochets;
    QTest::newRow("bracket never closed") << "tcp://[::1:2000" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("brackets around a name") << "tcp://[robot]:2000" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("an IPv6 address with a zone")
        << "tcp://[fe80::1%eth0]:2000" << Cause::Reseau_Hote_Invalide;
    // QUrl's own reading of an IPv6 address stops at a NUL, and would take the rest for nothing.
    QTest::newRow("an IPv6 address with a NUL inside")
        << QString::fromUtf8("tcp://[1::5\0x]:11", 17) << Cause::Reseau_Hote_Invalide;
    // The literal is split because a hex escape takes every hex digit that follows: in one piece,
    // \x01b would be read as the single character 0x1B.
    QTest::newRow("a name with a control character") << "tcp://ro\x01"
                                                        "bot:23"
                                                     << Cause::Reseau_Hote_Invalide;
    QTest::newRow("a megabyte-long name")
        << "tcp://" + QString(1'000'000, u'a') + ":2000" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("a megabyte after the port")
        << "tcp://robot:2000/" + QString(1'000'000, u'x') << Cause::Reseau_Reste;
    QTest::newRow("an escape sequence in the port") << "udp://:42\x1b[2J" << Cause::Reseau_Port_Invalide;
    // For udp, a host that is not an IP address is refused as a name before its characters are
    // judged, so the controls reach the message and have to be made readable there.
    QTest::newRow("DEL and a C1 control (CSI) in a UDP name")
        << QString::fromUtf8("udp://ro\x7f\u009b2J:42") << Cause::Reseau_Udp_Nom;
    QTest::newRow("nothing after the brackets") << "tcp://[::1]" << Cause::Reseau_Port_Manquant;
    // Four numbers with dots are judged as an IPv4 address and do not fall back to being a host
    // name, though every character here could be in one.
    QTest::newRow("IPv4 with a part above 255") << "tcp://192.168.1.300:23" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("IPv4 with three parts") << "tcp://10.0.1:23" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("name with a character no name has") << "tcp://ro$bot:23" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("name with an empty label") << "tcp://robot..local:23" << Cause::Reseau_Hote_Invalide;
    QTest::newRow("a path after the port") << "tcp://robot:2000/x" << Cause::Reseau_Reste;
    QTest::newRow("a user name before the host") << "tcp://moi@robot:2000" << Cause::Reseau_Reste;
    QTest::newRow("a query after the port") << "tcp://robot:2000?a=1" << Cause::Reseau_Reste;
    QTest::newRow("udp on a name") << "udp://robot.local:4210" << Cause::Reseau_Udp_Nom;
    QTest::newRow("another scheme") << "http://robot:80" << Cause::Reseau_Protocole;
    QTest::newRow("a device path") << "/dev/ttyUSB0" << Cause::Reseau_Protocole;
    QTest::newRow("nothing at all") << "" << Cause::Reseau_Protocole;
}

// Refused with the French reason, which names the text as written and what is wrong.
void Tst_Adresse_Reseau::mal_ecrites()
{
    QFETCH(QString, texte);
    QFETCH(Cause, pourquoi);

    Echec refus;
    QVERIFY(!Adresse_Reseau::Lire(texte, &refus));
    // The outer cause is the same for every row. What differs is the second value, a sentence
    // built from the row's own cause.
    QCOMPARE(refus.cause, Cause::Source_Reseau_Illisible);
    QCOMPARE(refus.valeurs.value(0), Citer(texte));
    // The reason given is the one expected: its sentence is the second value.
    const QString attendue = Modele_Echec(pourquoi).section(u'%', 0, 0);
    // Only the words before the first placeholder can be compared: the model still holds %1 where
    // the reason given holds a value.
    QVERIFY2(refus.valeurs.value(1).startsWith(attendue),
             qPrintable(refus.valeurs.value(1) + " / " + Modele_Echec(pourquoi)));
    // Whatever the reason, the message shows a well-written source to copy.
    QVERIFY(refus.Message().contains(QStringLiteral("tcp://robot.local:2000")));
    // However long the text, the message stays a few lines, with no control character
    // for the screen or the terminal.
    const QString message = refus.Message();
    QVERIFY2(message.size() < 1000, qPrintable(message.left(1000)));
    // This category covers line ends and tabs as well as ESC, DEL and the C1 range, so a raw tab
    // or escape from the rows above would fail here.
    QVERIFY2(std::none_of(message.cbegin(), message.cend(),
                          [](QChar c) { return c.category() == QChar::Other_Control; }),
             qPrintable(message));
    // The reason is optional: a caller that does not ask for it gets the same refusal.
    QVERIFY(!Adresse_Reseau::Lire(texte));
}

void Tst_Adresse_Reseau::reconnue_avant_lecture_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("reseau");

    QTest::newRow("tcp, well written") << "tcp://robot:2000" << true;
    // The scheme with its two slashes is enough; nothing after it is looked at.
    QTest::newRow("tcp, badly written") << "tcp://" << true;
    QTest::newRow("udp in capitals after blanks") << "  UDP://:abc" << true;
    QTest::newRow("a device path") << "/dev/ttyUSB0" << false;
    // The scheme counts only at the start, leading blanks aside, so a path may contain it.
    QTest::newRow("a path that holds tcp:// further on") << "/tmp/tcp://x" << false;
    QTest::newRow("the scheme without its slashes") << "tcp:robot:2000" << false;
}

// A text meant as a network source is told apart from a device path before it is read,
// so that a badly written one is refused as a source, not as a path.
void Tst_Adresse_Reseau::reconnue_avant_lecture()
{
    QFETCH(QString, texte);
    QFETCH(bool, reseau);
    QCOMPARE(Adresse_Reseau::Est_Reseau(texte), reseau);
}

QTEST_GUILESS_MAIN(Tst_Adresse_Reseau)
#include "tst_adresse_reseau.moc"

// Telling the device a port was receiving from a newcomer under its name.
#include "Identite_Peripherique.h"
#include "Pty.h"

#include <QtTest>

namespace {

// Paths and number stay fixed, so two adapters made here differ only by usb and inode.
Identite_Peripherique Adaptateur(const QString &usb, quint64 inode = 10)
{
    Identite_Peripherique i;
    i.chemin = i.cible = QStringLiteral("/dev/ttyUSB0");
    i.usb = usb;
    i.numero = 0xbc00;
    i.inode = inode;
    return i;
}

// lien_inode and lien_changement_ns describe the link itself, numero and inode what it leads to.
// The latter two stay fixed, even when another cible is given.
Identite_Peripherique Lien(quint64 inode, qint64 changement,
                           const QString &cible = QStringLiteral("/dev/pts/4"))
{
    Identite_Peripherique i;
    i.chemin = QStringLiteral("/tmp/robot");
    i.cible = cible;
    i.lien = true;
    i.lien_inode = inode;
    i.lien_changement_ns = changement;
    i.numero = 0x8804;
    i.inode = 7;
    return i;
}

Identite_Peripherique Noeud(const QString &chemin, quint64 numero, quint64 inode)
{
    Identite_Peripherique i;
    i.chemin = i.cible = chemin;
    i.numero = numero;
    i.inode = inode;
    return i;
}

} // namespace

class Tst_Identite_Peripherique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void meme_peripherique_data();
    void meme_peripherique();
    void pseudo_terminal_nu_data();
    void pseudo_terminal_nu();
    void lue_sur_un_lien();
};

void Tst_Identite_Peripherique::meme_peripherique_data()
{
    QTest::addColumn<Identite_Peripherique>("avant");
    QTest::addColumn<Identite_Peripherique>("maintenant");
    QTest::addColumn<bool>("meme");

    const QString ftdi = QStringLiteral("0403:6001:A50285BI");
    // The inode goes from 10 to 99, yet the equal usb text makes it the same device.
    QTest::newRow("the same adapter plugged back (a new node)")
        << Adaptateur(ftdi, 10) << Adaptateur(ftdi, 99) << true;
    QTest::newRow("another adapter of the same model")
        << Adaptateur(ftdi) << Adaptateur(QStringLiteral("0403:6001:B00000XY")) << false;
    QTest::newRow("another kind of adapter")
        << Adaptateur(ftdi) << Adaptateur(QStringLiteral("1a86:7523:")) << false;
    // Path, number and inode all match; the missing usb text is what tells them apart.
    QTest::newRow("an adapter's name now on a pseudo-terminal")
        << Adaptateur(ftdi) << Noeud(QStringLiteral("/dev/ttyUSB0"), 0xbc00, 10) << false;
    // The same inode and the same change time mean the link was not made again, so it may now lead
    // to a stranger that took the freed number: not the same.
    QTest::newRow("a link left behind, leading somewhere again") << Lien(5, 100) << Lien(5, 100) << false;
    // A link made again is accepted, here with a change time of 100 then 200, even though it leads
    // to another terminal.
    QTest::newRow("a link made again") << Lien(5, 100) << Lien(5, 200, QStringLiteral("/dev/pts/9")) << true;
    QTest::newRow("a link made again on the same inode") << Lien(5, 100) << Lien(5, 300) << true;
    QTest::newRow("a link replaced by the device itself")
        << Lien(5, 100) << Noeud(QStringLiteral("/tmp/robot"), 0x8804, 7) << false;
    // Equal in every field and still refused, because a freed number is given to the next terminal
    // opened.
    QTest::newRow("a pseudo-terminal's number, whatever has it now")
        << Noeud(QStringLiteral("/dev/pts/4"), 0x8804, 7) << Noeud(QStringLiteral("/dev/pts/4"), 0x8804, 7)
        << false;
    QTest::newRow("any other device, the same node")
        << Noeud(QStringLiteral("/dev/rfcomm0"), 0xd800, 3)
        << Noeud(QStringLiteral("/dev/rfcomm0"), 0xd800, 3) << true;
    // With neither usb text nor link to go by, the inode decides: 3 then 4 is another node.
    QTest::newRow("any other device, a new node")
        << Noeud(QStringLiteral("/dev/rfcomm0"), 0xd800, 3)
        << Noeud(QStringLiteral("/dev/rfcomm0"), 0xd800, 4) << false;
}

void Tst_Identite_Peripherique::meme_peripherique()
{
    QFETCH(Identite_Peripherique, avant);
    QFETCH(Identite_Peripherique, maintenant);
    QFETCH(bool, meme);

    QCOMPARE(Identite::Meme_Peripherique(avant, maintenant), meme);
}

void Tst_Identite_Peripherique::pseudo_terminal_nu_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("nu");

    QTest::newRow("a number") << "/dev/pts/3" << true;
    // The answer has to come from the text of the path, without needing a node on disk.
    QTest::newRow("a large number that does not exist") << "/dev/pts/98765" << true;
    QTest::newRow("the multiplexer") << "/dev/pts/ptmx" << false;
    QTest::newRow("no number") << "/dev/pts/" << false;
    QTest::newRow("an adapter") << "/dev/ttyUSB0" << false;
    QTest::newRow("a folder named alike") << "/tmp/dev/pts/3" << false;
}

void Tst_Identite_Peripherique::pseudo_terminal_nu()
{
    QFETCH(QString, chemin);
    QFETCH(bool, nu);

    QCOMPARE(Identite::Est_Pseudo_Terminal_Nu(chemin), nu);
}

// A real link to a real pseudo-terminal: the link and the device it leads to.
void Tst_Identite_Peripherique::lue_sur_un_lien()
{
    // Must outlive the readings below: the slave's node goes away once the pseudo-terminal is
    // closed.
    Pty pty;
    QVERIFY(pty.Est_Ouvert());
    QTemporaryDir dossier;
    const QString lien = dossier.filePath(QStringLiteral("robot"));
    QVERIFY(QFile::link(pty.Chemin_Esclave(), lien));

    const std::optional<Identite_Peripherique> identite = Identite::Lire(lien);
    QVERIFY(identite);
    // chemin keeps the name that was asked for; cible is where the link leads.
    QCOMPARE(identite->chemin, lien);
    QCOMPARE(identite->cible, pty.Chemin_Esclave());
    QVERIFY(identite->lien);
    QVERIFY(identite->usb.isEmpty());
    // Reached by a link it does not count as bare, while the same terminal read by its number
    // does. The equal numero shows that both readings describe one device.
    QVERIFY(!identite->Pseudo_Terminal_Nu());
    QCOMPARE(identite->Description(), pty.Chemin_Esclave());
    const std::optional<Identite_Peripherique> numero = Identite::Lire(pty.Chemin_Esclave());
    QVERIFY(numero && numero->Pseudo_Terminal_Nu());
    QCOMPARE(numero->numero, identite->numero);
    // A name that leads nowhere gives an empty result.
    QVERIFY(!Identite::Lire(dossier.filePath(QStringLiteral("absent"))));
}

QTEST_GUILESS_MAIN(Tst_Identite_Peripherique)
#include "tst_identite_peripherique.moc"

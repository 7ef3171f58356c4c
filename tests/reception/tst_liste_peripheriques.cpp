// The devices present and their stable names. The machine running the tests has no
// adapter to show, so pseudo-terminals stand for the devices and a folder of
// symbolic links made here stands for /dev/serial/by-id.
#include "Controle_Peripherique.h"
#include "Liste_Peripheriques.h"
#include "Pty.h"

#include <QtTest>

using Liste_Peripheriques::Peripherique;

class Tst_Liste_Peripheriques : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void texte_data();
    void texte();
    void port_integre_data();
    void port_integre();

    void liens_stables_menent_aux_peripheriques();
    void nom_a_garder_data();
    void nom_a_garder();
    void dossier_choisi_par_defaut();
    void liens_series_d_un_dossier();

private:
    // Only builds the path of a name in the shared folder; it does not create or check anything
    // there.
    QString Lien(const char *nom) const { return m_dossier.filePath(QLatin1String(nom)); }

    // Filled once by initTestCase and shared by all the tests, whose expected names depend on its
    // exact content. A test that needs other links makes a folder of its own.
    QTemporaryDir m_dossier;
    // These three stay open for the whole run, because a slave path disappears with its master and
    // the links would then lead nowhere.
    Pty m_adaptateur; // has a stable link
    Pty m_second;     // reached by a relative link, and by two links
    Pty m_sans_lien;  // has none
};

void Tst_Liste_Peripheriques::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    QVERIFY(m_adaptateur.Est_Ouvert() && m_second.Est_Ouvert() && m_sans_lien.Est_Ouvert());
    QVERIFY(
        QFile::link(m_adaptateur.Chemin_Esclave(), Lien("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0")));
    // udev writes its links relative to the folder (../../ttyUSB0).
    const QString relatif = QDir(m_dossier.path()).relativeFilePath(m_second.Chemin_Esclave());
    // For a folder /tmp/x and a slave /dev/pts/4 the target is ../../dev/pts/4. The system
    // resolves it from the link's folder, not from the current directory, so code that reads the
    // raw target must do the same.
    QVERIFY(::symlink(QFile::encodeName(relatif).constData(),
                      QFile::encodeName(Lien("usb-Prolific_PL2303-if00-port0")).constData())
            == 0);
    // Sorts after "usb-Prolific...", so the tests below can tell which of the two links is kept
    // for this device.
    QVERIFY(QFile::link(m_second.Chemin_Esclave(), Lien("usb-zz_meme_adaptateur")));
    // Neither of these leads to a device.
    QVERIFY(QFile::link(m_dossier.filePath("parti"), Lien("usb-debranche-if00-port0")));
    // Opening it for writing creates it: a plain file among the links, which must not be taken for
    // a device.
    QFile fichier(Lien("pas-un-lien"));
    QVERIFY(fichier.open(QIODevice::WriteOnly));
}

void Tst_Liste_Peripheriques::texte_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("fabricant");
    QTest::addColumn<QString>("numero");
    QTest::addColumn<QString>("texte");

    // The full form is path, dash, description, maker in brackets, then the number after a comma.
    // The next rows drop parts to show that no separator is left behind.
    QTest::newRow("everything known") << "FT232R USB UART"
                                      << "FTDI"
                                      << "A50285BI"
                                      << "/dev/ttyUSB0 — FT232R USB UART (FTDI), n° A50285BI";
    QTest::newRow("no serial number") << "FT232R USB UART"
                                      << "FTDI"
                                      << ""
                                      << "/dev/ttyUSB0 — FT232R USB UART (FTDI)";
    // With no description to follow, the maker takes its place and loses the brackets.
    QTest::newRow("the maker alone") << ""
                                     << "Prolific"
                                     << ""
                                     << "/dev/ttyUSB0 — Prolific";
    QTest::newRow("the number alone") << ""
                                      << ""
                                      << "0001"
                                      << "/dev/ttyUSB0 — n° 0001";
    QTest::newRow("maker and number") << ""
                                      << "Arduino"
                                      << "7543"
                                      << "/dev/ttyUSB0 — Arduino, n° 7543";
    QTest::newRow("nothing known") << ""
                                   << ""
                                   << ""
                                   << "/dev/ttyUSB0";
    // Fields holding only spaces count as empty, so not even the dash appears.
    QTest::newRow("blanks only") << "  "
                                 << " "
                                 << "  "
                                 << "/dev/ttyUSB0";
}

void Tst_Liste_Peripheriques::texte()
{
    QFETCH(QString, description);
    QFETCH(QString, fabricant);
    QFETCH(QString, numero);
    QFETCH(QString, texte);

    // The second field is empty in every row; only the description, the maker and the number vary.
    QCOMPARE(Liste_Peripheriques::Texte({"/dev/ttyUSB0", {}, description, fabricant, numero}), texte);
}

void Tst_Liste_Peripheriques::port_integre_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<bool>("integre");

    QTest::newRow("ttyS0") << "/dev/ttyS0" << true;
    QTest::newRow("ttyS12") << "/dev/ttyS12" << true;
    QTest::newRow("USB adapter") << "/dev/ttyUSB0" << false;
    QTest::newRow("USB modem") << "/dev/ttyACM0" << false;
    // Begins with "ttyS" like a PC port, but a letter follows instead of a number, so a test on
    // the prefix alone would accept it wrongly.
    QTest::newRow("an ARM board's port, not a PC port") << "/dev/ttySAC0" << false;
    // Ends in "ttyS0", so looking only at the end of the path would be wrong too.
    QTest::newRow("stable link") << "/dev/serial/by-id/usb-ttyS0" << false;
}

void Tst_Liste_Peripheriques::port_integre()
{
    QFETCH(QString, chemin);
    QFETCH(bool, integre);
    QCOMPARE(Liste_Peripheriques::Est_Integre(chemin), integre);
}

// Each device a link leads to is listed once, with the first of its links, even
// though the system itself does not list pseudo-terminals.
void Tst_Liste_Peripheriques::liens_stables_menent_aux_peripheriques()
{
    const QList<Peripherique> presents = Liste_Peripheriques::Presents(m_dossier.path());
    // Looks devices up by path instead of comparing the whole list, which may also hold real ports
    // of the machine running the tests.
    const auto trouver = [&](const QString &chemin) -> std::optional<Peripherique> {
        for (const Peripherique &p : presents)
            if (p.chemin == chemin)
                return p;
        return std::nullopt;
    };
    const auto adaptateur = trouver(m_adaptateur.Chemin_Esclave());
    QVERIFY(adaptateur);
    QCOMPARE(adaptateur->lien_stable, Lien("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    const auto second = trouver(m_second.Chemin_Esclave());
    QVERIFY(second);
    // Two links lead here, and the one whose name sorts first is kept. It is also the relative
    // one, so this checks that its target was resolved from the right folder.
    QCOMPARE(second->lien_stable, Lien("usb-Prolific_PL2303-if00-port0"));
    // Without a link nothing brings a pseudo-terminal into the list, which shows that the two
    // found above came from their links.
    QVERIFY(!trouver(m_sans_lien.Chemin_Esclave()));
    QVERIFY(!trouver(m_dossier.filePath("parti")));
    QVERIFY(!trouver(Lien("pas-un-lien")));

    QStringList chemins;
    for (const Peripherique &p : presents)
        chemins << p.chemin;
    // Two links, one entry: devices are merged by the path they resolve to.
    QCOMPARE(chemins.count(m_second.Chemin_Esclave()), 1);
    QStringList tries = chemins;
    tries.sort();
    QCOMPARE(chemins, tries);
}

void Tst_Liste_Peripheriques::nom_a_garder_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("garde");

    const QString ftdi = Lien("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QTest::newRow("a device that has a stable link") << m_adaptateur.Chemin_Esclave() << ftdi;
    // Giving back a name already kept must not change it, so the conversion can be applied again
    // without harm.
    QTest::newRow("the stable link itself") << ftdi << ftdi;
    QTest::newRow("a device without a link") << m_sans_lien.Chemin_Esclave() << m_sans_lien.Chemin_Esclave();
    // A name that cannot be matched to a link comes back as it was, not empty, so the user's
    // choice survives while the device is away.
    QTest::newRow("a missing device") << "/dev/ttyUSB9"
                                      << "/dev/ttyUSB9";
    QTest::newRow("a link that leads nowhere")
        << Lien("usb-debranche-if00-port0") << Lien("usb-debranche-if00-port0");
}

void Tst_Liste_Peripheriques::nom_a_garder()
{
    QFETCH(QString, chemin);
    QFETCH(QString, garde);
    QCOMPARE(Liste_Peripheriques::Nom_A_Garder(chemin, m_dossier.path()), garde);
}

void Tst_Liste_Peripheriques::dossier_choisi_par_defaut()
{
    QCOMPARE(Liste_Peripheriques::Dossier_Liens_Stables(), QStringLiteral("/dev/serial/by-id"));
    // From here on, calls that name no folder use this one, including those made inside
    // Controle_Peripherique.
    Liste_Peripheriques::Changer_Dossier_Liens_Stables(m_dossier.path());
    QCOMPARE(Liste_Peripheriques::Nom_A_Garder(m_second.Chemin_Esclave()),
             Lien("usb-Prolific_PL2303-if00-port0"));
    // A failure message names the same devices the menus offer.
    QVERIFY(Controle_Peripherique::Presents().contains(m_second.Chemin_Esclave()));
    QVERIFY(!Controle_Peripherique::Presents().contains(m_sans_lien.Chemin_Esclave()));
    // An empty path brings back the default folder. The setting is not tied to any object, so it
    // would otherwise still apply to what runs next.
    Liste_Peripheriques::Changer_Dossier_Liens_Stables({});
    QCOMPARE(Liste_Peripheriques::Dossier_Liens_Stables(), QStringLiteral("/dev/serial/by-id"));
}

// Only links to terminals count: a link to another kind of device, a link that leads
// nowhere and a plain file are left out, and nothing is opened to tell.
void Tst_Liste_Peripheriques::liens_series_d_un_dossier()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QVERIFY(QFile::link(m_adaptateur.Chemin_Esclave(), dossier.filePath("robot")));
    // A leading dot hides the name from an ordinary folder listing, yet the link must be found.
    // The target has no link in the shared folder, but that plays no part here.
    QVERIFY(QFile::link(m_sans_lien.Chemin_Esclave(), dossier.filePath(".robot-cache")));
    // A character device like a serial port, but not a terminal, so being a device is not enough.
    QVERIFY(QFile::link("/dev/null", dossier.filePath("nul")));
    QVERIFY(QFile::link(dossier.filePath("parti"), dossier.filePath("debranche")));
    QFile fichier(dossier.filePath("fichier"));
    QVERIFY(fichier.open(QIODevice::WriteOnly));

    // The whole list is compared: the links' own paths rather than their targets, in name order,
    // where "." comes before "r".
    QCOMPARE(Liste_Peripheriques::Liens_Series(dossier.path()),
             (QStringList{dossier.filePath(".robot-cache"), dossier.filePath("robot")}));
    // A folder that does not exist gives an empty list, as on a machine where no adapter has been
    // plugged in and by-id is absent.
    QVERIFY(Liste_Peripheriques::Liens_Series(dossier.filePath("absent")).isEmpty());
}

QTEST_GUILESS_MAIN(Tst_Liste_Peripheriques)
#include "tst_liste_peripheriques.moc"

// The devices the port menu remembers: the pure rules (order, cap, present first) on
// plain lists, then what the private store keeps.
#include "Echec_Lisible.h"
#include "Peripheriques_Recents.h"
#include "Ports_Series.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <memory>

// One private store serves the whole run. It is made in initTestCase, and init blanks both keys
// before each test and each data row, so no test depends on what an earlier one remembered.
class Tst_Peripheriques_Recents : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void ajouter_data();
    void ajouter();
    void presents_d_abord_data();
    void presents_d_abord();
    void texte_et_liste();
    void retenir_garde_les_cinq_derniers();
    void retenir_un_lien_garde_son_dossier();
    void rien_d_autre_n_est_ecrit();
    void stockage_impossible_a_ecrire();

private:
    // Held by pointer so that the temporary store is made in initTestCase, where a failure to set
    // it up can be reported, and lasts as long as the test object.
    std::unique_ptr<Stockage_Temporaire> m_stockage;
};

void Tst_Peripheriques_Recents::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Peripheriques_Recents::init()
{
    const auto store = Stockage::Ouvrir_Stockage();
    // The list of devices and the list of folders are stored under two keys and are blanked
    // together. The tests that call Retenir compare the full lists, so a leftover entry in either
    // would make them fail.
    QVERIFY(Stockage::Ecrire_Valeurs(*store, Peripheriques_Recents::Section(),
                                     {{Peripheriques_Recents::Cle_Recents(), QString()},
                                      {Peripheriques_Recents::Cle_Dossiers(), QString()}}));
}

void Tst_Peripheriques_Recents::ajouter_data()
{
    QTest::addColumn<QStringList>("avant");
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QStringList>("apres");

    QTest::newRow("first device") << QStringList{} << "/dev/ttyUSB0" << QStringList{"/dev/ttyUSB0"};
    QTest::newRow("new device goes first")
        << QStringList{"/dev/a", "/dev/b"} << "/dev/c" << QStringList{"/dev/c", "/dev/a", "/dev/b"};
    // The path is taken out of its old place before it goes to the front: a, b, c with c chosen
    // again gives c, a, b, still three entries.
    QTest::newRow("a device chosen again moves up, named once")
        << QStringList{"/dev/a", "/dev/b", "/dev/c"} << "/dev/c"
        << QStringList{"/dev/c", "/dev/a", "/dev/b"};
    QTest::newRow("blanks around the path go")
        << QStringList{"/dev/a"} << " /dev/b " << QStringList{"/dev/b", "/dev/a"};
    // The cap is five: /dev/6 enters at the front and /dev/5, the last and so the oldest, drops
    // out.
    QTest::newRow("the sixth pushes the oldest out")
        << QStringList{"/dev/1", "/dev/2", "/dev/3", "/dev/4", "/dev/5"} << "/dev/6"
        << QStringList{"/dev/6", "/dev/1", "/dev/2", "/dev/3", "/dev/4"};
    QTest::newRow("an empty path changes nothing") << QStringList{"/dev/a"} << "" << QStringList{"/dev/a"};
}

void Tst_Peripheriques_Recents::ajouter()
{
    QFETCH(QStringList, avant);
    QFETCH(QString, chemin);
    QFETCH(QStringList, apres);

    QCOMPARE(Peripheriques_Recents::Ajouter(avant, chemin), apres);
}

void Tst_Peripheriques_Recents::presents_d_abord_data()
{
    QTest::addColumn<QStringList>("recents");
    QTest::addColumn<QStringList>("presents");
    QTest::addColumn<QStringList>("attendus");

    const QStringList cinq{"/dev/1", "/dev/2", "/dev/3", "/dev/4", "/dev/5"};
    QTest::newRow("all present: most recent first") << cinq << cinq << cinq;
    QTest::newRow("none present: most recent first") << cinq << QStringList{} << cinq;
    // The order within the present group comes from the recent list, not from the list of present
    // devices: 4 and 2 are given as present, yet 2 comes out before 4.
    QTest::newRow("present ones first, each group in its order")
        << cinq << QStringList{"/dev/4", "/dev/2"}
        << QStringList{"/dev/2", "/dev/4", "/dev/1", "/dev/3", "/dev/5"};
}

void Tst_Peripheriques_Recents::presents_d_abord()
{
    QFETCH(QStringList, recents);
    QFETCH(QStringList, presents);
    QFETCH(QStringList, attendus);

    // Presence is asked through a function, so the rule can be tried on made-up paths without
    // looking at the disk.
    const auto present = [&](const QString &chemin) { return presents.contains(chemin); };
    QCOMPARE(Peripheriques_Recents::Presents_D_Abord(recents, present), attendus);
}

// Paths with commas and blanks, which an INI list would split, come back whole.
void Tst_Peripheriques_Recents::texte_et_liste()
{
    const QStringList chemins{"/dev/serial/by-id/usb-A, B-if00", "/tmp/robot 2"};
    QCOMPARE(Peripheriques_Recents::Liste(Peripheriques_Recents::Texte(chemins)), chemins);
    // Liste takes one path per line, skips the empty lines and trims the blanks around each path.
    // The blank inside "/tmp/robot 2" above is kept, since it is not at an end.
    QCOMPARE(Peripheriques_Recents::Liste("\n/dev/a\n\n /dev/b \n"), (QStringList{"/dev/a", "/dev/b"}));
}

void Tst_Peripheriques_Recents::retenir_garde_les_cinq_derniers()
{
    QVERIFY(Peripheriques_Recents::Recents().isEmpty());
    // Seven devices for five places: 1 and 2 are pushed out and 7, the last retained, comes first.
    // A default Echec stands for success.
    for (int i = 1; i <= 7; ++i)
        QCOMPARE(Peripheriques_Recents::Retenir(QStringLiteral("/dev/ttyUSB%1").arg(i)), Echec());
    QCOMPARE(Peripheriques_Recents::Recents(),
             (QStringList{"/dev/ttyUSB7", "/dev/ttyUSB6", "/dev/ttyUSB5", "/dev/ttyUSB4", "/dev/ttyUSB3"}));
    // Plain device paths are no links: no folder is remembered for them.
    QVERIFY(Peripheriques_Recents::Dossiers().isEmpty());
}

void Tst_Peripheriques_Recents::retenir_un_lien_garde_son_dossier()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString lien = dossier.filePath("robot");
    // The link needs an existing target that is the same on any Unix system; /dev/null serves, and
    // nothing is read from it.
    QVERIFY(QFile::link("/dev/null", lien));

    QCOMPARE(Peripheriques_Recents::Retenir(lien), Echec());
    // This name does not exist in the folder, yet it is remembered among the recent devices like
    // any other path.
    QCOMPARE(Peripheriques_Recents::Retenir(dossier.filePath("autre-nom-absent")), Echec());
    // Retaining the link again brings it back ahead of the absent name. Its folder was already
    // remembered by the first call and must still be listed once.
    QCOMPARE(Peripheriques_Recents::Retenir(lien), Echec());
    QCOMPARE(Peripheriques_Recents::Recents(), (QStringList{lien, dossier.filePath("autre-nom-absent")}));
    QCOMPARE(Peripheriques_Recents::Dossiers(), QStringList{dossier.path()});
}

// The mapping of the ports and the eight line settings stay as they were.
void Tst_Peripheriques_Recents::rien_d_autre_n_est_ecrit()
{
    // Port 1 is cleared first, so that a mapping found afterwards could only come from Retenir.
    Stockage_Temporaire::Oublier_Port(1);
    QCOMPARE(Peripheriques_Recents::Retenir("/dev/ttyACM0"), Echec());
    QVERIFY(!Ports_Series::Peripherique(1).configure);
    const auto store = Stockage::Ouvrir_Stockage();
    QVERIFY(!Stockage::Lire_Valeur(*store, Stockage::Section_Parametres, "Port"));
    // The section and key are written out here instead of being taken from Section() and
    // Cle_Recents(), which pins the spelling used in the file.
    QCOMPARE(Stockage::Lire_Valeur(*store, "Peripheriques", "Recents"), QString("/dev/ttyACM0"));
}

// A folder stands where the store's file should be: the failure is said, not hidden.
void Tst_Peripheriques_Recents::stockage_impossible_a_ecrire()
{
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    // The file left by init has to go first, because mkpath cannot make a folder where a file
    // stands.
    QFile::remove(fichier);
    QVERIFY(QDir().mkpath(fichier));
    // The folder is removed even when a check below returns early; otherwise the writes made by
    // init would fail in any test that follows.
    const auto restaurer = qScopeGuard([&] { QDir().rmdir(fichier); });
    QCOMPARE(Peripheriques_Recents::Retenir("/dev/ttyUSB0"),
             Echec(Cause::Recents_Non_Enregistres, {fichier}));
    // The refused device must not show up as remembered either, so a later reading agrees with the
    // failure just reported.
    QVERIFY(Peripheriques_Recents::Recents().isEmpty());
}

QTEST_GUILESS_MAIN(Tst_Peripheriques_Recents)
#include "tst_peripheriques_recents.moc"

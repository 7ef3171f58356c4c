// The watch for a device that has gone: a pseudo-terminal is the device, a symbolic
// link made here stands for its name under /dev/serial/by-id, and the serial link
// itself reopens it.
#include "Changement_Dossier.h"
#include "Echec_Lisible.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Surveillance_Peripherique.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

class Tst_Surveillance_Peripherique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void retour_du_lien_rouvre_le_peripherique_data();
    void retour_du_lien_rouvre_le_peripherique();
    void refus_repetes_data();
    void refus_repetes();
    void chemin_jamais_revenu_ne_coute_rien();
    void arret_et_port_reattribue_data();
    void arret_et_port_reattribue();
    void chemin_encore_present_au_depart();

private:
    Surveillance_Peripherique::Reouverture Ouvrir_Par_La_Liaison(const QString &chemin);

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<Liaison_Serie> m_liaison;
    std::unique_ptr<Surveillance_Peripherique> m_surveillance;
    int m_essais = 0;
};

void Tst_Surveillance_Peripherique::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert());
    m_liaison = std::make_unique<Liaison_Serie>();
    m_surveillance = std::make_unique<Surveillance_Peripherique>();
    m_essais = 0;
}

void Tst_Surveillance_Peripherique::cleanup()
{
    m_surveillance.reset();
    m_liaison.reset();
    m_robot.reset();
    m_dossier.reset();
}

Surveillance_Peripherique::Reouverture
Tst_Surveillance_Peripherique::Ouvrir_Par_La_Liaison(const QString &chemin)
{
    return [this, chemin]() -> std::optional<Echec> {
        ++m_essais;
        return m_liaison->Ouvrir_Liaison(chemin, QStringLiteral("9600,N,8,1"), 0);
    };
}

void Tst_Surveillance_Peripherique::retour_du_lien_rouvre_le_peripherique_data()
{
    QTest::addColumn<QString>("sous_dossier"); // where the link goes, inside the temporary folder

    QTest::newRow("the link's folder exists") << "";
    // /dev/serial/by-id goes away with the last adapter and comes back with the next one.
    QTest::newRow("the link's folder does not exist yet") << "serial/by-id";
}

void Tst_Surveillance_Peripherique::retour_du_lien_rouvre_le_peripherique()
{
    QFETCH(QString, sous_dossier);

    const QString dossier = QDir(m_dossier->path()).filePath(sous_dossier);
    const QString lien = QDir(dossier).filePath("usb-Robot_Orvanne-if00-port0");
    QSignalSpy retablie(m_surveillance.get(), &Surveillance_Peripherique::Retablie);
    QSignalSpy refusee(m_surveillance.get(), &Surveillance_Peripherique::Refusee);
    QVERIFY(m_surveillance->Surveiller(lien, Ouvrir_Par_La_Liaison(lien)));
    QVERIFY(m_surveillance->Active());
    QVERIFY(!m_surveillance->Essai_Prevu());

    QVERIFY(QDir().mkpath(dossier));
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien));
    QVERIFY(retablie.wait());
    QVERIFY(m_liaison->Est_Ouvert());
    QCOMPARE(m_liaison->Peripherique(), lien);
    QCOMPARE(m_robot->Vitesse_Esclave(), 9600);
    QVERIFY(!m_surveillance->Active());
    QVERIFY(m_surveillance->Dossiers_Surveilles().isEmpty());
    QCOMPARE(refusee.count(), 0);

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000102")));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), 4);
}

// A device that refuses to open when it appears (its permissions not yet set) is
// tried again; one that goes on refusing is reported once, and the watch goes on.
void Tst_Surveillance_Peripherique::refus_repetes_data()
{
    QTest::addColumn<int>("refus");
    QTest::addColumn<bool>("rouvert");

    const int essais = int(std::size(Surveillance_Peripherique::Delais_Essais)) + 1;
    QTest::newRow("accepted at the first try") << 0 << true;
    QTest::newRow("refused twice, then accepted") << 2 << true;
    QTest::newRow("accepted at the last try") << essais - 1 << true;
    QTest::newRow("refused at every try") << essais << false;
}

void Tst_Surveillance_Peripherique::refus_repetes()
{
    QFETCH(int, refus);
    QFETCH(bool, rouvert);

    const QString lien = m_dossier->filePath("robot");
    const Echec occupe(Cause::Peripherique_Occupe, {lien, "Permission denied"});
    QSignalSpy retablie(m_surveillance.get(), &Surveillance_Peripherique::Retablie);
    QSignalSpy refusee(m_surveillance.get(), &Surveillance_Peripherique::Refusee);
    const auto ouvrir = Ouvrir_Par_La_Liaison(lien);
    QVERIFY(m_surveillance->Surveiller(lien, [&, ouvrir]() -> std::optional<Echec> {
        if (m_essais < refus) {
            ++m_essais;
            return occupe;
        }
        return ouvrir();
    }));
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien));
    if (rouvert) {
        QVERIFY(retablie.wait(5000));
        QCOMPARE(m_essais, refus + 1);
        QVERIFY(m_liaison->Est_Ouvert());
        QCOMPARE(refusee.count(), 0);
    } else {
        QVERIFY(refusee.wait(5000));
        QCOMPARE(refusee.count(), 1);
        QCOMPARE(refusee.first().first().value<Echec>(), occupe);
        QCOMPARE(m_essais, refus);
        QVERIFY(m_surveillance->Active());
        QVERIFY(!m_surveillance->Essai_Prevu());
        // The device's next return is tried afresh.
        Changer_Dossier([&] { QVERIFY(QFile::remove(lien)); }, m_dossier->path());
        refus = 0;
        Changer_Dossier([&] { QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien)); }, m_dossier->path());
        QTRY_COMPARE(retablie.count(), 1);
    }
}

void Tst_Surveillance_Peripherique::chemin_jamais_revenu_ne_coute_rien()
{
    const QString lien = m_dossier->filePath("robot");
    QSignalSpy refusee(m_surveillance.get(), &Surveillance_Peripherique::Refusee);
    QVERIFY(m_surveillance->Surveiller(lien, Ouvrir_Par_La_Liaison(lien)));
    QCOMPARE(m_surveillance->Dossiers_Surveilles(), QStringList{m_dossier->path()});

    // Other names come and go in the folder: nothing is tried, no timer runs.
    Changer_Dossier([&] { QVERIFY(QFile::link(m_robot->Chemin_Esclave(), m_dossier->filePath("autre"))); },
                    m_dossier->path());
    Changer_Dossier([&] { QVERIFY(QFile::remove(m_dossier->filePath("autre"))); }, m_dossier->path());
    QCOMPARE(m_essais, 0);
    QVERIFY(!m_surveillance->Essai_Prevu());
    QVERIFY(m_surveillance->Active());
    QCOMPARE(refusee.count(), 0);
    QVERIFY(!m_liaison->Est_Ouvert());
}

void Tst_Surveillance_Peripherique::arret_et_port_reattribue_data()
{
    QTest::addColumn<bool>("arrete"); // stopped by hand, or by the reopening saying no

    QTest::newRow("stopped") << true;
    QTest::newRow("the port now leads elsewhere") << false;
}

void Tst_Surveillance_Peripherique::arret_et_port_reattribue()
{
    QFETCH(bool, arrete);

    const QString lien = m_dossier->filePath("robot");
    QSignalSpy retablie(m_surveillance.get(), &Surveillance_Peripherique::Retablie);
    QVERIFY(m_surveillance->Surveiller(lien, [this]() -> std::optional<Echec> {
        ++m_essais;
        return std::nullopt;
    }));
    if (arrete)
        m_surveillance->Arreter();
    Changer_Dossier([&] { QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien)); }, m_dossier->path());
    QCOMPARE(m_essais, arrete ? 0 : 1);
    QVERIFY(!m_surveillance->Active());
    QVERIFY(!m_surveillance->Essai_Prevu());
    QCOMPARE(retablie.count(), 0);
    QVERIFY(!m_liaison->Est_Ouvert());
}

// A device still there when the watch begins is usually on its way out: it is tried
// only once it has had time to go, and it is if it stays.
void Tst_Surveillance_Peripherique::chemin_encore_present_au_depart()
{
    const QString lien = m_dossier->filePath("robot");
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien));
    QSignalSpy retablie(m_surveillance.get(), &Surveillance_Peripherique::Retablie);
    QVERIFY(m_surveillance->Surveiller(lien, Ouvrir_Par_La_Liaison(lien)));
    QCOMPARE(m_essais, 0);
    QVERIFY(m_surveillance->Essai_Prevu());
    QVERIFY(retablie.wait());
    QCOMPARE(m_essais, 1);
    QVERIFY(m_liaison->Est_Ouvert());

    // Gone before its try: nothing is tried until it comes back.
    m_liaison->Fermer_Liaison();
    m_essais = 0;
    QVERIFY(m_surveillance->Surveiller(lien, Ouvrir_Par_La_Liaison(lien)));
    Changer_Dossier([&] { QVERIFY(QFile::remove(lien)); }, m_dossier->path());
    QVERIFY(!m_surveillance->Essai_Prevu());
    QCOMPARE(m_essais, 0);
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), lien));
    QVERIFY(retablie.wait());
    QCOMPARE(m_essais, 1);
}

QTEST_GUILESS_MAIN(Tst_Surveillance_Peripherique)
#include "tst_surveillance_peripherique.moc"

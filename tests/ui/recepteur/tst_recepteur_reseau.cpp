// The receiver window on a robot that talks over the network, end to end on
// 127.0.0.1: the simulator's --tcp fills the dump and moves the bars as on a
// pseudo-terminal; a robot that goes and comes back is said once, waited for under
// the same banner as a device, and the area and bars are kept.
#include "Barres_Recepteur.h"
#include "Echec_Lisible.h"
#include "Echec_Port.h"
#include "Recepteur_Sur_Pty.h"
#include "Robot_Lance.h"
#include "Robot_Reseau.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// Upper limit for the waits that span a connection, its loss or a retry, longer than the 5 s a
// plain QTRY macro allows. A wait ends as soon as its condition holds, so a high limit costs time
// only when a test fails.
constexpr int Plafond_Ms = 20000;

} // namespace

// Each test starts its own robot, then calls Entrer with that robot's address, which is known only
// once it listens. From there the tests look at the window from outside: bars, dump, banner,
// message boxes and tooltip.
class Tst_Recepteur_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
    }
    void init()
    {
        // These settings outlive a window, so they are put back before each one is built;
        // otherwise one test could inherit what another left.
        Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
        m_fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    }
    void cleanup()
    {
        // QtTest runs this after a failed test too. The window goes first, so port 1 loses its
        // mapping only when no window is left to use it.
        m_fenetre.reset();
        Stockage_Temporaire::Oublier_Port(1);
    }

    void le_simulateur_en_tcp();
    void robot_parti_puis_revenu();

private:
    // Maps port 1 to the given address, then enters reception. The mapping has to come before the
    // page is initialised, so that port 1 already leads to the robot.
    void Entrer(const QString &correspondance)
    {
        Stockage_Temporaire::Associer_Port(1, correspondance);
        m_fenetre->Initialisation_Affichage_Page();
        m_fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    }
    QList<QMessageBox *> Boites_Visibles() const { return Boites_Liaison_Visibles(*m_fenetre); }
    // Sends the label the event a hover would cause. sendEvent returns only once the event is
    // handled, so a text set while handling it is the one read here.
    QString Bulle_Port() const
    {
        auto *etiquette = m_fenetre->findChild<QLabel *>(QStringLiteral("Label2"));
        QHelpEvent demande(QEvent::ToolTip, {}, {});
        QCoreApplication::sendEvent(etiquette, &demande);
        return etiquette->toolTip();
    }

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Recepteur_Reseau::le_simulateur_en_tcp()
{
    Robot_Lance robot;
    QVERIFY(
        robot.Demarrer({"--tcp", "0", "--sequence", "FF 00 03 40", "--en-boucle", "--intervalle", "150"}));
    Entrer(robot.peripherique);
    QTRY_COMPARE_WITH_TIMEOUT(Barre(*m_fenetre, 3)->value(), 0x40, Plafond_Ms);
    // Only the start is compared: the simulator loops, so further copies of the frame may already
    // follow. A byte below 0x10 shows as one digit, hence "0 3".
    QVERIFY2(m_fenetre->Zone().toPlainText().startsWith(QStringLiteral("FF 0 3 40 ")),
             qPrintable(m_fenetre->Zone().toPlainText()));
    QVERIFY(m_fenetre->Message_Liaison().isEmpty());
    QVERIFY(Boites_Visibles().isEmpty());
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QString());
    // The labels stay the line settings'; the port's tooltip says what it is.
    QCOMPARE(m_fenetre->findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("Port Com  1"));
    const QString bulle = Bulle_Port();
    QVERIFY2(bulle.startsWith(QStringLiteral("Source réseau %1 (ouvert) : ").arg(robot.peripherique)),
             qPrintable(bulle));
    QVERIFY2(bulle.contains(QStringLiteral("les réglages de ligne ne s'y appliquent pas")),
             qPrintable(bulle));
    robot.processus.terminate();
    QVERIFY(robot.Terminer());
}

void Tst_Recepteur_Reseau::robot_parti_puis_revenu()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Entrer(robot.Adresse());
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    QTRY_COMPARE(m_fenetre->Session().Etat_Liaison(), Session_Reception::Etat::Ouvert);
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE_WITH_TIMEOUT(Barre(*m_fenetre, 3)->value(), 0x40, Plafond_Ms);

    // Listening stops before the client is dropped; in the other order a quick retry could get
    // through and the refusal awaited below might not come.
    robot.Arreter_Ecoute();
    robot.Fermer_Client();
    const Echec fermee(Cause::Connexion_Fermee, {QStringLiteral("127.0.0.1:%1").arg(robot.Port())});
    QTRY_COMPARE_WITH_TIMEOUT(m_fenetre->Message_Liaison(),
                              Echec_Port::Perte(1, robot.Adresse(), fermee, true).Message(), Plafond_Ms);
    QTRY_COMPARE(Boites_Visibles().size(), 1);
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(),
             QStringLiteral("Liaison perdue : en attente de %1").arg(robot.Adresse()));
    // Tried again and refused while away: nothing more is said.
    QTRY_VERIFY_WITH_TIMEOUT(m_fenetre->Session().Echec_Liaison().cause == Cause::Connexion_Refusee,
                             Plafond_Ms);
    // The cause is now the refusal, yet the single box still carries the text of the first loss.
    QCOMPARE(Boites_Visibles().size(), 1);
    QCOMPARE(Boites_Visibles().first()->text(),
             Echec_Port::Perte(1, robot.Adresse(), fermee, true).Message());

    // Entrer is not called again: the window has to find the robot by its own retries.
    QVERIFY(robot.Reprendre_Ecoute());
    QTRY_COMPARE_WITH_TIMEOUT(m_fenetre->Session().Etat_Liaison(), Session_Reception::Etat::Ouvert,
                              Plafond_Ms);
    // The window can see the link open before the robot has taken its client, so both ends are
    // awaited before sending.
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000577")));
    QTRY_COMPARE_WITH_TIMEOUT(Barre(*m_fenetre, 5)->value(), 0x77, Plafond_Ms);
    // Not a new entry into reception: the area and the bars are as they were.
    QCOMPARE(Barre(*m_fenetre, 3)->value(), 0x40);
    // This robot sent just two frames, one on each side of the loss, so the whole dump can be
    // compared.
    QCOMPARE(m_fenetre->Zone().toPlainText(), QStringLiteral("FF 0 3 40 FF 0 5 77 "));
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QString());
    const QList<QMessageBox *> boites = Boites_Visibles();
    QCOMPARE(boites.size(), 1);
    QCOMPARE(boites.first()->text(), QStringLiteral("Liaison rétablie"));
    QCOMPARE(robot.Octets_Recus(), qint64(0));
}

QTEST_MAIN(Tst_Recepteur_Reseau)
#include "tst_recepteur_reseau.moc"

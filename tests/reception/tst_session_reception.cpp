// The reception session without any window: entering reception on a pseudo-terminal
// that plays the robot, the bars its frames move, a loss and the device's return, the
// journal it feeds. What the window shows of these is tested with the window.
#include "Boucle_Reception.h"
#include "Changement_Dossier.h"
#include "Echec_Lisible.h"
#include "Espion_Lectures.h"
#include "Garde_Test.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class Tst_Session_Reception : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
        QVERIFY(m_dossier.isValid());
    }
    void cleanup() { Stockage_Temporaire::Oublier_Port(1); }

    void entree_et_barres()
    {
        Pty robot;
        QVERIFY(robot.Est_Ouvert());
        Stockage_Temporaire::Associer_Port(1, robot.Chemin_Esclave());
        Session_Reception session;
        Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
        QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);
        QCOMPARE(session.Echec_Liaison(), Echec());
        QCOMPARE(session.Port(), qint16(1));
        QVERIFY(session.Boucle().Timer1_Actif());
        QCOMPARE(robot.Vitesse_Esclave(), 4800);

        QVERIFY(robot.Ecrire(QByteArray::fromHex("FF000340")));
        QTRY_COMPARE(barres.size(), 1);
        QCOMPARE(barres.first(), (QVariantList{3, 0x40}));

        session.Arreter();
        QVERIFY(!session.Est_Ouverte());
        QVERIFY(!session.Boucle().Timer1_Actif());
    }

    void issues_d_entree_data()
    {
        QTest::addColumn<QString>("peripherique"); // relative to a temporary folder, or absolute
        QTest::addColumn<qint16>("vitesse");
        QTest::addColumn<int>("issue");
        QTest::addColumn<bool>("surveillee");

        QTest::newRow("a setting outside its table")
            << "absent" << qint16(14) << int(Session_Reception::Issue::Reglage_Refuse) << false;
        QTest::newRow("a device missing, watched for")
            << "absent" << qint16(0) << int(Session_Reception::Issue::Absent_Attendu) << true;
        QTest::newRow("a pseudo-terminal's number, missing, never watched for")
            << "/dev/pts/987654" << qint16(0) << int(Session_Reception::Issue::Absent) << false;
        QTest::newRow("not a serial device")
            << "/dev/null" << qint16(0) << int(Session_Reception::Issue::Refusee) << false;
    }
    void issues_d_entree()
    {
        QFETCH(QString, peripherique);
        QFETCH(qint16, vitesse);
        QFETCH(int, issue);
        QFETCH(bool, surveillee);

        Stockage_Temporaire::Associer_Port(
            1, peripherique.startsWith(u'/') ? peripherique : m_dossier.filePath(peripherique));
        Variable::Parametres parametres = Variable::Parametres_Premier_Lancement;
        parametres.Vitesse = vitesse;
        Session_Reception session;
        QCOMPARE(int(session.Entrer(parametres)), issue);
        QVERIFY(session.Echec_Liaison());
        QVERIFY(!session.Est_Ouverte());
        QVERIFY(!session.Boucle().Timer1_Actif());
        QCOMPARE(session.Etat_Liaison() == Session_Reception::Etat::En_Attente, surveillee);
    }

    // A link made again for a new robot: the session reopens it by itself, and the
    // journal records the loss and the return between the blocks.
    void perte_et_retour()
    {
        auto premier = std::make_unique<Pty>();
        QVERIFY(premier->Est_Ouvert());
        const QString lien = m_dossier.filePath(QStringLiteral("robot"));
        QFile::remove(lien);
        QVERIFY(QFile::link(premier->Chemin_Esclave(), lien));
        Stockage_Temporaire::Associer_Port(1, lien);
        Session_Reception session;
        QSignalSpy perdue(&session, &Session_Reception::Perdue);
        QSignalSpy retablie(&session, &Session_Reception::Retablie);
        Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
        QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);
        const QString journal = m_dossier.filePath(QStringLiteral("journal.txt"));
        QCOMPARE(session.Demarrer_Journal(journal), Echec());

        premier->Fermer_Maitre();
        QTRY_COMPARE(perdue.size(), 1);
        QCOMPARE(perdue.first(),
                 (QVariantList{QVariant::fromValue(Echec(Cause::Peripherique_Perdu)), true}));
        QCOMPARE(session.Echec_Liaison(), Echec(Cause::Peripherique_Perdu));

        Pty second;
        QVERIFY(second.Est_Ouvert());
        Changer_Dossier([&] { QVERIFY(QFile::remove(lien)); }, m_dossier.path());
        Changer_Dossier([&] { QVERIFY(QFile::link(second.Chemin_Esclave(), lien)); }, m_dossier.path());
        QTRY_COMPARE(retablie.size(), 1);
        QCOMPARE(session.Echec_Liaison(), Echec());
        QVERIFY(second.Ecrire(QByteArray::fromHex("FF000577")));
        QTRY_COMPARE(barres.size(), 1);

        QFile fichier(journal);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        const QString texte = QString::fromUtf8(fichier.readAll());
        const qsizetype perte = texte.indexOf(" liaison perdue ; "),
                        reprise = texte.indexOf(" liaison rétablie ; ");
        QVERIFY2(perte > 0 && reprise > perte && texte.indexOf(" FF 00 05 77\n") > reprise,
                 qPrintable(texte));
    }

    // Bytes the port took in during the settle, then the device gone before the cycle
    // read them: they are the robot's last words, and reach the dump all the same.
    void derniers_octets_avant_la_perte()
    {
        Pty robot;
        QVERIFY(robot.Est_Ouvert());
        Stockage_Temporaire::Associer_Port(1, robot.Chemin_Esclave());
        Session_Reception session;
        QSignalSpy perdue(&session, &Session_Reception::Perdue);
        Espion_Lectures blocs(session, Espion_Lectures::Partie::Blocs);
        QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);

        // The cycle settles in an event loop of its own: the robot goes from inside it,
        // once the cycle has begun (the port holds the bytes by then).
        QTimer guet;
        guet.setInterval(1);
        connect(&guet, &QTimer::timeout, &guet, [&] {
            if (session.Boucle().Cycle_En_Cours()) {
                guet.stop();
                robot.Fermer_Maitre();
            }
        });
        guet.start();
        QVERIFY(robot.Ecrire(QByteArray::fromHex("0102FF000340")));
        QTRY_COMPARE(perdue.size(), 1);
        QTRY_COMPARE(blocs.size(), 1);
        QCOMPARE(blocs.first().first().toByteArray(), QByteArray::fromHex("0102FF000340"));
        QCOMPARE(session.Octets_Recus(), 6);
        QCOMPARE(session.Source()->Octets_En_Attente(), 0);
    }

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    QTemporaryDir m_dossier;
};

QTEST_GUILESS_MAIN(Tst_Session_Reception)
#include "tst_session_reception.moc"

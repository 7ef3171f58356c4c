// The receiver's line always in view: the banner over the reception area while the
// line is lost or awaited, the "Port Com n" label's tooltip and description,
// "Liaison rétablie" going by itself, and each change said once to assistive technology.
#include "Changement_Dossier.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// Drives the receiver window against a device path mapped to port 1, then makes that device vanish
// or appear and waits for the banner, the label and the announcements to follow. A test associates
// the port before it calls Entrer, because entering reception is what shows the state of the line.
class Tst_Etat_Liaison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
        QVERIFY(m_liens.isValid());
    }
    // The port settings are static, shared by the whole program, so they are put back before the
    // window is built.
    void init()
    {
        Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
        m_fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    }
    void cleanup()
    {
        m_fenetre.reset();
        Stockage_Temporaire::Oublier_Port(1);
    }

    void perte_et_retour();
    void attendu_des_l_entree();
    void changements_annonces_une_fois();

private:
    QLabel *Etiquette_Port() const
    {
        // Direct children only, so a label of the same name deeper in the window is not picked up.
        return m_fenetre->findChild<QLabel *>(QStringLiteral("Label2"), Qt::FindDirectChildrenOnly);
    }
    void Entrer()
    {
        m_fenetre->Initialisation_Affichage_Page();
        m_fenetre->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
    }

    // Members are destroyed in reverse order: the window, declared last, goes before the folder
    // and the storage it was used with.
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    QTemporaryDir m_liens;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

// A symbolic link stands between the port and the pseudo-terminal, so a second terminal can later
// take over the same path, as a device plugged in again would.
void Tst_Etat_Liaison::perte_et_retour()
{
    auto robot = std::make_unique<Pty>();
    QVERIFY(robot->Est_Ouvert());
    const QString lien = m_liens.filePath(QStringLiteral("robot"));
    // QFile::link does not overwrite an existing name; the removal may find nothing, so its result
    // is not checked.
    QFile::remove(lien);
    QVERIFY(QFile::link(robot->Chemin_Esclave(), lien));
    Stockage_Temporaire::Associer_Port(1, lien);
    Entrer();
    QVERIFY(m_fenetre->Session().Est_Ouverte());
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QString());
    QVERIFY(robot->Ecrire(QByteArray::fromHex("FF000340")));
    // Reading is asynchronous: the tooltip below counts 4 octets in 1 bloc only once these four
    // bytes are in.
    QTRY_COMPARE(m_fenetre->Session().Octets_Recus(), 4);
    QTest::mouseMove(Etiquette_Port());
    QHelpEvent bulle(QEvent::ToolTip, QPoint(2, 2), Etiquette_Port()->mapToGlobal(QPoint(2, 2)));
    // Sent directly, the event is handled before sendEvent returns, with no hover delay to wait
    // for.
    QCoreApplication::sendEvent(Etiquette_Port(), &bulle);
    QCOMPARE(Etiquette_Port()->toolTip(),
             QStringLiteral("Périphérique %1 (ouvert) : 4 octets en 1 bloc depuis l'entrée en réception")
                 .arg(lien));

    robot->Fermer_Maitre();
    QTRY_COMPARE(m_fenetre->Zone().Bandeau_Liaison(),
                 QStringLiteral("Liaison perdue : en attente de %1").arg(lien));
    QVERIFY(Etiquette_Port()->accessibleDescription().contains(QStringLiteral("(en attente)")));
    // The text received stays as it was under the banner.
    QCOMPARE(m_fenetre->Zone().toPlainText(), QStringLiteral("FF 0 3 40 "));
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/liaison_perdue.png";
    // Saving an image does not create missing folders.
    QDir().mkpath(QFileInfo(capture).absolutePath());
    QVERIFY(m_fenetre->grab().save(capture));

    Pty second;
    QVERIFY(second.Est_Ouvert());
    Changer_Dossier([&] { QVERIFY(QFile::remove(lien)); }, m_liens.path());
    Changer_Dossier([&] { QVERIFY(QFile::link(second.Chemin_Esclave(), lien)); }, m_liens.path());
    // Nothing here asks the session to reopen: it does so after the link leads to the second
    // terminal.
    QTRY_VERIFY(m_fenetre->Session().Est_Ouverte());
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QString());
    QVERIFY(Etiquette_Port()->accessibleDescription().contains(QStringLiteral("(ouvert)")));
    // Closed, the box is deleted: it is followed through a guard.
    const QPointer<QMessageBox> boite =
        m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Liaison"));
    QVERIFY(boite);
    QTRY_COMPARE(boite->text(), QStringLiteral("Liaison rétablie"));
    // It goes by itself: nothing to answer.
    QTRY_VERIFY_WITH_TIMEOUT(!boite || !boite->isVisible(),
                             3 * frm_Analyse_Bas_Niveau::Duree_Liaison_Retablie_Ms);
}

void Tst_Etat_Liaison::attendu_des_l_entree()
{
    // No file is ever made at this path, so entry finds the device absent.
    const QString absent = m_liens.filePath(QStringLiteral("pas-encore-branche"));
    Stockage_Temporaire::Associer_Port(1, absent);
    Entrer();
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QStringLiteral("En attente de %1").arg(absent));
    QCOMPARE(Etiquette_Port()->toolTip(),
             QStringLiteral("Périphérique %1 (en attente) : 0 octet en 0 bloc depuis l'entrée en réception")
                 .arg(absent));

    // A pseudo-terminal's number that went away is lost for good: said, not awaited.
    auto robot = std::make_unique<Pty>();
    QVERIFY(robot->Est_Ouvert());
    // The port is given the terminal's own path, with no link: hence "perdue avec" rather than "en
    // attente de" once it closes.
    const QString numero = robot->Chemin_Esclave();
    Stockage_Temporaire::Associer_Port(1, numero);
    m_fenetre->Initialisation_Affichage_Page();
    QCOMPARE(m_fenetre->Zone().Bandeau_Liaison(), QString());
    robot->Fermer_Maitre();
    QTRY_COMPARE(m_fenetre->Zone().Bandeau_Liaison(), QStringLiteral("Liaison perdue avec %1").arg(numero));
}

// Awaited, back, lost: each said once, through the reception area, in the banner's
// words; a second entry that finds the device still missing says nothing new.
void Tst_Etat_Liaison::changements_annonces_une_fois()
{
    const QString lien = m_liens.filePath(QStringLiteral("annonce"));
    QFile::remove(lien);
    Stockage_Temporaire::Associer_Port(1, lien);
    // Connected before Entrer, since the first announcement is expected from the entry itself.
    QSignalSpy annonces(&m_fenetre->Zone(), &Zone_Reception::Annonce_Faite);
    // Rebuilds the list of texts announced so far, from the first argument of each recorded
    // signal.
    const auto phrases = [&annonces] {
        QStringList dites;
        for (const QList<QVariant> &annonce : std::as_const(annonces))
            dites.append(annonce.first().toString());
        return dites;
    };
    Entrer();
    m_fenetre->Initialisation_Affichage_Page();
    QStringList attendues{QStringLiteral("En attente de %1").arg(lien)};
    QCOMPARE(phrases(), attendues);

    Pty robot;
    QVERIFY(robot.Est_Ouvert());
    Changer_Dossier([&] { QVERIFY(QFile::link(robot.Chemin_Esclave(), lien)); }, m_liens.path());
    QTRY_VERIFY(m_fenetre->Session().Est_Ouverte());
    // The expected list grows and is compared whole, so a phrase said twice would fail by its size
    // as surely as a missing one.
    attendues << QStringLiteral("Liaison rétablie avec %1").arg(lien);
    QTRY_COMPARE(phrases(), attendues);

    robot.Fermer_Maitre();
    attendues << QStringLiteral("Liaison perdue : en attente de %1").arg(lien);
    QTRY_COMPARE(phrases(), attendues);
    QCOMPARE(m_fenetre->Zone().Annonce(), attendues.last());
}

// The class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(Tst_Etat_Liaison)
#include "tst_etat_liaison.moc"

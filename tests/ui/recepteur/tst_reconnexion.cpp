// The receiver when its device goes and comes back, end to end. The robot
// simulator's pseudo-terminal is the device and its --lien link stands for the
// device's name under /dev/serial/by-id: stopping the simulator pulls the adapter
// out (the link goes), starting another with the same link plugs it back in.
#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Changement_Dossier.h"
#include "Echec_Lisible.h"
#include "Echec_Port.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Liste_Peripheriques.h"
#include "Offre_Peripheriques.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Robot_Lance.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QSerialPortInfo>
#include <QtTest>
#include <QtWidgets>

#include <memory>

// What waits on the simulator, another program that a loaded machine may start and
// run late, waits this long at most (a failing wait goes on twice as long again, to
// say how long would have done).
constexpr int Plafond_Robot_Ms = 15000;

// The tests share one pattern: map port 1 to a path under m_par_id, call Entrer to enter
// reception, then make links appear or vanish in that folder and look at the session's state, its
// message and the boxes on screen. The mapping has to be in place before Entrer, which is where
// the port gets opened. The storage and the folder last for the whole run, while the window and
// the pseudo-terminals are renewed for each test and data row.
class Tst_Reconnexion : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void debrancher_puis_rebrancher();
    void chemin_jamais_revenu();
    void fin_de_la_surveillance_data();
    void fin_de_la_surveillance();
    void boite_propose_les_peripheriques_presents_data();
    void boite_propose_les_peripheriques_presents();
    void cliquer_une_offre_associe_et_ouvre();

private:
    QList<QMessageBox *> Boites_Visibles() const;
    // A pseudo-terminal with a stable link in the stand-in folder.
    Pty &Adaptateur(const QString &nom);
    void Entrer();

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde{std::chrono::seconds(50)}; // room for the simulator's waits below
    // One folder serves the whole run, so cleanup has to empty it or a link from one test would
    // still be there in the next.
    QTemporaryDir m_par_id;
    // Held by pointer so that the references Adaptateur hands out stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<Pty>> m_adaptateurs;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Reconnexion::initTestCase()
{
    // A QVERIFY that fails in initTestCase keeps Qt Test from running the test functions, so none
    // of them runs without its storage or its folder.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    QVERIFY(m_par_id.isValid());
    // Static, so it holds for the whole process; it is set here before init builds the first
    // window.
    Liste_Peripheriques::Changer_Dossier_Liens_Stables(m_par_id.path());
}

void Tst_Reconnexion::init()
{
    // The settings are static and outlive a window; putting them back before the next one is built
    // gives each test the same start.
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
}

void Tst_Reconnexion::cleanup()
{
    // The window goes before the pseudo-terminals: with the order reversed, a session still open
    // would see its device vanish during the cleaning.
    m_fenetre.reset();
    m_adaptateurs.clear();
    // The pseudo-terminals are closed by now, so links to them may dangle, and QDir lists a
    // dangling link only when QDir::System is given.
    const QFileInfoList restes =
        QDir(m_par_id.path()).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    // QFile::remove takes away the link itself, not what it points to.
    for (const QFileInfo &reste : restes)
        QFile::remove(reste.absoluteFilePath());
    // Port 1 is the one port these tests map; forgetting it keeps a test's path out of the next.
    Stockage_Temporaire::Oublier_Port(1);
}

QList<QMessageBox *> Tst_Reconnexion::Boites_Visibles() const
{
    return Boites_Liaison_Visibles(*m_fenetre);
}

Pty &Tst_Reconnexion::Adaptateur(const QString &nom)
{
    // A failure gives a warning and no more, because QVERIFY returns without a value and cannot be
    // used in a method that returns a reference. The pseudo-terminal is kept either way, so the
    // reference is valid until cleanup.
    m_adaptateurs.push_back(std::make_unique<Pty>());
    Pty &pty = *m_adaptateurs.back();
    if (!pty.Est_Ouvert() || !QFile::link(pty.Chemin_Esclave(), m_par_id.filePath(nom)))
        qWarning("pseudo-terminal or link %s not made", qPrintable(nom));
    return pty;
}

void Tst_Reconnexion::Entrer()
{
    // This call reads the mapping and tries to open the port, so the session already is open, or
    // waits for its device, before the window is shown.
    m_fenetre->Initialisation_Affichage_Page();
    m_fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
}

void Tst_Reconnexion::debrancher_puis_rebrancher()
{
    const QString lien = m_par_id.filePath("usb-Orvanne_Robot_0001-if00-port0");
    Robot_Lance premier;
    // The frame is sent over and over, so one still arrives after the receiver has opened, however
    // long that took. FF 00 03 40 sets bar 3 to 0x40, which is waited for below.
    QVERIFY(premier.Demarrer(
        {"--lien", lien, "--sequence", "FF 00 03 40", "--en-boucle", "--intervalle", "150"}));
    // The mapping keeps the stable name, not the number the system gave the device.
    QCOMPARE(Ports_Series::Associer(1, Liste_Peripheriques::Nom_A_Garder(premier.peripherique)), Echec());
    QCOMPARE(Ports_Series::Peripherique(1).chemin, lien);
    Entrer();
    QVERIFY2(m_fenetre->Session().Est_Ouverte(), qPrintable(m_fenetre->Message_Liaison()));
    QTemporaryDir dossier_journal;
    const QString journal = dossier_journal.filePath("journal.txt");
    // Started while the link is up, so that one journal covers the loss and the return.
    QCOMPARE(m_fenetre->Demarrer_Journal(journal), Echec());
    QTRY_COMPARE_WITH_TIMEOUT(Barre(*m_fenetre, 3)->value(), 0x40, Plafond_Robot_Ms);

    // Unplugged.
    premier.processus.terminate();
    // The simulator is asked to end, not killed, and has to be gone before the link is looked at.
    QVERIFY(premier.Terminer());
    // isSymLink looks at the link itself; exists() would follow it and also say no for a link left
    // dangling.
    QVERIFY(!QFileInfo(lien).isSymLink());
    QTRY_VERIFY_WITH_TIMEOUT(!m_fenetre->Session().Est_Ouverte(), Plafond_Robot_Ms);
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec(Cause::Peripherique_Perdu));
    // The expected text is built by Echec_Port from the same cause, so the test keeps no copy of
    // the wording.
    QCOMPARE(m_fenetre->Message_Liaison(),
             Echec_Port::Perte(1, lien, Echec(Cause::Peripherique_Perdu), true).Message());
    QVERIFY(m_fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente);
    QTRY_COMPARE(Boites_Visibles().size(), 1);
    // Kept for later: the session is closed, and this text must still open the area after the
    // return. Bytes are shown in hexadecimal without a leading zero, so 00 03 reads "0 3".
    const QString zone = m_fenetre->Zone().toPlainText();
    QVERIFY(zone.startsWith("FF 0 3 40 "));

    // Plugged back: a new device number, the same stable name.
    Robot_Lance second;
    // Another bar and another value than the first simulator's, so that what arrives now can't be
    // mistaken for what came before.
    QVERIFY(second.Demarrer(
        {"--lien", lien, "--sequence", "FF 00 05 77", "--en-boucle", "--intervalle", "150"}));
    // The test makes no call on the window here: the session has to reopen by itself once the link
    // is back.
    QTRY_VERIFY_WITH_TIMEOUT(m_fenetre->Session().Est_Ouverte(), Plafond_Robot_Ms);
    QCOMPARE(m_fenetre->Session().Peripherique(), lien);
    QTRY_COMPARE_WITH_TIMEOUT(Barre(*m_fenetre, 5)->value(), 0x77, Plafond_Robot_Ms);
    // Not a new entry into reception: the area and the bars are as they were.
    QCOMPARE(Barre(*m_fenetre, 3)->value(), 0x40);
    // The old text followed at once by the new frame shows that the area was neither cleared nor
    // given anything in between.
    QVERIFY2(m_fenetre->Zone().toPlainText().startsWith(zone + "FF 0 5 77 "),
             qPrintable(m_fenetre->Zone().toPlainText()));
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec());
    QVERIFY(m_fenetre->Message_Liaison().isEmpty());
    QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    const QList<QMessageBox *> boites = Boites_Visibles();
    // Still a single box: the news of the return takes the place of the loss instead of adding to
    // it, and does not block the window.
    QCOMPARE(boites.size(), 1);
    QCOMPARE(boites.first()->text(), QStringLiteral("Liaison rétablie"));
    QVERIFY(!boites.first()->isModal());

    // The journal went on through it, and says where the line came back.
    QFile fichier(journal);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(fichier.readAll()).split(u'\n');
    // -1 means not found. Each search starts only once the one before has succeeded, so the three
    // lines are found in order: loss, return, then a block from the second simulator. The journal
    // writes bytes with two digits, unlike the area.
    qsizetype perte = -1, reprise = -1, bloc_apres = -1;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        if (perte < 0 && lignes[i].startsWith("# ") && lignes[i].contains(" liaison perdue ; "))
            perte = i;
        else if (perte >= 0 && reprise < 0 && lignes[i].startsWith("# ")
                 && lignes[i].contains(" liaison rétablie ; "))
            reprise = i;
        else if (reprise >= 0 && bloc_apres < 0 && lignes[i].startsWith("bloc ")
                 && lignes[i].endsWith(" FF 00 05 77"))
            bloc_apres = i;
    }
    // perte > 0 and not >= 0: at least one line has to come before the loss. A line not found
    // stays at -1 and fails its comparison.
    QVERIFY2(perte > 0 && reprise > perte && bloc_apres > reprise, qPrintable(lignes.join(u'\n')));
}

void Tst_Reconnexion::chemin_jamais_revenu()
{
    const QString lien = m_par_id.filePath("usb-jamais_branche-if00-port0");
    // No link of that name is ever made in this test, so the opening fails with the path as the
    // detail of the failure.
    Stockage_Temporaire::Associer_Port(1, lien);
    Entrer();
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec(Cause::Peripherique_Absent, {lien}));
    QCOMPARE(m_fenetre->Message_Liaison(),
             Echec_Port::Ouverture(1, m_fenetre->Session().Echec_Liaison(), true).Message());
    QVERIFY(m_fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente);
    // The list is compared whole: the folder is watched and nothing else.
    QCOMPARE(m_fenetre->Session().Source()->findChild<Surveillance_Peripherique *>()->Dossiers_Surveilles(),
             QStringList{m_par_id.path()});

    // Other devices come and go: the port stays closed, with the one message, and
    // nothing runs in the meantime.
    Changer_Dossier([&] { Adaptateur("usb-autre-if00-port0"); }, m_par_id.path());
    Changer_Dossier([&] { QFile::remove(m_par_id.filePath("usb-autre-if00-port0")); }, m_par_id.path());
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    // Waiting rests on the folder's changes alone: neither the reception timer nor a planned try
    // is left running once the other device has gone.
    QVERIFY(!m_fenetre->Session().Boucle().Timer1_Actif());
    QVERIFY(!m_fenetre->Session().Source()->findChild<Surveillance_Peripherique *>()->Essai_Prevu());
    QVERIFY(m_fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente);
    const QList<QMessageBox *> boites = Boites_Visibles();
    QCOMPARE(boites.size(), 1);
    // The box may say more after the message, hence startsWith.
    QVERIFY(boites.first()->text().startsWith(m_fenetre->Message_Liaison()));
}

void Tst_Reconnexion::fin_de_la_surveillance_data()
{
    // The number picks the case of the switch in the test; 0 is the one that ends with an open
    // port.
    QTest::addColumn<int>("fin");

    QTest::newRow("the user enters reception again") << 0;
    QTest::newRow("the port gets another device") << 1;
    QTest::newRow("the window closes") << 2;
}

// Once the watch is over, the old device coming back opens nothing.
void Tst_Reconnexion::fin_de_la_surveillance()
{
    QFETCH(int, fin);

    const QString lien = m_par_id.filePath("usb-ancien-if00-port0");
    Stockage_Temporaire::Associer_Port(1, lien);
    Entrer();
    // Without a watch in progress, the rest would pass without proving anything.
    QVERIFY(m_fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente);

    Pty autre;
    QVERIFY(autre.Est_Ouvert());
    switch (fin) {
    case 0:
        Stockage_Temporaire::Associer_Port(1, autre.Chemin_Esclave());
        m_fenetre->Initialisation_Affichage_Page();
        QVERIFY(m_fenetre->Session().Est_Ouverte());
        QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
        break;
    // Nothing is called on the window here: the session has to notice the new mapping by itself.
    // The new path does not exist either, so the port stays closed.
    case 1: QCOMPARE(Ports_Series::Associer(1, m_par_id.filePath("usb-nouveau-if00-port0")), Echec()); break;
    default:
        m_fenetre->close();
        QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    }

    // A working device behind the old name: if the port stays closed, it is not for want of
    // something to open.
    Pty ancien;
    QVERIFY(ancien.Est_Ouvert());
    Changer_Dossier([&] { QVERIFY(QFile::link(ancien.Chemin_Esclave(), lien)); }, m_par_id.path());
    // Waited for because, after a change of mapping, the state is not checked in the switch and
    // may follow later.
    QTRY_VERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    QVERIFY(m_fenetre->Session().Peripherique() != lien || !m_fenetre->Session().Est_Ouverte());
    // Open in case 0 alone, and then on the other pseudo-terminal, as the line above requires.
    QCOMPARE(m_fenetre->Session().Est_Ouverte(), fin == 0);
}

void Tst_Reconnexion::boite_propose_les_peripheriques_presents_data()
{
    QTest::addColumn<int>("adaptateurs");

    QTest::newRow("two adapters") << 2;
    QTest::newRow("five adapters, four offered") << 5;
}

void Tst_Reconnexion::boite_propose_les_peripheriques_presents()
{
    QFETCH(int, adaptateurs);

    // What the system itself lists, and the adapters made here, built-in ports aside.
    QStringList presents;
    // The machine may have adapters of its own; they are offered too, so the expected list starts
    // from them. The filter drops /dev/ttyS0 but keeps /dev/ttyUSB0.
    const QList<QSerialPortInfo> systeme = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : systeme) {
        if (!QRegularExpression("^/dev/ttyS[0-9]+$").match(p.systemLocation()).hasMatch())
            presents << p.systemLocation();
    }
    for (int i = 0; i < adaptateurs; ++i)
        presents << Adaptateur(QStringLiteral("usb-Robot_%1-if00-port0").arg(i)).Chemin_Esclave();
    // Sorted before the cut, since the order decides which ones are offered. It is text order:
    // /dev/pts/10 comes before /dev/pts/9. With fewer than Nombre_Max, mid returns them all.
    presents.sort();
    QStringList attendus;
    for (const QString &p : presents.mid(0, Offre_Peripheriques::Nombre_Max))
        attendus << QStringLiteral("Utiliser %1 pour Com 1").arg(p);

    const QString absent = m_par_id.filePath("usb-debranche-if00-port0");
    Stockage_Temporaire::Associer_Port(1, absent);
    Entrer();
    const QList<QMessageBox *> boites = Boites_Visibles();
    QCOMPARE(boites.size(), 1);
    QStringList offerts;
    const QList<QAbstractButton *> boutons = boites.first()->buttons();
    for (QAbstractButton *b : boutons) {
        if (b->text().startsWith("Utiliser "))
            offerts << b->text();
    }
    // Both lists are sorted again so that the order of the buttons in the box does not count.
    offerts.sort();
    attendus.sort();
    QCOMPARE(offerts, attendus);
    // Nothing is mapped until the user clicks.
    QCOMPARE(Ports_Series::Peripherique(1).chemin, absent);
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
}

void Tst_Reconnexion::cliquer_une_offre_associe_et_ouvre()
{
    Adaptateur("usb-Robot_A-if00-port0");
    // Two adapters are present, so the click has to open the one named on the button and not just
    // the first found.
    Pty &choisi = Adaptateur("usb-Robot_B-if00-port0");
    Stockage_Temporaire::Associer_Port(1, m_par_id.filePath("usb-debranche-if00-port0"));
    Entrer();
    const QList<QMessageBox *> boites = Boites_Visibles();
    QCOMPARE(boites.size(), 1);
    QAbstractButton *offre = nullptr;
    const QList<QAbstractButton *> boutons = boites.first()->buttons();
    for (QAbstractButton *b : boutons) {
        if (b->text() == QStringLiteral("Utiliser %1 pour Com 1").arg(choisi.Chemin_Esclave()))
            offre = b;
    }
    // Still null if no button names this device; checked before the click, which needs a widget.
    QVERIFY(offre);
    QTest::mouseClick(offre, Qt::LeftButton);

    const QString lien = m_par_id.filePath("usb-Robot_B-if00-port0");
    QTRY_VERIFY(m_fenetre->Session().Est_Ouverte());
    // The button names the pseudo-terminal's own path, but the stable link is what gets opened and
    // mapped.
    QCOMPARE(m_fenetre->Session().Peripherique(), lien);
    QCOMPARE(Ports_Series::Peripherique(1).chemin, lien);
    QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    QTRY_VERIFY(Boites_Visibles().isEmpty());
    // Written on the chosen pseudo-terminal: bar 2 going to 0x33 proves that the port opened is
    // this one and that reception runs.
    QVERIFY(choisi.Ecrire(QByteArray::fromHex("FF000233")));
    QTRY_COMPARE(Barre(*m_fenetre, 2)->value(), 0x33);
}

QTEST_MAIN(Tst_Reconnexion)
#include "tst_reconnexion.moc"

// The port menu's "Source réseau…": the dialog that maps a port to a robot on the
// network, checking what is typed before it lets it go, and what the window then
// says of the port.
#include "Adresse_Reseau.h"
#include "Dialogue_Source_Reseau.h"
#include "Echec_Lisible.h"
#include "Fenetres_Configuration.h"
#include "Menu_Peripheriques.h"
#include "Ports_Series.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <memory>

// Drives the network source dialog through real widgets and compares three things: what the dialog
// shows, what Ports_Series has stored for the port, and what the port's button says. Each test
// gets new windows and ports with no mapping, while the storage is shared by the whole run.
// Ouvrir_Dialogue() goes through the menu and hands back the visible dialog; the tests then find
// its fields by objectName, fill them and click. The table in saisie_verifiee_data() feeds
// saisie_verifiee(), whose path splits on whether a mapping is expected.
class Tst_Source_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs this slot with saisie_verifiee() by the _data suffix and runs init() and
    // cleanup() around each row.
    void saisie_verifiee_data();
    void saisie_verifiee();
    void la_source_choisie_se_retrouve();
    void un_long_refus_se_lit_en_entier();

private:
    Dialogue_Source_Reseau *Ouvrir_Dialogue(int port);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<Fenetres> m_f;
};

void Tst_Source_Reseau::initTestCase()
{
    // One storage serves every test, so a mapping written by one is still there for the next until
    // init() forgets it. A failed check here stops the whole run.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Source_Reseau::init()
{
    // The refused rows check that port 2 has no mapping, and the accepted rows before them write
    // one: without this loop they would fail on what was left over.
    for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port)
        Stockage_Temporaire::Oublier_Port(port);
    // Static settings outlive the windows of a test, so they are put back before new windows are
    // built.
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_f = std::make_unique<Fenetres>();
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->configuration));
}

void Tst_Source_Reseau::cleanup()
{
    // Runs even when a check has returned early, so a dialog left open goes with the configuration
    // window that owns it.
    m_f.reset();
}

// The dialog of `port`, opened from its button's menu, where "Source réseau…" comes last.
Dialogue_Source_Reseau *Tst_Source_Reseau::Ouvrir_Dialogue(int port)
{
    // The ways of opening the menu are the port menu's own tests'.
    QMenu *menu = m_f->configuration.findChild<Menu_Peripheriques *>()->Ouvrir(port, {});
    // A null return lets the caller's QVERIFY report a missing menu or a changed last entry,
    // instead of triggering some other action.
    if (!menu || menu->actions().isEmpty()
        || menu->actions().last()->text() != QStringLiteral("Source réseau…"))
        return nullptr;
    // The search below needs trigger() to return with the dialog still open; a dialog that blocked
    // in its own event loop would hold the test here.
    menu->actions().last()->trigger();
    menu->close();
    // findChildren() also returns hidden dialogs, so visibility decides which one was just opened.
    const auto dialogues = m_f->configuration.findChildren<Dialogue_Source_Reseau *>();
    for (Dialogue_Source_Reseau *d : dialogues) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

void Tst_Source_Reseau::saisie_verifiee_data()
{
    // These names and types must match the QFETCH lines of saisie_verifiee().
    QTest::addColumn<bool>("tcp");
    QTest::addColumn<QString>("hote");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("correspondance"); // empty: refused, the dialog stays
    QTest::addColumn<Cause>("pourquoi");

    QTest::newRow("a TCP robot by name") << true << "robot.local"
                                         << "2000"
                                         << "tcp://robot.local:2000" << Cause::Aucune;
    // The brackets are added in the mapping, so that the colon before 23 can't be taken for part
    // of the address.
    QTest::newRow("an IPv6 address typed without brackets") << true << "2001:db8::5"
                                                            << "23"
                                                            << "tcp://[2001:db8::5]:23" << Cause::Aucune;
    // An empty host is accepted for UDP, while the same empty field is refused for TCP below.
    QTest::newRow("UDP on every address") << false << ""
                                          << "4210"
                                          << "udp://:4210" << Cause::Aucune;
    QTest::newRow("a blank inside the host") << true << "robot local"
                                             << "2000"
                                             << "" << Cause::Reseau_Espace;
    QTest::newRow("TCP without a host") << true << ""
                                        << "2000"
                                        << "" << Cause::Reseau_Hote_Manquant;
    QTest::newRow("port zero") << true << "robot"
                               << "0"
                               << "" << Cause::Reseau_Port_Invalide;
    // Cut to 16 bits, 70000 would become 4464, a valid port; the refusal shows the typed number is
    // judged whole.
    QTest::newRow("port above 65535") << true << "robot"
                                      << "70000"
                                      << "" << Cause::Reseau_Port_Invalide;
    QTest::newRow("port in letters") << false << ""
                                     << "abc"
                                     << "" << Cause::Reseau_Port_Invalide;
    // The first row accepts this same name for TCP.
    QTest::newRow("UDP on a name") << false << "robot.local"
                                   << "4210"
                                   << "" << Cause::Reseau_Udp_Nom;
    QTest::newRow("markup typed as the host") << true << "<b>robot</b>"
                                              << "2000"
                                              << "" << Cause::Reseau_Reste;
}

void Tst_Source_Reseau::saisie_verifiee()
{
    QFETCH(bool, tcp);
    QFETCH(QString, hote);
    QFETCH(QString, port);
    QFETCH(QString, correspondance);
    QFETCH(Cause, pourquoi);

    Dialogue_Source_Reseau *dialogue = Ouvrir_Dialogue(2);
    QVERIFY(dialogue);
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Source réseau du port Com 2"));
    dialogue->findChild<QRadioButton *>(tcp ? "Choix_Tcp" : "Choix_Udp")->click();
    dialogue->findChild<QLineEdit *>("Hote")->setText(hote);
    dialogue->findChild<QLineEdit *>("Port_Reseau")->setText(port);
    // Accepting may delete the dialog; this pointer then becomes null, where `dialogue` would
    // dangle.
    const QPointer<Dialogue_Source_Reseau> garde(dialogue);
    QTest::mouseClick(dialogue->findChild<QPushButton *>("Associer_Source"), Qt::LeftButton);

    if (correspondance.isEmpty()) {
        // Refused inside the dialog, which stays open; nothing written.
        QVERIFY(garde && dialogue->isVisible());
        auto *refus = dialogue->findChild<QLabel *>("Refus_Source");
        QVERIFY(refus->isVisibleTo(dialogue));
        // Keeps the template's text before its first %, since the final sentence has the typed
        // values in place of the markers: "abc %1 def" gives "abc ".
        const QString phrase = Modele_Echec(pourquoi).section(u'%', 0, 0);
        QVERIFY2(refus->text().contains(phrase), qPrintable(refus->text()));
        QVERIFY(refus->text().contains(QStringLiteral("n'est pas une source réseau utilisable")));
        QCOMPARE(refus->textFormat(), Qt::PlainText); // what was typed is shown as typed
        QVERIFY(!Ports_Series::Peripherique(2).configure);
        dialogue->reject();
        return;
    }
    // Deleted or merely hidden, the dialog counts as closed; the retry leaves the event loop time
    // to do either.
    QTRY_VERIFY(!garde || !garde->isVisible());
    QCOMPARE(Ports_Series::Peripherique(2).chemin, correspondance);
    auto *option2 = m_f->Controle<QRadioButton>("Option2");
    QVERIFY(option2->isChecked());
    // Only the start is compared, so the tooltip may go on after this sentence.
    QVERIFY2(option2->toolTip().startsWith(
                 QStringLiteral("Com 2 : source réseau %1 ; les réglages de ligne ne s'y appliquent pas.")
                     .arg(correspondance)),
             qPrintable(option2->toolTip()));
    QVERIFY(!m_f->Message());
}

// Chosen once, the source is the one the menu shows and the dialog starts from.
void Tst_Source_Reseau::la_source_choisie_se_retrouve()
{
    // Maps the port without the dialog; a default Echec means success.
    QCOMPARE(Ports_Series::Associer(3, QStringLiteral("udp://239.1.2.3:5000")), Echec());
    QMenu *menu = m_f->configuration.findChild<Menu_Peripheriques *>()->Ouvrir(3, {});
    QVERIFY(menu);
    QAction *actuelle = Entree_Menu(menu, QStringLiteral("udp://239.1.2.3:5000 (source réseau)"));
    QVERIFY(actuelle);
    QVERIFY(actuelle->isChecked());
    menu->close();

    Dialogue_Source_Reseau *dialogue = Ouvrir_Dialogue(3);
    QVERIFY(dialogue);
    QVERIFY(dialogue->findChild<QRadioButton *>("Choix_Udp")->isChecked());
    QCOMPARE(dialogue->findChild<QLineEdit *>("Hote")->text(), QStringLiteral("239.1.2.3"));
    QCOMPARE(dialogue->findChild<QLineEdit *>("Port_Reseau")->text(), QStringLiteral("5000"));
    // Given up: the mapping stays.
    dialogue->reject();
    QCOMPARE(Ports_Series::Peripherique(3).chemin, QStringLiteral("udp://239.1.2.3:5000"));
}

// A refusal that repeats a long text typed makes the dialog grow: every field keeps
// its height, and the whole sentence shows between the fields and the buttons.
void Tst_Source_Reseau::un_long_refus_se_lit_en_entier()
{
    Dialogue_Source_Reseau *dialogue = Ouvrir_Dialogue(1);
    QVERIFY(dialogue);
    auto *hote = dialogue->findChild<QLineEdit *>("Hote");
    auto *port = dialogue->findChild<QLineEdit *>("Port_Reseau");
    // Four times 53 characters make 212, with blanks that get the host refused and let the
    // sentence wrap.
    hote->setText(QStringLiteral("le robot de la salle des machines du deuxième étage, ").repeated(4));
    port->setText(QStringLiteral("2000"));
    QTest::mouseClick(dialogue->findChild<QPushButton *>("Associer_Source"), Qt::LeftButton);

    auto *refus = dialogue->findChild<QLabel *>("Refus_Source");
    QVERIFY(refus->isVisible());
    QVERIFY2(refus->text().contains(hote->text().left(40)), qPrintable(refus->text()));
    const auto *boutons = dialogue->findChild<QDialogButtonBox *>();
    // Pending events run first, so the layout has settled before sizes are read. The positions
    // compare only because the label and the buttons are placed in the dialog's own coordinates.
    const auto lisible = [&] {
        QApplication::processEvents();
        const QRect place = refus->geometry();
        return hote->height() >= hote->sizeHint().height() && port->height() >= port->sizeHint().height()
               && place.height() >= refus->heightForWidth(place.width())
               && place.bottom() < boutons->geometry().top() && dialogue->rect().contains(place);
    };
    QTRY_VERIFY2(lisible(), qPrintable(QStringLiteral("champs %1 et %2 px de haut, refus %3 px pour %4, "
                                                      "boutons à %5")
                                           .arg(hote->height())
                                           .arg(port->height())
                                           .arg(refus->height())
                                           .arg(refus->heightForWidth(refus->width()))
                                           .arg(boutons->geometry().top())));
    dialogue->reject();
}

// Supplies main() with a QApplication, which widgets need; the moc include follows because the
// Q_OBJECT class is declared in this source.
QTEST_MAIN(Tst_Source_Reseau)
#include "tst_source_reseau.moc"

// The speed list's context menu on the configuration window, with the real store in a
// private folder and port 1 a pty, whose speed shows what the port was opened at.
#include "Echec_Lisible.h"
#include "Fenetres_Configuration.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Menu_Vitesse.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <memory>

namespace {

// The ways a user asks for a context menu.
enum Facon { Par_Clic_Droit, Par_Touche_Menu, Par_Maj_F10, Par_Demande_Du_Systeme };

// What the store holds under Reception/Vitesse_Autre; null when nothing.
QString Vitesse_Stockee()
{
    const auto valeur = Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), QStringLiteral("Reception"),
                                              QStringLiteral("Vitesse_Autre"));
    return valeur.value_or(QString());
}

} // namespace

class Tst_Menu_Vitesse : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ouvrir_le_menu_data();
    void ouvrir_le_menu();
    void autre_vitesse_ouvre_la_ligne_a_cette_vitesse_data();
    void autre_vitesse_ouvre_la_ligne_a_cette_vitesse();
    void vitesse_saisie_refusee_data();
    void vitesse_saisie_refusee();
    void sans_autre_vitesse_la_liste_reste_ce_qu_elle_etait_data();
    void sans_autre_vitesse_la_liste_reste_ce_qu_elle_etait();
    void vitesse_tapee_refusee_data();
    void vitesse_tapee_refusee();
    void vitesse_de_la_liste_choisie_dans_la_liste_data();
    void vitesse_de_la_liste_choisie_dans_la_liste();
    void preset_marzine_garde_l_autre_vitesse();
    void vitesse_non_retenue_par_le_stockage();

private:
    QComboBox *Combo1() { return m_f->Controle<QComboBox>("Combo1"); }
    QMenu *Menu() const;
    QMenu *Ouvrir_Menu();
    static QAction *Action(QMenu *menu, const QString &texte);
    void Choisir(const QString &texte); // an entry of the menu or of its "Autre vitesse…"
    void Saisir(const QString &texte);  // typed in "Saisir une vitesse…"; null: given up
    QString Etiquette_Vitesse() { return m_f->recepteur.findChild<QLabel *>("Label3")->text(); }
    void Quitter_Et_Revenir();

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<Fenetres> m_f;
};

void Tst_Menu_Vitesse::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Menu_Vitesse::init()
{
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
    QCOMPARE(Stockage::Enregistrer_Vitesse_Autre(0), Echec());
    Variable::Vitesse_Autre = 0;
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_f = std::make_unique<Fenetres>();
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->configuration));
}

void Tst_Menu_Vitesse::cleanup()
{
    m_f.reset();
    m_robot.reset();
}

QMenu *Tst_Menu_Vitesse::Menu() const
{
    return Menu_Ouvert(m_f->configuration, QStringLiteral("Menu_Vitesse_Combo1"));
}

QMenu *Tst_Menu_Vitesse::Ouvrir_Menu()
{
    QTest::keyClick(Combo1(), Qt::Key_Menu);
    return Menu();
}

QAction *Tst_Menu_Vitesse::Action(QMenu *menu, const QString &texte)
{
    return Entree_Menu(menu, texte);
}

void Tst_Menu_Vitesse::Choisir(const QString &texte)
{
    QMenu *menu = Ouvrir_Menu();
    QVERIFY(menu);
    QAction *action = Action(menu, texte);
    QVERIFY2(action, qPrintable(texte));
    action->trigger();
    menu->close();
}

void Tst_Menu_Vitesse::Saisir(const QString &texte)
{
    Choisir(QStringLiteral("Saisir une vitesse…"));
    QInputDialog *dialogue = nullptr;
    QTRY_VERIFY((dialogue = m_f->configuration.findChild<QInputDialog *>("Saisie_Vitesse"))
                && dialogue->isVisible());
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Autre vitesse"));
    QCOMPARE(dialogue->labelText(),
             QStringLiteral("Vitesse de la ligne, en bit/s (un nombre entier de 50 à 12000000) :"));
    QCOMPARE(dialogue->textValue(),
             Variable::Vitesse_Autre > 0 ? QString::number(Variable::Vitesse_Autre) : QString());
    const QPointer<QInputDialog> garde(dialogue);
    if (texte.isNull()) {
        dialogue->reject();
    } else {
        dialogue->setTextValue(texte);
        dialogue->accept();
    }
    QTRY_VERIFY(!garde);
}

// Leaves the configuration window for reception, then comes back to it from the receiver.
void Tst_Menu_Vitesse::Quitter_Et_Revenir()
{
    m_f->Cliquer("Quitter");
    QVERIFY(!m_f->Message());
    QVERIFY2(m_f->recepteur.Session().Est_Ouverte(), qPrintable(m_f->recepteur.Message_Liaison()));
    QTest::mouseClick(m_f->recepteur.findChild<QPushButton *>("Command4"), Qt::LeftButton);
    QVERIFY(m_f->configuration.isVisible());
}

void Tst_Menu_Vitesse::ouvrir_le_menu_data()
{
    QTest::addColumn<int>("facon");

    QTest::newRow("right click in the list's box") << int(Par_Clic_Droit);
    QTest::newRow("menu key") << int(Par_Touche_Menu);
    QTest::newRow("Shift+F10") << int(Par_Maj_F10);
    QTest::newRow("system's keyboard request") << int(Par_Demande_Du_Systeme);
}

void Tst_Menu_Vitesse::ouvrir_le_menu()
{
    QFETCH(int, facon);

    QComboBox *combo1 = Combo1();
    switch (Facon(facon)) {
    case Par_Clic_Droit:
        QTest::mouseClick(m_f->configuration.windowHandle(), Qt::RightButton, {},
                          combo1->mapTo(&m_f->configuration, combo1->rect().center()));
        break;
    case Par_Touche_Menu: QTest::keyClick(combo1, Qt::Key_Menu); break;
    case Par_Maj_F10: QTest::keyClick(combo1, Qt::Key_F10, Qt::ShiftModifier); break;
    case Par_Demande_Du_Systeme: {
        QContextMenuEvent demande(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  combo1->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(combo1->lineEdit(), &demande);
    }
    }
    QMenu *menu = Menu();
    QVERIFY(menu);

    // The box's own editing entries, then the speeds.
    const QList<QAction *> actions = menu->actions();
    QVERIFY(actions.size() > 3);
    QVERIFY(actions[actions.size() - 3]->isSeparator());
    QAction *autre = actions[actions.size() - 2];
    QCOMPARE(autre->text(), QStringLiteral("Autre vitesse…"));
    QVERIFY(autre->menu());
    QStringList proposees;
    for (QAction *a : autre->menu()->actions()) {
        proposees << (a->isSeparator() ? QStringLiteral("-") : a->text());
        QVERIFY(!a->isChecked());
    }
    QCOMPARE(proposees, QStringList({"57600", "115200", "230400", "460800", "500000", "921600", "1000000",
                                     "2000000", "-", "Saisir une vitesse…"}));
    QCOMPARE(actions.last()->text(), QStringLiteral("Vitesse de la liste"));
    QVERIFY(actions.last()->isChecked());
    // Opening the menu chooses nothing.
    QCOMPARE(Variable::Vitesse_Autre, 0);
    QCOMPARE(combo1->currentText(), "4800");
    QVERIFY(Vitesse_Stockee().isNull());
    menu->close();
}

void Tst_Menu_Vitesse::autre_vitesse_ouvre_la_ligne_a_cette_vitesse_data()
{
    QTest::addColumn<QString>("saisie"); // null: picked in the menu
    QTest::addColumn<QString>("entree"); // the entry checked in the menu afterwards
    QTest::addColumn<qint32>("vitesse");

    QTest::newRow("115200 from the menu") << QString() << "115200" << 115200;
    QTest::newRow("2000000 from the menu") << QString() << "2000000" << 2000000;
    QTest::newRow("250000 typed, blanks around it") << " 250000 "
                                                    << "Saisir une vitesse… (250000)" << 250000;
}

void Tst_Menu_Vitesse::autre_vitesse_ouvre_la_ligne_a_cette_vitesse()
{
    QFETCH(QString, saisie);
    QFETCH(QString, entree);
    QFETCH(qint32, vitesse);
    const QString nombre = QString::number(vitesse);

    if (saisie.isNull())
        Choisir(entree);
    else
        Saisir(saisie);
    QVERIFY(!m_f->Message());
    // Written at once, beside the eight settings, which are not saved.
    QCOMPARE(Vitesse_Stockee(), nombre);
    QVERIFY(!Stockage::Ouvrir_Stockage()->contains(QStringLiteral("Settings/Vitesse")));
    // The list keeps its entries and its position; its box shows the number.
    QComboBox *combo1 = Combo1();
    QCOMPARE(combo1->count(), 14);
    QCOMPARE(combo1->currentIndex(), 5);
    QCOMPARE(combo1->currentText(), nombre);
    QCOMPARE(
        combo1->toolTip(),
        QStringLiteral("Vitesse hors de la liste : %1 bauds. Clic droit : Vitesse de la liste").arg(nombre));
    QMenu *menu = Ouvrir_Menu();
    QVERIFY(Action(menu, entree)->isChecked());
    QVERIFY(!Action(menu, QStringLiteral("Vitesse de la liste"))->isChecked());
    menu->close();

    // Leaving the window is not refused, and the port opens at that speed.
    Quitter_Et_Revenir();
    QCOMPARE(m_robot->Vitesse_Esclave(), qint64(vitesse));
    QCOMPARE(Etiquette_Vitesse(), QStringLiteral("Vitesse : %1 Bauds").arg(nombre));
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(5));
    QCOMPARE(combo1->currentText(), nombre);

    // Back to the list: the key goes, the list's speed is used again.
    Choisir(QStringLiteral("Vitesse de la liste"));
    QVERIFY(Vitesse_Stockee().isNull());
    QCOMPARE(Variable::Vitesse_Autre, 0);
    QCOMPARE(combo1->currentText(), "4800");
    QCOMPARE(combo1->toolTip(), QString());
    m_f->Cliquer("Quitter");
    QVERIFY(!m_f->Message());
    QTRY_COMPARE(m_robot->Vitesse_Esclave(), qint64(4800));
    QCOMPARE(Etiquette_Vitesse(), "Vitesse : 4800 Bauds");
}

void Tst_Menu_Vitesse::vitesse_saisie_refusee_data()
{
    QTest::addColumn<QString>("saisie"); // null: the user gives up

    QTest::newRow("letters") << "rapide";
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-9600";
    QTest::newRow("a decimal point") << "115200.5";
    QTest::newRow("too fast") << "99999999";
    QTest::newRow("nothing typed") << "";
    QTest::newRow("given up") << QString();
}

// Refused, said in French; the speed set before stays, in the window and in the store.
void Tst_Menu_Vitesse::vitesse_saisie_refusee()
{
    QFETCH(QString, saisie);

    Choisir(QStringLiteral("57600"));
    Saisir(saisie);
    QMessageBox *message = m_f->Message();
    QCOMPARE(message != nullptr, !saisie.isNull());
    if (message) {
        QCOMPARE(message->text(), Echec(Cause::Vitesse_Autre_Invalide, {saisie, "50", "12000000"}).Message()
                                      + QStringLiteral(" Rien n'a été changé."));
        QVERIFY(message->text().startsWith(QStringLiteral("« %1 » n'est pas une vitesse").arg(saisie)));
        message->close();
    }
    QCOMPARE(Variable::Vitesse_Autre, 57600);
    QCOMPARE(Vitesse_Stockee(), "57600");
    QCOMPARE(Combo1()->currentText(), "57600");
}

void Tst_Menu_Vitesse::sans_autre_vitesse_la_liste_reste_ce_qu_elle_etait_data()
{
    QTest::addColumn<QString>("tape"); // typed in the list's box
    QTest::addColumn<qint64>("bauds"); // 0: leaving is refused

    QTest::newRow("an entry of the list") << "9600" << qint64(9600);
    QTest::newRow("a speed beside the list is refused there") << "115200" << qint64(0);
}

// With no speed beside the list the list is what it always was: no tooltip, fourteen
// entries, and a typed text judged against them.
void Tst_Menu_Vitesse::sans_autre_vitesse_la_liste_reste_ce_qu_elle_etait()
{
    QFETCH(QString, tape);
    QFETCH(qint64, bauds);

    QComboBox *combo1 = Combo1();
    QCOMPARE(combo1->toolTip(), QString());
    QCOMPARE(combo1->count(), 14);
    combo1->setEditText(tape);
    m_f->Cliquer("Quitter");
    if (bauds == 0) {
        QVERIFY(m_f->Message());
        QVERIFY(
            m_f->Message()->text().contains(Echec(Cause::Liste_Hors_Choix, {"Vitesse", tape}).Message()));
        QVERIFY(m_f->configuration.isVisible());
        return;
    }
    QVERIFY(!m_f->Message());
    QTRY_COMPARE(m_robot->Vitesse_Esclave(), bauds);
    QCOMPARE(Etiquette_Vitesse(), QStringLiteral("Vitesse : %1 Bauds").arg(tape));
    QVERIFY(Vitesse_Stockee().isNull());
}

void Tst_Menu_Vitesse::vitesse_tapee_refusee_data()
{
    QTest::addColumn<QString>("avant");  // the menu's entry in force; null: the list's speed
    QTest::addColumn<QString>("tape");   // typed in the list's box
    QTest::addColumn<QString>("montre"); // the speed in force, as the box shows it

    QTest::newRow("a fast speed typed over the list's") << QString() << "115200"
                                                        << "4800";
    QTest::newRow("a speed typed over another one") << "57600"
                                                    << "250000"
                                                    << "57600";
}

// A speed typed in the list's box is refused when leaving; afterwards the box, the
// menu's check and the receiver all tell the speed in force, and the refusal says where
// other speeds are chosen.
void Tst_Menu_Vitesse::vitesse_tapee_refusee()
{
    QFETCH(QString, avant);
    QFETCH(QString, tape);
    QFETCH(QString, montre);

    if (!avant.isNull())
        Choisir(avant);
    Quitter_Et_Revenir();
    const QString etiquette = QStringLiteral("Vitesse : %1 Bauds").arg(montre);
    QCOMPARE(Etiquette_Vitesse(), etiquette);

    QComboBox *combo1 = Combo1();
    combo1->setEditText(tape);
    m_f->Cliquer("Quitter");
    QMessageBox *message = m_f->Message();
    QVERIFY(message);
    const QString texte = message->text();
    QVERIFY2(texte.contains(Echec(Cause::Liste_Hors_Choix, {"Vitesse", tape}).Message()), qPrintable(texte));
    QVERIFY2(texte.contains(QStringLiteral("« Autre vitesse… »")), qPrintable(texte));
    message->close();
    QVERIFY(m_f->configuration.isVisible());

    QCOMPARE(combo1->currentText(), montre);
    QMenu *menu = Ouvrir_Menu();
    QVERIFY(menu);
    QVERIFY(Action(menu, avant.isNull() ? QStringLiteral("Vitesse de la liste") : avant)->isChecked());
    menu->close();
    QCOMPARE(Etiquette_Vitesse(), etiquette);
    QCOMPARE(m_robot->Vitesse_Esclave(), montre.toLongLong());

    // What the box shows is what leaving applies.
    m_f->Cliquer("Quitter");
    QVERIFY(!m_f->Message());
    QCOMPARE(Etiquette_Vitesse(), etiquette);
    QCOMPARE(m_robot->Vitesse_Esclave(), montre.toLongLong());
}

void Tst_Menu_Vitesse::vitesse_de_la_liste_choisie_dans_la_liste_data()
{
    QTest::addColumn<bool>("au_clavier"); // the list's arrow key, else typed in its box

    QTest::newRow("next entry with the arrow key") << true;
    QTest::newRow("entry typed in the box") << false;
}

// A speed of the list put in its box in place of the other one is the list's speed again.
void Tst_Menu_Vitesse::vitesse_de_la_liste_choisie_dans_la_liste()
{
    QFETCH(bool, au_clavier);

    Choisir(QStringLiteral("921600"));
    QComboBox *combo1 = Combo1();
    if (au_clavier)
        QTest::keyClick(combo1, Qt::Key_Down);
    else
        combo1->setEditText(QStringLiteral("9600"));
    QCOMPARE(combo1->currentText(), "9600");
    m_f->Cliquer("Quitter");
    QVERIFY(!m_f->Message());
    QTRY_COMPARE(m_robot->Vitesse_Esclave(), qint64(9600));
    QCOMPARE(Etiquette_Vitesse(), "Vitesse : 9600 Bauds");
    QCOMPARE(Variable::Vitesse_Autre, 0);
    QVERIFY(Vitesse_Stockee().isNull());
    QCOMPARE(combo1->toolTip(), QString());
}

// The preset moves the list's position under the other speed, which stays in force.
void Tst_Menu_Vitesse::preset_marzine_garde_l_autre_vitesse()
{
    Choisir(QStringLiteral("500000"));
    m_f->Cliquer("Parametres_Defaut");
    QCOMPARE(Combo1()->currentIndex(), 4);
    QCOMPARE(Combo1()->currentText(), "500000");
    m_f->Cliquer("Quitter");
    QVERIFY(!m_f->Message());
    QTRY_COMPARE(m_robot->Vitesse_Esclave(), qint64(500000));
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(4));
}

// A store that cannot be written is told; the speed holds for this run all the same.
void Tst_Menu_Vitesse::vitesse_non_retenue_par_le_stockage()
{
    // A plain file where the store's folder should be: no user, root included, can write there.
    const QString dossier = QDir(m_stockage->Dossier()).filePath("Orvanne");
    QVERIFY(QDir(dossier).removeRecursively());
    QFile bouchon(dossier);
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();
    const auto retirer = qScopeGuard([&dossier] { QFile::remove(dossier); });

    Choisir(QStringLiteral("230400"));
    QMessageBox *message = m_f->Message();
    QVERIFY(message);
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    QCOMPARE(message->text(), Echec(Cause::Vitesse_Autre_Non_Retenue,
                                    {Echec(Cause::Stockage_Non_Inscriptible, {fichier}).Message()})
                                  .Message());
    message->close();
    QCOMPARE(Variable::Vitesse_Autre, 230400);
    QCOMPARE(Combo1()->currentText(), "230400");
}

QTEST_MAIN(Tst_Menu_Vitesse)
#include "tst_menu_vitesse.moc"

// The menu of the configuration window's port buttons, with the real store in a
// private folder. Pseudo-terminals are the devices; a folder of symbolic links made
// here stands for /dev/serial/by-id, which is how they show in the menu.
#include "Echec_Lisible.h"
#include "Fenetres_Configuration.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Liste_Peripheriques.h"
#include "Menu_Peripheriques.h"
#include "Peripheriques_Recents.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <memory>

namespace {

// Through the window, as the system delivers it: the widget then gets its
// context-menu request the way a real right click gives it.
void Clic_Droit(QWidget *w, QPoint ou = {})
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {},
                      w->mapTo(w->window(), ou.isNull() ? w->rect().center() : ou));
}

// The ways a user asks for a context menu.
enum Facon { Par_Clic_Droit, Par_Clic_Droit_Texte, Par_Touche_Menu, Par_Maj_F10, Par_Demande_Du_Systeme };

// Over the last letter of the caption a button or a label shows.
QPoint Sur_Le_Texte(QWidget *w)
{
    QString texte;
    int debut = 0;
    if (auto *bouton = qobject_cast<QAbstractButton *>(w)) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        texte = bouton->text();
        debut = w->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, w).left();
    } else if (auto *etiquette = qobject_cast<QLabel *>(w)) {
        texte = etiquette->text();
        debut = etiquette->contentsRect().left();
    }
    const int fin = debut + w->fontMetrics().horizontalAdvance(texte);
    return {std::min(fin, w->width()) - 2, w->height() / 2};
}

} // namespace

class Tst_Menu_Peripheriques : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void ouvrir_le_menu_data();
    void ouvrir_le_menu();
    void choisir_un_peripherique_garde_son_lien();
    void autre_peripherique_data();
    void autre_peripherique();
    void peripherique_par_defaut_retire_l_association_data();
    void peripherique_par_defaut_retire_l_association();
    void enregistrement_impossible_signale();

private:
    QMenu *Menu(int port) const;
    static QAction *Action(QMenu *menu, const QString &texte);
    QString Texte_Du_Robot() const { return m_robot->Chemin_Esclave() + " (" + m_lien + ")"; }

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    QTemporaryDir m_par_id;
    QString m_lien;
    std::unique_ptr<Pty> m_robot;
    Pty m_sans_lien;
    std::unique_ptr<Fenetres> m_f;
};

void Tst_Menu_Peripheriques::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    QVERIFY(m_par_id.isValid());
    Liste_Peripheriques::Changer_Dossier_Liens_Stables(m_par_id.path());
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert() && m_sans_lien.Est_Ouvert());
    m_lien = m_par_id.filePath("usb-Orvanne_Robot_R2D2-if00-port0");
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), m_lien));
}

void Tst_Menu_Peripheriques::init()
{
    for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port)
        Stockage_Temporaire::Oublier_Port(port);
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_f = std::make_unique<Fenetres>();
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->configuration));
}

void Tst_Menu_Peripheriques::cleanup()
{
    m_f.reset();
    // Every choice is remembered, and would be listed by the next menus.
    const auto store = Stockage::Ouvrir_Stockage();
    QVERIFY(Stockage::Ecrire_Valeurs(*store, Peripheriques_Recents::Section(),
                                     {{Peripheriques_Recents::Cle_Recents(), QString()},
                                      {Peripheriques_Recents::Cle_Dossiers(), QString()}}));
}

QMenu *Tst_Menu_Peripheriques::Menu(int port) const
{
    return Menu_Ouvert(m_f->configuration, QStringLiteral("Menu_Peripheriques_Com%1").arg(port));
}

QAction *Tst_Menu_Peripheriques::Action(QMenu *menu, const QString &texte)
{
    return Entree_Menu(menu, texte);
}

void Tst_Menu_Peripheriques::ouvrir_le_menu_data()
{
    QTest::addColumn<QString>("cible"); // the control the user points at
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("facon");

    QTest::newRow("right click on Option2") << "Option2" << 2 << int(Par_Clic_Droit);
    QTest::newRow("menu key on Option2") << "Option2" << 2 << int(Par_Touche_Menu);
    QTest::newRow("Shift+F10 on Option3") << "Option3" << 3 << int(Par_Maj_F10);
    QTest::newRow("system's keyboard request on Option4") << "Option4" << 4 << int(Par_Demande_Du_Systeme);
    // The caption is part of the button, wherever it is drawn.
    QTest::newRow("right click on the caption of Option3") << "Option3" << 3 << int(Par_Clic_Droit_Texte);
    QTest::newRow("right click on the caption of Option4") << "Option4" << 4 << int(Par_Clic_Droit_Texte);
    QTest::newRow("right click on Com 1 beside Option1") << "Label6" << 1 << int(Par_Clic_Droit_Texte);
    QTest::newRow("right click on Com 2 beside Option2") << "Label7" << 2 << int(Par_Clic_Droit_Texte);
}

void Tst_Menu_Peripheriques::ouvrir_le_menu()
{
    QFETCH(QString, cible);
    QFETCH(int, port);
    QFETCH(int, facon);

    QWidget *controle = m_f->Controle(qPrintable(cible));
    QVERIFY(controle);
    auto *option = m_f->Controle<QRadioButton>(qPrintable(QStringLiteral("Option%1").arg(port)));
    const bool cochee = option->isChecked();
    switch (Facon(facon)) {
    case Par_Clic_Droit: Clic_Droit(controle); break;
    case Par_Clic_Droit_Texte: Clic_Droit(controle, Sur_Le_Texte(controle)); break;
    case Par_Touche_Menu: QTest::keyClick(controle, Qt::Key_Menu); break;
    case Par_Maj_F10: QTest::keyClick(controle, Qt::Key_F10, Qt::ShiftModifier); break;
    case Par_Demande_Du_Systeme: {
        QContextMenuEvent demande(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                  controle->mapToGlobal(QPoint(1, 1)));
        QApplication::sendEvent(controle, &demande);
    }
    }
    QMenu *menu = Menu(port);
    QVERIFY(menu);

    // Every device present, then a device to pick, the built-in device, a typed path and
    // a robot on the network.
    const QList<QAction *> actions = menu->actions();
    const qsizetype presents = Liste_Peripheriques::Presents().size();
    QCOMPARE(actions.size(), presents + 5);
    QVERIFY(Action(menu, Texte_Du_Robot()));
    QVERIFY(actions[presents]->isSeparator());
    QCOMPARE(actions[presents + 1]->text(), QStringLiteral("Autre périphérique…"));
    QCOMPARE(actions[presents + 2]->text(),
             QStringLiteral("Périphérique par défaut (/dev/ttyS%1)").arg(port - 1));
    QVERIFY(actions[presents + 2]->isChecked());
    QCOMPARE(actions[presents + 3]->text(), QStringLiteral("Saisir le chemin…"));
    QCOMPARE(actions[presents + 4]->text(), QStringLiteral("Source réseau…"));
    QVERIFY(!Action(menu, Texte_Du_Robot())->isChecked());
    // Opening the menu chooses nothing.
    QCOMPARE(option->isChecked(), cochee);
    QVERIFY(!Ports_Series::Peripherique(port).configure);
    menu->close();
}

void Tst_Menu_Peripheriques::choisir_un_peripherique_garde_son_lien()
{
    auto *option3 = m_f->Controle<QRadioButton>("Option3");
    Clic_Droit(option3);
    QVERIFY(Menu(3));
    Action(Menu(3), Texte_Du_Robot())->trigger();

    QCOMPARE(Ports_Series::Peripherique(3).chemin, m_lien);
    QVERIFY(option3->isChecked());
    const QString bulle = option3->toolTip();
    QVERIFY2(
        bulle.contains(QStringLiteral("Com 3 : %1 (%2), présent.").arg(m_lien, m_robot->Chemin_Esclave())),
        qPrintable(bulle));
    QVERIFY2(bulle.endsWith(QStringLiteral("\nClic droit : choisir le périphérique")), qPrintable(bulle));
    QVERIFY(!m_f->Message());
    Menu(3)->close();

    // The menu shows the choice.
    Clic_Droit(option3);
    QVERIFY(Action(Menu(3), Texte_Du_Robot())->isChecked());
    QVERIFY(!Action(Menu(3), QStringLiteral("Périphérique par défaut (/dev/ttyS2)"))->isChecked());
    Menu(3)->close();

    // Leaving the window opens the port through its stable name.
    m_f->Cliquer("Quitter");
    QVERIFY2(m_f->recepteur.Session().Est_Ouverte(), qPrintable(m_f->recepteur.Message_Liaison()));
    QCOMPARE(m_f->recepteur.Session().Peripherique(), m_lien);
}

void Tst_Menu_Peripheriques::autre_peripherique_data()
{
    QTest::addColumn<QString>("saisi"); // null: the user gives up
    QTest::addColumn<QString>("garde"); // null: the port keeps its built-in device
    QTest::addColumn<bool>("refuse");

    QTest::newRow("full path") << " /dev/ttyACM7 "
                               << "/dev/ttyACM7" << false;
    QTest::newRow("a device that has a stable link") << m_robot->Chemin_Esclave() << m_lien << false;
    QTest::newRow("relative name refused") << "ttyUSB0" << QString() << true;
    QTest::newRow("nothing typed") << "" << QString() << true;
    QTest::newRow("cancelled") << QString() << QString() << false;
}

void Tst_Menu_Peripheriques::autre_peripherique()
{
    QFETCH(QString, saisi);
    QFETCH(QString, garde);
    QFETCH(bool, refuse);

    QTest::keyClick(m_f->Controle<QRadioButton>("Option4"), Qt::Key_Menu);
    QVERIFY(Menu(4));
    Action(Menu(4), QStringLiteral("Saisir le chemin…"))->trigger();
    // The dialog of port 4 over the window, answered as the user would.
    QInputDialog *dialogue = nullptr;
    QTRY_VERIFY((dialogue = m_f->configuration.findChild<QInputDialog *>("Saisie_Peripherique"))
                && dialogue->isVisible());
    QCOMPARE(dialogue->parentWidget(), &m_f->configuration);
    QVERIFY2(dialogue->labelText().contains(QStringLiteral("du port Com 4 ")),
             qPrintable(dialogue->labelText()));
    const QPointer<QInputDialog> ouvert(dialogue);
    if (saisi.isNull()) {
        dialogue->reject();
    } else {
        dialogue->setTextValue(saisi);
        dialogue->accept();
    }
    QTRY_VERIFY(!ouvert);

    const Ports_Series::Correspondance c = Ports_Series::Peripherique(4);
    QCOMPARE(c.configure, !garde.isNull());
    QCOMPARE(c.chemin, garde.isNull() ? QStringLiteral("/dev/ttyS3") : garde);
    QCOMPARE(m_f->Controle<QRadioButton>("Option4")->isChecked(), !garde.isNull());
    QMessageBox *message = m_f->Message();
    QCOMPARE(message != nullptr, refuse);
    if (message) {
        QCOMPARE(message->text(), Echec(Cause::Chemin_Saisi_Invalide, {saisi, "/dev/ttyUSB0"}).Message());
        message->close();
    }
}

void Tst_Menu_Peripheriques::peripherique_par_defaut_retire_l_association_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("texte"); // how the menu shows the port's device

    const QString absent = m_par_id.filePath("usb-debranche-if00-port0");
    QTest::newRow("a missing device") << absent << absent + " (absent en ce moment)";
    // A pseudo-terminal with no stable link: there, but listed by nobody.
    QTest::newRow("a device nothing lists") << m_sans_lien.Chemin_Esclave() << m_sans_lien.Chemin_Esclave();
}

void Tst_Menu_Peripheriques::peripherique_par_defaut_retire_l_association()
{
    QFETCH(QString, chemin);
    QFETCH(QString, texte);

    Stockage_Temporaire::Associer_Port(1, chemin);
    m_f->Controle<QRadioButton>("Option2")->setChecked(true);

    Clic_Droit(m_f->Controle<QRadioButton>("Option1"));
    QMenu *menu = Menu(1);
    QVERIFY(menu);
    // The port's device is not in the list, but the menu still says which it is.
    QAction *actuel = Action(menu, texte);
    QVERIFY(actuel);
    QVERIFY(actuel->isChecked());
    QVERIFY(!actuel->isEnabled());
    QAction *defaut = Action(menu, QStringLiteral("Périphérique par défaut (/dev/ttyS0)"));
    QVERIFY(!defaut->isChecked());
    defaut->trigger();

    QVERIFY(!Ports_Series::Peripherique(1).configure);
    QVERIFY(m_f->Controle<QRadioButton>("Option1")->isChecked());
    QVERIFY2(m_f->Controle("Option1")->toolTip().startsWith(QStringLiteral("Com 1 : /dev/ttyS0, ")),
             qPrintable(m_f->Controle("Option1")->toolTip()));
    QCOMPARE(m_f->Controle("Label6")->toolTip(), m_f->Controle("Option1")->toolTip());
    menu->close();
}

// The store's file cannot be written (a folder stands in its place).
void Tst_Menu_Peripheriques::enregistrement_impossible_signale()
{
    const QString fichier = Ports_Series::Fichier_Stockage();
    QFile::remove(fichier);
    QVERIFY(QDir().mkpath(fichier));
    const auto restaurer = qScopeGuard([&] { QDir().rmdir(fichier); });

    Clic_Droit(m_f->Controle<QRadioButton>("Option2"));
    QVERIFY(Menu(2));
    Action(Menu(2), Texte_Du_Robot())->trigger();

    QMessageBox *message = m_f->Message();
    QVERIFY(message);
    // The menu keeps no failure to look at, only its sentence: one of the two for a file that
    // cannot be written, depending on whether the system takes the folder for writable.
    const QString texte = message->text();
    QVERIFY2(texte == Echec(Cause::Association_Non_Inscriptible, {"2", fichier}).Message()
                 || texte == Echec(Cause::Association_Ecriture_Echouee, {"2", fichier}).Message(),
             qPrintable(texte));
    QVERIFY(!message->isModal() || message->windowModality() == Qt::WindowModal);
    // Nothing pretends the choice was made.
    QVERIFY(m_f->Controle<QRadioButton>("Option1")->isChecked());
    QVERIFY(!m_f->Controle<QRadioButton>("Option2")->isChecked());
    message->close();
}

QTEST_MAIN(Tst_Menu_Peripheriques)
#include "tst_menu_peripheriques.moc"

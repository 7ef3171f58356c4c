// What the port menu offers without anything typed: the devices chosen before, the
// serial links of the folders links were picked from, and the file chooser of "Autre
// périphérique…". Pseudo-terminals are the devices, with the real store in a private
// folder and a folder of links made here standing for /dev/serial/by-id.
#include "Choix_Peripherique.h"
#include "Echec_Lisible.h"
#include "Fenetres_Configuration.h"
#include "Liste_Peripheriques.h"
#include "Peripheriques_Recents.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QCompleter>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

#include <memory>

namespace {

// Through the window, as the system delivers it.
void Clic_Droit(QWidget *w)
{
    // The overload for a native window takes a point in window coordinates, so the widget's centre
    // is mapped first; unmapped, the click would land near the window's top left corner.
    QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {},
                      w->mapTo(w->window(), w->rect().center()));
}

} // namespace

// The devices, links and store are made once in initTestCase and shared by the whole run, while
// init gives each test and each data row new windows, unmapped ports and empty memories. A test
// may therefore map ports freely, but must not remove the shared links.
class Tst_Peripheriques_Retenus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void recents_listes_data();
    void recents_listes();
    void lien_d_un_dossier_retenu_liste();
    void selecteur_data();
    void selecteur();
    void selecteur_de_qt_sans_attente();
    void saisie_completee();

private:
    // Null when that port's menu is not open, so tests check it before using it, and also use it
    // to see that a menu has closed.
    QMenu *Menu(int port) const;
    static QAction *Action(QMenu *menu, const QString &texte);
    // The texts of `menu`'s actions under the section titled `titre`, up to the next separator.
    static QStringList Section(QMenu *menu, const QString &titre);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    QTemporaryDir m_par_id;
    QTemporaryDir m_autre; // a folder of links of its own
    QString m_lien;
    std::unique_ptr<Pty> m_robot;
    Pty m_sans_lien;
    std::unique_ptr<Fenetres> m_f;
};

void Tst_Peripheriques_Retenus::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    QVERIFY(m_par_id.isValid() && m_autre.isValid());
    Liste_Peripheriques::Changer_Dossier_Liens_Stables(m_par_id.path());
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert() && m_sans_lien.Est_Ouvert());
    m_lien = m_par_id.filePath("usb-Orvanne_Robot_R2D2-if00-port0");
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), m_lien));
    // The second pseudo-terminal has a link only in m_autre, outside the stable folder, so the
    // recent entries show it by its bare path.
    QVERIFY(QFile::link(m_sans_lien.Chemin_Esclave(), m_autre.filePath("robot")));
}

void Tst_Peripheriques_Retenus::init()
{
    // Data rows of one test reuse the same port. Without this, the cancelled row of selecteur
    // would find port 3 still mapped by the row before it.
    for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port)
        Stockage_Temporaire::Oublier_Port(port);
    const auto store = Stockage::Ouvrir_Stockage();
    // Tests compare the remembered devices and folders as whole lists, so one entry left by an
    // earlier test would make them fail.
    QVERIFY(Stockage::Ecrire_Valeurs(*store, Peripheriques_Recents::Section(),
                                     {{Peripheriques_Recents::Cle_Recents(), QString()},
                                      {Peripheriques_Recents::Cle_Dossiers(), QString()}}));
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_f = std::make_unique<Fenetres>();
    // The clicks go through windowHandle(), which is null until the window has a native one.
    QVERIFY(QTest::qWaitForWindowExposed(&m_f->configuration));
}

void Tst_Peripheriques_Retenus::cleanup()
{
    m_f.reset();
    // The answer set by selecteur refers to that test's local variables, so it must not outlive
    // the test. Clearing it also lets selecteur_de_qt_sans_attente reach the real dialog. It is
    // done here because cleanup also runs after a failed check.
    Choix_Peripherique::Definir_Reponse({});
}

QMenu *Tst_Peripheriques_Retenus::Menu(int port) const
{
    return Menu_Ouvert(m_f->configuration, QStringLiteral("Menu_Peripheriques_Com%1").arg(port));
}

QAction *Tst_Peripheriques_Retenus::Action(QMenu *menu, const QString &texte)
{
    return Entree_Menu(menu, texte);
}

// Section titles are the texts of separators. A matching separator starts the collecting and the
// next one of any title ends it. The result is empty both for a section with no entries and for a
// title the menu does not have.
QStringList Tst_Peripheriques_Retenus::Section(QMenu *menu, const QString &titre)
{
    QStringList textes;
    bool dedans = false;
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->isSeparator()) {
            if (dedans)
                break;
            dedans = action->text() == titre;
        } else if (dedans) {
            textes << action->text();
        }
    }
    return textes;
}

void Tst_Peripheriques_Retenus::recents_listes_data()
{
    QTest::addColumn<QStringList>("retenus"); // in the order they were chosen
    QTest::addColumn<QStringList>("textes");  // the menu's section

    // The slave's path is known only at run time; Qt Test calls the data functions after
    // initTestCase, so the devices and m_lien exist by now.
    const QString sans_lien = m_sans_lien.Chemin_Esclave();
    auto absent = [](int n) { return QStringLiteral("/dev/orvanne-absent-%1").arg(n); };
    auto absent_texte = [&](int n) { return absent(n) + " (absent en ce moment)"; };
    QTest::newRow("most recent first") << QStringList{sans_lien, m_lien} << QStringList{m_lien, sans_lien};
    // By recency alone the order would be absent 2, m_lien, absent 1, sans_lien. The present ones
    // move to the front and each group keeps its recency order: m_lien, sans_lien, then absent 2,
    // absent 1.
    QTest::newRow("present ones before absent ones")
        << QStringList{sans_lien, absent(1), m_lien, absent(2)}
        << QStringList{m_lien, sans_lien, absent_texte(2), absent_texte(1)};
    // Six are remembered, and the oldest, absent 1, drops out.
    QTest::newRow("only the last five")
        << QStringList{absent(1), absent(2), absent(3), absent(4), absent(5), absent(6)}
        << QStringList{absent_texte(6), absent_texte(5), absent_texte(4), absent_texte(3), absent_texte(2)};
}

void Tst_Peripheriques_Retenus::recents_listes()
{
    QFETCH(QStringList, retenus);
    QFETCH(QStringList, textes);

    // The window already exists at this point, so the section can match only if the menu takes the
    // list when it opens rather than when the window is built.
    for (const QString &chemin : retenus)
        QCOMPARE(Peripheriques_Recents::Retenir(chemin), Echec());
    Clic_Droit(m_f->Controle<QRadioButton>("Option2"));
    QVERIFY(Menu(2));
    QCOMPARE(Section(Menu(2), QStringLiteral("Choisis récemment")), textes);

    // Choosing the last of them maps the port to it and makes it the most recent.
    const QString dernier = QString(textes.last()).remove(QStringLiteral(" (absent en ce moment)"));
    Action(Menu(2), textes.last())->trigger();
    QCOMPARE(Ports_Series::Peripherique(2).chemin, dernier);
    QVERIFY(m_f->Controle<QRadioButton>("Option2")->isChecked());
    QCOMPARE(Peripheriques_Recents::Recents().first(), dernier);
    // Choosing a missing device is no error: in the last two rows the entry triggered is an absent
    // one, and the port is mapped to it without a message.
    QVERIFY(!m_f->Message());
}

// A folder a link was picked from before: its serial links are offered, but not a link
// to a device listed already, nor to a device that is no terminal.
void Tst_Peripheriques_Retenus::lien_d_un_dossier_retenu_liste()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString lien = dossier.filePath("robot-banc");
    QVERIFY(QFile::link(m_sans_lien.Chemin_Esclave(), lien));
    // m_robot is already offered through m_lien in the stable folder, so this second name for it
    // must stay out of the section.
    QVERIFY(QFile::link(m_robot->Chemin_Esclave(), dossier.filePath("robot-deja-liste")));
    QVERIFY(QFile::link("/dev/null", dossier.filePath("nul")));
    const auto store = Stockage::Ouvrir_Stockage();
    // The section and key are spelled out instead of taken from Peripheriques_Recents, which ties
    // the test to the names used in the stored file.
    QVERIFY(Stockage::Ecrire_Valeurs(*store, "Peripheriques", {{"Dossiers", dossier.path()}}));

    Clic_Droit(m_f->Controle<QRadioButton>("Option1"));
    QVERIFY(Menu(1));
    const QString texte = lien + " (" + m_sans_lien.Chemin_Esclave() + ")";
    // The whole section is compared, so either of the other two links appearing would fail here.
    QCOMPARE(Section(Menu(1), QStringLiteral("Dans les dossiers déjà choisis")), QStringList{texte});
    Action(Menu(1), texte)->trigger();

    QCOMPARE(Ports_Series::Peripherique(1).chemin, lien);
    QCOMPARE(Peripheriques_Recents::Recents(), QStringList{lien});
    QCOMPARE(Peripheriques_Recents::Dossiers(), QStringList{dossier.path()});
    Menu(1)->close();
    // Listed once it is recent, not twice.
    QVERIFY(Menu(1) == nullptr);
    Clic_Droit(m_f->Controle<QRadioButton>("Option1"));
    QVERIFY(Section(Menu(1), QStringLiteral("Dans les dossiers déjà choisis")).isEmpty());
    // A recent entry is labelled with its path alone, without the target in parentheses, hence the
    // search for lien and not for texte.
    QVERIFY(Action(Menu(1), lien)->isChecked());
    Menu(1)->close();
}

void Tst_Peripheriques_Retenus::selecteur_data()
{
    QTest::addColumn<QString>("reponse"); // empty: "Annuler"
    QTest::addColumn<QString>("garde");   // null: the port keeps its built-in device
    QTest::addColumn<QString>("dossier"); // the folder remembered; null: none

    QTest::newRow("a link picked in a folder of its own")
        << m_autre.filePath("robot") << m_autre.filePath("robot") << m_autre.path();
    // The answer is the bare device, but the port keeps its stable link, and the folder remembered
    // is the link's, not the device's.
    QTest::newRow("a device that has a stable link")
        << m_robot->Chemin_Esclave() << m_lien << m_par_id.path();
    QTest::newRow("cancelled") << QString() << QString() << QString();
}

// "Autre périphérique…": the chooser's answer maps the port, and is remembered.
void Tst_Peripheriques_Retenus::selecteur()
{
    QFETCH(QString, reponse);
    QFETCH(QString, garde);
    QFETCH(QString, dossier);

    int demandes = 0;
    Choix_Peripherique::Definir_Reponse([&](const QString &depart, const QStringList &cotes) {
        ++demandes;
        // QCOMPARE leaves by a plain return when it fails, which a lambda returning a QString does
        // not allow; the inner lambda returns nothing and so can hold the checks.
        [&] {
            QCOMPARE(depart, QStringLiteral("/dev"));
            QCOMPARE(cotes.mid(0, 2), (QStringList{"/dev", m_par_id.path()}));
        }();
        return reponse;
    });
    Clic_Droit(m_f->Controle<QRadioButton>("Option3"));
    QVERIFY(Menu(3));
    Action(Menu(3), QStringLiteral("Autre périphérique…"))->trigger();
    QCOMPARE(demandes, 1);

    const Ports_Series::Correspondance c = Ports_Series::Peripherique(3);
    QCOMPARE(c.configure, !garde.isNull());
    // The built-in device is numbered one below the port: port 3 falls back to /dev/ttyS2.
    QCOMPARE(c.chemin, garde.isNull() ? QStringLiteral("/dev/ttyS2") : garde);
    QCOMPARE(m_f->Controle<QRadioButton>("Option3")->isChecked(), !garde.isNull());
    QCOMPARE(Peripheriques_Recents::Recents(), garde.isNull() ? QStringList{} : QStringList{garde});
    QCOMPARE(Peripheriques_Recents::Dossiers(), dossier.isNull() ? QStringList{} : QStringList{dossier});
    if (!dossier.isNull())
        QVERIFY(Choix_Peripherique::Cotes().contains(dossier));
    QVERIFY(!m_f->Message());
}

// Without a test's answer, Qt's own chooser opens on /dev and the menu returns at once;
// so does the chooser's refusal of a missing name.
void Tst_Peripheriques_Retenus::selecteur_de_qt_sans_attente()
{
    Clic_Droit(m_f->Controle<QRadioButton>("Option4"));
    QVERIFY(Menu(4));
    Action(Menu(4), QStringLiteral("Autre périphérique…"))->trigger();
    QFileDialog *dialogue = nullptr;
    QTRY_VERIFY((dialogue = m_f->configuration.findChild<QFileDialog *>("Dialogue_Peripherique"))
                && dialogue->isVisible());
    QVERIFY(dialogue->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialogue->testOption(QFileDialog::ReadOnly)); // nothing deleted or renamed from here
    QCOMPARE(dialogue->directory().path(), QStringLiteral("/dev"));
    QVERIFY(dialogue->sidebarUrls().contains(QUrl::fromLocalFile(m_par_id.path())));
    QCOMPARE(dialogue->labelText(QFileDialog::Accept), QStringLiteral("Choisir"));
    QCOMPARE(dialogue->labelText(QFileDialog::Reject), QStringLiteral("Annuler"));

    // A name that leads nowhere is told without a loop of its own; the chooser stays.
    const QString absent = m_autre.filePath("absent");
    dialogue->selectFile(absent);
    QVERIFY(QMetaObject::invokeMethod(dialogue, "accept"));
    auto *refus = dialogue->findChild<QMessageBox *>("Peripherique_Introuvable");
    QVERIFY(refus && refus->isVisible());
    QCOMPARE(refus->text(), Echec(Cause::Peripherique_Introuvable, {absent}).Message());
    QVERIFY(dialogue->isVisible());
    QVERIFY(!Ports_Series::Peripherique(4).configure);
    refus->close();

    dialogue->selectFile(m_autre.filePath("robot"));
    QVERIFY(QMetaObject::invokeMethod(dialogue, "accept", Qt::QueuedConnection));
    QTRY_COMPARE(Ports_Series::Peripherique(4).chemin, m_autre.filePath("robot"));
    QVERIFY(m_f->Controle<QRadioButton>("Option4")->isChecked());
}

// The typed path completes from the file system.
void Tst_Peripheriques_Retenus::saisie_completee()
{
    bool complete = false;
    QTimer guet;
    connect(&guet, &QTimer::timeout, this, [&] {
        auto *saisie = m_f->configuration.findChild<QInputDialog *>("Saisie_Peripherique");
        if (!saisie || !saisie->isVisible())
            return;
        auto *champ = saisie->findChild<QLineEdit *>();
        complete = champ && champ->completer() && champ->completer()->model();
        saisie->reject();
    });
    guet.start(10);
    Clic_Droit(m_f->Controle<QRadioButton>("Option2"));
    QVERIFY(Menu(2));
    Action(Menu(2), QStringLiteral("Saisir le chemin…"))->trigger();
    QTRY_VERIFY(complete);
    QVERIFY(!Ports_Series::Peripherique(2).configure);
}

QTEST_MAIN(Tst_Peripheriques_Retenus)
#include "tst_peripheriques_retenus.moc"

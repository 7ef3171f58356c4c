// The configuration window with a real receiver behind it: a pty stands for the
// robot's line on every port, and the settings store is the real one, in a private
// folder. How the window looks is tested in tst_configuration_fenetre.

#include "Champs.h"
#include "Echec.h"
#include "Fenetres_Configuration.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <array>
#include <memory>

// Drives the configuration and receiver windows together with clicks and typed text, then checks
// what reached the shared Variable::Parametres_Port, the settings store and the speed of the
// pseudo-terminals. One pseudo-terminal per port is opened once for the whole run and mapped to
// its port in the store. Before each test, and each data row, the saved settings are dropped and
// the first-run values put back, so a test may change them freely, then builds its own Fenetres.
// The port mapping is not renewed there: a test that changes it has to restore it itself.
Q_DECLARE_METATYPE(Variable::Parametres)

namespace Variable {
// QCOMPARE finds this by argument-dependent lookup, so it has to stay in the namespace of
// Parametres; without it a failed comparison would show no values. The first five numbers are list
// indexes, not settings: the first-run values print as {5, 2, 4, 0, 0, port 1, 5 s, 5 s}, where 5
// means 4800. QCOMPARE frees the returned buffer with delete[], which QTest::toString allows for.
char *toString(const Parametres &p)
{
    return QTest::toString(QStringLiteral("{%1, %2, %3, %4, %5, port %6, %7 s, %8 s}")
                               .arg(p.Vitesse)
                               .arg(p.Parite)
                               .arg(p.Bit_Donnee)
                               .arg(p.Bit_Arret)
                               .arg(p.Flux)
                               .arg(p.Port)
                               .arg(p.Time_Out_Debut)
                               .arg(p.Time_Out_Fin));
}
} // namespace Variable

namespace {

using Ports_Series::Dernier_Port;
using Ports_Series::Premier_Port;

// Both ends count, hence the + 1: ports 1 to 4 make 4.
constexpr int Nombre_Ports = Dernier_Port - Premier_Port + 1;

// The fields chosen from a list, in the order of the window's lists Combo1, Combo2…: the
// rows of the field table that have an option table.
QList<const Variable::Champ *> Champs_A_Liste()
{
    QList<const Variable::Champ *> champs;
    // Taken by reference, since the address is kept: with a copy, the list would hold pointers to
    // a variable gone at the end of each turn.
    for (const Variable::Champ &champ : Variable::Champs) {
        if (champ.table)
            champs << &champ;
    }
    return champs;
}

// From the place in Champs_A_Liste, counted from 0, to the control's name, counted from 1: 0 gives
// Combo1, 4 gives Combo5. A field with a list inserted in the table shifts the names of those
// after it.
QString Nom_Liste(qsizetype i)
{
    return QStringLiteral("Combo%1").arg(i + 1);
}

// Counts the close requests a window receives.
class Compteur_Fermetures : public QObject
{
public:
    int fermetures = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        // The filter sees the event before the window does, so a request counts whatever the
        // window then answers, and also when the window is already hidden.
        if (e->type() == QEvent::Close)
            ++fermetures;
        // False lets the event go on to the window: counting must not prevent the closing.
        return false;
    }
};

} // namespace

class Tst_Configuration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void listes_remplies_dans_l_ordre_des_tables();
    void entrees_des_listes_data();
    void entrees_des_listes();
    void affichage_data();
    void affichage();
    void lecture_des_durees_data();
    void lecture_des_durees();
    void lecture_du_port_data();
    void lecture_du_port();
    void texte_tape_choisit_l_entree_data();
    void texte_tape_choisit_l_entree();
    void valeur_refusee_data();
    void valeur_refusee();
    void message_centre_sur_la_fenetre();

    void marzine_puis_quitter();
    void sauvegarde_copie_puis_enregistre();
    void sauvegarde_en_echec_le_dit();
    void bulles_des_ports_nomment_le_peripherique();
    void a_propos();
    void fermeture_croisee();

private:
    // Maps every port to its pseudo-terminal.
    void Associer_Ports();

    // Built in initTestCase rather than with the object, so that a store that isn't ready fails a
    // check instead of going unnoticed.
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    // These stay open from one test to the next, and so does the speed last set on them: a test
    // that expects no change compares with the speed read just before, not with a fixed one.
    std::array<std::unique_ptr<Pty>, Nombre_Ports> m_robots; // one a port, the first port first
};

void Tst_Configuration::initTestCase()
{
    // The store comes first and the mapping last: Associer_Ports dereferences every entry of
    // m_robots to get its path, so all of them must be open by then. A failure here makes Qt Test
    // skip the tests.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    for (std::unique_ptr<Pty> &robot : m_robots) {
        robot = std::make_unique<Pty>();
        QVERIFY(robot->Est_Ouvert());
    }
    Associer_Ports();
}

void Tst_Configuration::Associer_Ports()
{
    // The array starts at 0 and the ports at Premier_Port: port 3 uses m_robots[2].
    for (int port = Premier_Port; port <= Dernier_Port; ++port)
        Stockage_Temporaire::Associer_Port(port, m_robots[size_t(port - Premier_Port)]->Chemin_Esclave());
}

void Tst_Configuration::init()
{
    // Just the settings section goes; the port mapping, written once for the run, has to survive.
    // Memory and store are both reset, since a test may have changed one without the other.
    Stockage::Ouvrir_Stockage()->remove(QString::fromLatin1(Stockage::Section_Parametres));
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
}

void Tst_Configuration::listes_remplies_dans_l_ordre_des_tables()
{
    Fenetres f;
    // Building the windows has already filled the lists once.
    f.configuration.Remplir_Listes(); // a second filling must not double the entries
    const QList<const Variable::Champ *> champs = Champs_A_Liste();
    for (qsizetype i = 0; i < champs.size(); ++i) {
        auto *liste = f.Controle<QComboBox>(qPrintable(Nom_Liste(i)));
        QVERIFY2(liste, qPrintable(Nom_Liste(i)));
        QStringList entrees;
        for (int j = 0; j < liste->count(); ++j)
            entrees << liste->itemText(j);
        // Order counts as much as content, because the settings keep an entry's index and not its
        // text.
        QCOMPARE(entrees, *champs[i]->table);
    }
    QVERIFY(!f.Controle<QComboBox>(qPrintable(Nom_Liste(champs.size())))); // one list a field
}

// The entries themselves, written out: the test above would pass with a wrong table.
void Tst_Configuration::entrees_des_listes_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QStringList>("entrees");

    // Indexes into this list are what gets saved: 4800 is at 5, 19200 at 8 and 256000 at 13. An
    // entry inserted before one of them would give settings already saved another speed.
    QTest::newRow("speeds") << "Combo1"
                            << QStringList{"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",
                                           "14400", "19200", "28800", "38400", "56000", "128000", "256000"};
    QTest::newRow("parities") << "Combo2" << QStringList{"E", "M", "N", "O", "S"};
    QTest::newRow("data bits") << "Combo3" << QStringList{"4", "5", "6", "7", "8"};
    QTest::newRow("stop bits") << "Combo4" << QStringList{"1", "1.5", "2"};
    QTest::newRow("flow controls") << "Combo5"
                                   << QStringList{"comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"};
}

void Tst_Configuration::entrees_des_listes()
{
    QFETCH(QString, liste);
    QFETCH(QStringList, entrees);

    Fenetres f;
    auto *boite = f.Controle<QComboBox>(qPrintable(liste));
    QVERIFY(boite);
    QStringList obtenues;
    for (int j = 0; j < boite->count(); ++j)
        obtenues << boite->itemText(j);
    QCOMPARE(obtenues, entrees);
}

void Tst_Configuration::affichage_data()
{
    QTest::addColumn<Variable::Parametres>("parametres");
    QTest::addColumn<QStringList>("listes");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("debut");
    QTest::addColumn<QString>("fin");

    QTest::newRow("first-run defaults") << Variable::Parametres_Premier_Lancement
                                        << QStringList{"4800", "N", "8", "1", "comNone"} << "Option1"
                                        << "5"
                                        << "5";
    // The last index of each list: 13, 4, 4, 2 and 3 for lists of 14, 5, 5, 3 and 4 entries. The
    // start time-out of 0 must show as "0", not as an empty box.
    QTest::newRow("last entries, port 3")
        << Variable::Parametres{13, 4, 4, 2, 3, 3, 0, 32767}
        << QStringList{"256000", "S", "8", "2", "comRTSXOnXOff"} << "Option3"
        << "0"
        << "32767";
    QTest::newRow("negative time-outs keep their sign")
        << Variable::Parametres{0, 0, 0, 0, 0, 2, -3, -32768} << QStringList{"110", "E", "4", "1", "comNone"}
        << "Option2"
        << "-3"
        << "-32768";
    // There is no button for port 7. The window falls back on the last one, so some port is still
    // chosen, and it does the same below the range with 0 and -1.
    QTest::newRow("port 7 shows as port 4") << Variable::Parametres{5, 2, 4, 0, 0, 7, 5, 5}
                                            << QStringList{"4800", "N", "8", "1", "comNone"} << "Option4"
                                            << "5"
                                            << "5";
    QTest::newRow("port 0 shows as port 4") << Variable::Parametres{5, 2, 4, 0, 0, 0, 5, 5}
                                            << QStringList{"4800", "N", "8", "1", "comNone"} << "Option4"
                                            << "5"
                                            << "5";
    QTest::newRow("negative port shows as port 4")
        << Variable::Parametres{5, 2, 4, 0, 0, -1, 5, 5} << QStringList{"4800", "N", "8", "1", "comNone"}
        << "Option4"
        << "5"
        << "5";
    // Speed 14 is one past the last index, 13, and flow control -1 is below the first. Those two
    // boxes stay empty rather than show some other entry, and the fields between them still show
    // theirs.
    QTest::newRow("index beyond its list leaves the box empty")
        << Variable::Parametres{14, 2, 4, 0, -1, 1, 5, 5} << QStringList{"", "N", "8", "1", ""} << "Option1"
        << "5"
        << "5";
}

void Tst_Configuration::affichage()
{
    QFETCH(Variable::Parametres, parametres);
    QFETCH(QStringList, listes);
    QFETCH(QString, option);
    QFETCH(QString, debut);
    QFETCH(QString, fin);

    Fenetres f;
    // Set once the windows exist, so that the explicit refresh below is what gets tested, not the
    // display made at construction.
    Variable::Parametres_Port = parametres;
    f.configuration.Affiche_Parametres();
    // The loop runs over the row's texts: a row with one too few would leave a list unchecked
    // without failing.
    QCOMPARE(listes.size(), Champs_A_Liste().size());
    for (qsizetype i = 0; i < listes.size(); ++i)
        QCOMPARE(f.Controle<QComboBox>(qPrintable(Nom_Liste(i)))->currentText(), listes[i]);
    for (int port = Premier_Port; port <= Dernier_Port; ++port) {
        // Every button is compared, the unchecked ones too, so a second button left checked fails
        // as well.
        const QString nom = QStringLiteral("Option%1").arg(port);
        QCOMPARE(f.Controle<QRadioButton>(qPrintable(nom))->isChecked(), option == nom);
    }
    QCOMPARE(f.Controle<QLineEdit>("Text1")->text(), debut);
    QCOMPARE(f.Controle<QLineEdit>("Text2")->text(), fin);
}

void Tst_Configuration::lecture_des_durees_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("duree");

    QTest::newRow("empty box reads 0") << "" << 0;
    QTest::newRow("12 followed by a letter reads 12") << "12a" << 12;
    QTest::newRow("blanks before the number") << "  7" << 7;
    QTest::newRow("2.7 rounds down to 2") << "2.7" << 2;
    // Down means towards minus infinity: cutting off the decimals would give -2 here, though the
    // same 2 for 2.7 above.
    QTest::newRow("-2.5 rounds down to -3") << "-2.5" << -3;
    // Text without a number is accepted as 0 with no message, unlike a number outside 16 bits,
    // which valeur_refusee expects to be refused.
    QTest::newRow("letters only read 0") << "abc" << 0;
    // The limit applies to the rounded value: 32767.9 becomes 32767, which fits, whereas comparing
    // before rounding would refuse it.
    QTest::newRow("largest 16-bit value") << "32767.9" << 32767;
    QTest::newRow("smallest 16-bit value") << "-32768" << -32768;
}

// Read through the save button: the window is copied into Parametres_Port first.
void Tst_Configuration::lecture_des_durees()
{
    QFETCH(QString, texte);
    QFETCH(int, duree);

    Fenetres f;
    // Both boxes get the same text, which shows that they follow the same reading rule.
    f.Controle<QLineEdit>("Text1")->setText(texte);
    f.Controle<QLineEdit>("Text2")->setText(texte);
    f.Cliquer("Sauver_Parametres");
    QVERIFY(!f.Message());
    QCOMPARE(int(Variable::Parametres_Port.Time_Out_Debut), duree);
    QCOMPARE(int(Variable::Parametres_Port.Time_Out_Fin), duree);
}

void Tst_Configuration::lecture_du_port_data()
{
    QTest::addColumn<qint16>("stocke");   // the port shown first
    QTest::addColumn<QString>("choisie"); // the button the user then sets, if any
    QTest::addColumn<qint16>("lu");

    // The port shown first differs from the one expected in every row. Starting this one at 1
    // would let it pass even if the button were never read.
    QTest::newRow("Option1 reads port 1") << qint16(2) << "Option1" << qint16(1);
    QTest::newRow("Option2 reads port 2") << qint16(1) << "Option2" << qint16(2);
    QTest::newRow("Option3 reads port 3") << qint16(1) << "Option3" << qint16(3);
    QTest::newRow("Option4 reads port 4") << qint16(1) << "Option4" << qint16(4);
    // No button is touched: saving alone turns the stored 7 into the 4 that the window shows.
    QTest::newRow("a stored port 7 reads back as port 4") << qint16(7) << "" << qint16(4);
}

// Read through the save button, as the durations are.
void Tst_Configuration::lecture_du_port()
{
    QFETCH(qint16, stocke);
    QFETCH(QString, choisie);
    QFETCH(qint16, lu);

    Fenetres f;
    Variable::Parametres_Port.Port = stocke;
    f.configuration.Affiche_Parametres();
    if (!choisie.isEmpty())
        f.Controle<QRadioButton>(qPrintable(choisie))->setChecked(true);
    f.Cliquer("Sauver_Parametres");
    QVERIFY(!f.Message());
    QCOMPARE(Variable::Parametres_Port.Port, lu);
}

void Tst_Configuration::texte_tape_choisit_l_entree_data()
{
    QTest::addColumn<QString>("liste");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<int>("index");

    QTest::newRow("9600 typed in the speed list") << "Combo1"
                                                  << "9600" << 6;
    // The case is ignored: "o" finds O, at index 3 of E, M, N, O, S.
    QTest::newRow("lower-case parity letter") << "Combo2"
                                              << "o" << 3;
    QTest::newRow("stop bits with blanks around") << "Combo4"
                                                  << " 1.5 " << 1;
    // Has to stop at 2, comRTS, although entry 3, comRTSXOnXOff, begins with the same letters.
    QTest::newRow("flow-control name in another case") << "Combo5"
                                                       << "comrts" << 2;
}

void Tst_Configuration::texte_tape_choisit_l_entree()
{
    QFETCH(QString, liste);
    QFETCH(QString, texte);
    QFETCH(int, index);

    Fenetres f;
    auto *combo = f.Controle<QComboBox>(qPrintable(liste));
    // Typed keys go into the text already there, so the box is emptied first. Key clicks are used
    // rather than setText because they raise the signals of a real user's typing.
    combo->lineEdit()->clear();
    QTest::keyClicks(combo->lineEdit(), texte);
    f.Cliquer("Quitter");
    QVERIFY(!f.Message());
    QCOMPARE(combo->currentIndex(), index);
    // The last digit of the name gives the field: Combo5 is 5, less 1, so index 4 of
    // Champs_A_Liste. This works for one-digit names. The reference stays valid after the
    // temporary list is gone, since it refers to the row in Variable::Champs.
    const Variable::Champ &champ = *Champs_A_Liste().at(liste.back().digitValue() - 1);
    // The table holds a pointer to the member, so one line checks whichever field the row is
    // about.
    QCOMPARE(int(Variable::Parametres_Port.*champ.membre), index);
    QVERIFY(!f.configuration.isVisible());
    QVERIFY(f.recepteur.isVisible());
}

void Tst_Configuration::valeur_refusee_data()
{
    QTest::addColumn<QString>("champ");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("bouton");
    QTest::addColumn<Cause>("cause");

    // One away from 9600: a near value is refused, not brought to the closest speed.
    QTest::newRow("speed not in the list, on leaving") << "Combo1"
                                                       << "9601"
                                                       << "Vitesse"
                                                       << "Quitter" << Cause::Vitesse_Hors_Liste;
    QTest::newRow("speed not in the list, on saving") << "Combo1"
                                                      << "9601"
                                                      << "Vitesse"
                                                      << "Sauver_Parametres" << Cause::Vitesse_Hors_Liste;
    // An empty box has a cause of its own, and its message takes the field's name without any
    // typed text.
    QTest::newRow("parity box emptied") << "Combo2"
                                        << ""
                                        << "Parité"
                                        << "Quitter" << Cause::Liste_Sans_Choix;
    // The beginning of comNone is not enough: an entry has to be typed whole.
    QTest::newRow("flow control misspelt") << "Combo5"
                                           << "comNon"
                                           << "Flux"
                                           << "Sauver_Parametres" << Cause::Liste_Hors_Choix;
    // One above the largest 16-bit value: stored unchecked in a qint16, it would become -32768.
    QTest::newRow("start time-out above 16 bits") << "Text1"
                                                  << "32768"
                                                  << "Durée du time out début"
                                                  << "Quitter" << Cause::Duree_Hors_Limites;
    QTest::newRow("end time-out below 16 bits") << "Text2"
                                                << "-40000"
                                                << "Durée du time out fin"
                                                << "Sauver_Parametres" << Cause::Duree_Hors_Limites;
    // 321 nines, beyond the largest double, about 1.8e308, so the text has no finite value to
    // compare with the limits.
    QTest::newRow("time-out too large for any number is refused, not taken as 0")
        << "Text1" << QString(u'9' + QString(320, u'9')) << "Durée du time out début"
        << "Quitter" << Cause::Duree_Hors_Limites;
    // The typed text goes into one message, which itself goes into another: filling these in one
    // argument after the other would replace the user's %1 and %2.
    QTest::newRow("typed text that looks like a placeholder stays as typed")
        << "Combo1"
        << "%1%2"
        << "Vitesse"
        << "Quitter" << Cause::Vitesse_Hors_Liste;
}

// Nothing is applied or saved: the settings, the store and the port stay as they were.
void Tst_Configuration::valeur_refusee()
{
    QFETCH(QString, champ);
    QFETCH(QString, texte);
    QFETCH(QString, nom);
    QFETCH(QString, bouton);
    QFETCH(Cause, cause);

    Fenetres f;
    // Opens the first port, so that there is a live session for the refusal to leave alone.
    f.recepteur.Initialisation_Affichage_Page();
    QVERIFY(f.recepteur.Session().Est_Ouverte());
    const qint64 vitesse_avant = m_robots[0]->Vitesse_Esclave();
    // Other changes on the window must not slip through either.
    f.Controle<QRadioButton>("Option2")->setChecked(true);
    // Index 1 is "5" data bits, where the first-run value is index 4. With Option2 above, it makes
    // two valid changes that a field-by-field copy would let through before or after meeting the
    // bad one.
    f.Controle<QComboBox>("Combo3")->setCurrentIndex(1);
    auto *w = f.Controle(qPrintable(champ));
    // The speed's box shows the speed in force again after a refusal: typed anew each time.
    const auto taper = [&] {
        if (auto *liste = qobject_cast<QComboBox *>(w))
            liste->setEditText(texte);
        else
            qobject_cast<QLineEdit *>(w)->setText(texte);
    };
    taper();

    f.Cliquer(qPrintable(bouton));

    QMessageBox *message = f.Message();
    QVERIFY(message);
    // The expected text is built as the window should build it: the field's own refusal first,
    // then that sentence inside the general one.
    const Echec refus(cause, texte.isEmpty() ? QStringList{nom} : QStringList{nom, texte});
    QCOMPARE(message->text(), Echec(Cause::Reglages_Refuses, {refus.Message()}).Message());
    QCOMPARE(message->windowModality(), Qt::WindowModal);
    QVERIFY(f.configuration.isVisible());
    // The whole structure is compared, so Option2 and Combo3 must not have been applied either.
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
    QVERIFY(!Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), QStringLiteral("Settings"),
                                   QStringLiteral("Port")));
    QCOMPARE(m_robots[0]->Vitesse_Esclave(), vitesse_avant);
    QVERIFY(f.recepteur.Session().Est_Ouverte());
    // Still the first port's device, although Option2 is checked on the window.
    QCOMPARE(f.recepteur.Session().Peripherique(), m_robots[0]->Chemin_Esclave());

    // A second refusal replaces the first message rather than piling up.
    taper();
    f.Cliquer(qPrintable(bouton));
    // Retried, because the first box may be deleted by the event loop after the click has
    // returned.
    QTRY_COMPARE(f.configuration.findChildren<QMessageBox *>(QStringLiteral("Message_Configuration")).size(),
                 1);
    f.Message()->close();
}

// The refusal belongs to the window: parented, kept above it, centred on it, even
// when the window sits against the screen's edge.
void Tst_Configuration::message_centre_sur_la_fenetre()
{
    Fenetres f;
    // The frame's place on the screen, which the centring is measured against, is not reliable
    // before the window is shown.
    QVERIFY(QTest::qWaitForWindowExposed(&f.configuration));
    const QRect ecran = f.configuration.screen()->availableGeometry();
    f.Controle<QComboBox>("Combo5")->setEditText(QStringLiteral("comNon"));
    f.Cliquer("Quitter");
    QMessageBox *message = f.Message();
    QVERIFY(message);
    QCOMPARE(message->parentWidget(), &f.configuration);
    // The parent widget alone says nothing to the window system: the transient parent is what
    // keeps the box above its window.
    QCOMPARE(message->windowHandle()->transientParent(), f.configuration.windowHandle());
    // Centres are whole pixels, so two boxes of odd and even sizes can be one apart in each
    // direction, 2 in all.
    QVERIFY((message->frameGeometry().center() - f.configuration.frameGeometry().center()).manhattanLength()
            <= 2);
    message->close();

    // Leaves about a third of the window on the screen. With a width of 300 and a right edge at
    // 1919, it starts at 1819 and its centre is at 1969, off the screen: a box merely centred on
    // it would stick out.
    f.configuration.move(ecran.right() - f.configuration.width() / 3, ecran.top());
    // Refused again without retyping: Combo5 has to keep the wrong text after the first refusal,
    // unlike the speed's box.
    f.Cliquer("Quitter");
    message = f.Message();
    QVERIFY(message);
    QVERIFY2(ecran.contains(message->frameGeometry()),
             qPrintable(QStringLiteral("boîte en %1,%2").arg(message->x()).arg(message->y())));
    message->close();
}

void Tst_Configuration::marzine_puis_quitter()
{
    // Every field differs from its first-run value, so the last check can't pass on values left by
    // init.
    Variable::Parametres_Port = Variable::Parametres{8, 3, 3, 2, 1, 2, 9, 9};
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec());
    Fenetres f;

    f.Cliquer("Parametres_Defaut");
    // The button applies its values to memory at once, without waiting for the window to be left.
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Marzine);
    QCOMPARE(f.Controle<QComboBox>("Combo1")->currentText(), QStringLiteral("2400"));
    QVERIFY(f.Controle<QRadioButton>("Option1")->isChecked());
    QVERIFY(f.configuration.isVisible());

    f.Cliquer("Quitter");
    QVERIFY(!f.configuration.isVisible());
    QVERIFY(f.recepteur.isVisible());
    QVERIFY2(f.recepteur.Session().Est_Ouverte(), qPrintable(f.recepteur.Message_Liaison()));
    QCOMPARE(f.recepteur.Session().Peripherique(), m_robots[0]->Chemin_Esclave());
    // The speed is read from the device itself, which shows that leaving the window applied it to
    // the line.
    QCOMPARE(m_robots[0]->Vitesse_Esclave(), 2400);

    // The store keeps the earlier values until the save button is pressed.
    Stockage::Charger_Parametres();
    // The extra parentheses keep the macro from taking the commas between the braces as separating
    // its arguments.
    QCOMPARE(Variable::Parametres_Port, (Variable::Parametres{8, 3, 3, 2, 1, 2, 9, 9}));
}

void Tst_Configuration::sauvegarde_copie_puis_enregistre()
{
    Fenetres f;
    f.Controle<QComboBox>("Combo1")->setCurrentIndex(8); // 19200
    f.Controle<QRadioButton>("Option3")->setChecked(true);
    f.Controle<QLineEdit>("Text1")->setText(QStringLiteral("-3"));

    f.Cliquer("Sauver_Parametres");
    QVERIFY(!f.Message());
    QVERIFY(f.configuration.isVisible());
    QVERIFY(!f.recepteur.Session().Est_Ouverte()); // saving does not touch the port
    // Three fields come from the window: speed index 8, port 3 and start time-out -3. The other
    // five keep their first-run values.
    const Variable::Parametres attendu{8, 2, 4, 0, 0, 3, -3, 5};
    QCOMPARE(Variable::Parametres_Port, attendu);
    // Memory is put back to other values before loading, so that what is compared next can have
    // come from the store alone.
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port, attendu);

    f.Cliquer("Quitter");
    QVERIFY(f.recepteur.Session().Est_Ouverte());
    // Port 3 is at index 2. The session opened now, on leaving, and not when the settings were
    // saved.
    QCOMPARE(f.recepteur.Session().Peripherique(), m_robots[2]->Chemin_Esclave());
    QCOMPARE(m_robots[2]->Vitesse_Esclave(), 19200);
}

// The store's file cannot be written (a folder stands in its place): the window says
// so, and does not pretend the settings were saved.
void Tst_Configuration::sauvegarde_en_echec_le_dit()
{
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    QVERIFY(QFile::remove(fichier));
    // A folder of the same name stops the writing even for an administrator, whom read-only
    // permissions would not.
    QVERIFY(QDir().mkdir(fichier));
    // The port mapping went with the file, so it is written again, after the folder has made room
    // for it. A guard does this because a failed check returns from the function at once. It is
    // declared before the windows, so they are gone when it runs.
    const auto restaurer = qScopeGuard([&] {
        QDir().rmdir(fichier);
        Associer_Ports();
    });

    Fenetres f;
    f.Cliquer("Sauver_Parametres");
    QMessageBox *message = f.Message();
    QVERIFY(message);
    QCOMPARE(message->text(), Echec(Cause::Stockage_Non_Inscriptible, {fichier}).Message());
    QVERIFY(f.configuration.isVisible());
    message->close();
}

void Tst_Configuration::bulles_des_ports_nomment_le_peripherique()
{
    // In the private folder, so nothing can already be there by that name.
    const QString absent = m_stockage->Dossier() + QStringLiteral("/ttyUSB9");
    Stockage_Temporaire::Associer_Port(2, absent);
    // Without a mapping the port falls back on its default device, counted from 0: port 3 is
    // /dev/ttyS2.
    Stockage_Temporaire::Oublier_Port(3);
    Stockage_Temporaire::Associer_Port(4, QStringLiteral("/dev/<b>tty</b>"));
    const auto restaurer = qScopeGuard([&] { Associer_Ports(); });

    Fenetres f;
    const auto bulle = [&](const char *nom) { return f.Controle(nom)->toolTip(); };
    QVERIFY2(bulle("Option1").contains(m_robots[0]->Chemin_Esclave() + QStringLiteral(", présent")),
             qPrintable(bulle("Option1")));
    QVERIFY(bulle("Option1").contains(QStringLiteral("[Ports]")));
    // The picture or text beside a button carries the same tip, so pointing at either one names
    // the device.
    QCOMPARE(bulle("Label6"), bulle("Option1"));
    QVERIFY2(bulle("Option2").contains(absent + QStringLiteral(", absent")), qPrintable(bulle("Option2")));
    QCOMPARE(bulle("Label7"), bulle("Option2"));
    QVERIFY2(bulle("Option3").contains(QStringLiteral("/dev/ttyS2")), qPrintable(bulle("Option3")));
    QVERIFY(bulle("Option3").contains(QStringLiteral("Par défaut")));
    // A path that looks like markup is shown as written.
    QVERIFY2(bulle("Option4").contains(QStringLiteral("/dev/&lt;b&gt;tty&lt;/b&gt;")),
             qPrintable(bulle("Option4")));

    // The device appears while the window is hidden: the next show says so.
    f.configuration.hide();
    // An ordinary file is enough: the tip tells whether the path exists, not whether it is a
    // serial port.
    QFile peripherique(absent);
    QVERIFY(peripherique.open(QIODevice::WriteOnly));
    peripherique.close();
    f.configuration.show();
    QVERIFY2(bulle("Option2").contains(absent + QStringLiteral(", présent")), qPrintable(bulle("Option2")));
    QFile::remove(absent);
}

// The about box is modal to the configuration window but opens without a loop of its
// own: the click returns while the box is up, and reception goes on behind it.
void Tst_Configuration::a_propos()
{
    Fenetres f;
    // A box opened with a loop of its own would hold the click below: it is closed after
    // a while so that the test fails rather than hangs.
    QTimer secours;
    secours.setSingleShot(true);
    connect(&secours, &QTimer::timeout, this, [&f] {
        for (QMessageBox *b : f.configuration.findChildren<QMessageBox *>(QStringLiteral("A_Propos")))
            b->close();
    });
    secours.start(5000);
    QTest::mouseClick(f.Controle("A_Propos_De"), Qt::LeftButton);
    // A single-shot timer stops being active once it has fired. Still active here means that the
    // click returned within the 5 seconds, with no help from the timer.
    QVERIFY2(secours.isActive(), "la boîte a retenu le clic jusqu'à sa fermeture");
    secours.stop();

    // Becomes null when the box is deleted, which is how the end of the test sees that closing the
    // box destroys it.
    QPointer<QMessageBox> boite;
    // The search is inside the retried condition: made once before it, it could miss a box that
    // the event loop has yet to show.
    QTRY_VERIFY((boite = f.configuration.findChild<QMessageBox *>(QStringLiteral("A_Propos")))
                && boite->isVisible());
    QCOMPARE(boite->windowTitle(), QStringLiteral("A propos d'Orvanne"));
    QCOMPARE(boite->text(),
             QStringLiteral("    \n         -----------------------------\nCommunication via le "
                            "port série.\n\n           \n        \n    "));
    // As rich text, the line breaks and runs of spaces compared above would collapse.
    QCOMPARE(boite->textFormat(), Qt::PlainText);
    QCOMPARE(boite->icon(), QMessageBox::Information);
    QCOMPARE(boite->buttons().size(), 1);
    QCOMPARE(boite->windowModality(), Qt::WindowModal);
    // Its text says little to a screen reader; the description says what it shows.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(boite);
    QVERIFY(interface);
    const QString description = interface->text(QAccessible::Description);
    QVERIFY2(description.contains(QStringLiteral("Orvanne"))
                 && description.contains(QStringLiteral("port série")),
             qPrintable(description));

    // Asked for again while it is up (a screen reader presses the picture): still one box.
    f.configuration.A_Propos_De_Click();
    QCOMPARE(f.configuration.findChildren<QMessageBox *>(QStringLiteral("A_Propos")).size(), 1);

    boite->button(QMessageBox::Ok)->click();
    // The deletion may wait for the event loop, so it is polled for rather than checked right
    // after the click.
    QTRY_VERIFY(!boite);
    QVERIFY(f.configuration.isVisible());
}

void Tst_Configuration::fermeture_croisee()
{
    {
        // The user closes the configuration window: the receiver goes too, once each.
        Fenetres f;
        // Shown first, so that finding it hidden afterwards proves that the close reached it.
        f.recepteur.show();
        // Declared after the windows and so destroyed before them: a QObject that goes away stops
        // filtering by itself.
        Compteur_Fermetures c, r;
        f.configuration.installEventFilter(&c);
        f.recepteur.installEventFilter(&r);
        QVERIFY(f.configuration.close());
        QVERIFY(!f.configuration.isVisible());
        QVERIFY(!f.recepteur.isVisible());
        // Each window takes the other along, so a missing stop would show here as a second request
        // to the window that began.
        QCOMPARE(c.fermetures, 1);
        QCOMPARE(r.fermetures, 1);
    }
    {
        // The user closes the receiver while the configuration window is hidden.
        Fenetres f;
        // Leaving hides the configuration window without closing it, and shows the receiver.
        f.Cliquer("Quitter");
        Compteur_Fermetures c, r;
        f.configuration.installEventFilter(&c);
        f.recepteur.installEventFilter(&r);
        QVERIFY(f.recepteur.close());
        QVERIFY(!f.recepteur.isVisible());
        // Hidden, it must still be asked to close, or it would outlive the receiver without being
        // seen.
        QCOMPARE(c.fermetures, 1);
        QCOMPARE(r.fermetures, 1);
    }
    {
        // Closed by the program: the receiver stays.
        Fenetres f;
        f.recepteur.show();
        // The exemption has to last for this one close: the window is shown and closed again below
        // to check that nothing of it remains.
        f.demarrage.Fermer_Par_Programme(&f.configuration);
        QVERIFY(!f.configuration.isVisible());
        QVERIFY(f.recepteur.isVisible());
        // And a later close by the user still takes the receiver along.
        f.configuration.show();
        f.configuration.close();
        QVERIFY(!f.recepteur.isVisible());
    }
}

// Creates the QApplication that widgets need before the test object. The generated code is
// included after it because the Q_OBJECT class is defined in this .cpp: without it the link would
// fail.
QTEST_MAIN(Tst_Configuration)
#include "tst_configuration.moc"

// The receiver window end to end: a pty plays the robot, the window's own link
// and receive cycle read it, and the tests look at the labels, the reception
// area and the bars.

#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Echec_Lisible.h"
#include "Echec_Port.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

// init gives each test a new window on a new pty, and cleanup checks that the robot was sent
// nothing. The tests count on starting from port 1 at 4800,N,8,1 with the bars at 0 and the area
// empty.
class Tst_Recepteur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    // QtTest pairs the two by name and runs controles once for each row that controles_data adds.
    // salves works the same way.
    void controles_data();
    void controles();
    void apparence_du_titre();
    void ordre_de_tabulation();
    void etiquettes_aux_valeurs_par_defaut();
    void centree_a_la_premiere_apparition();
    void premier_focus_sur_command1();

    void trame_seule_deplace_sa_barre();
    void salves_data();
    void salves();
    void trame_coupee_entre_deux_cycles();
    void effacement_pendant_l_attente();
    void reentree_vide_la_zone_et_garde_les_barres();
    void octets_arrives_port_ferme_sont_jetes();

    void port_introuvable_puis_retrouve();
    void indice_hors_table();
    void debranchement();
    void message_centre_sur_la_fenetre();
    void fermeture_pendant_l_attente();

private:
    void Pendant_L_Attente(const std::function<void()> &action);
    static QString Texte(QWidget *w, const char *nom);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    // The window is declared after the robot so that it is destroyed first, while its line still
    // exists.
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Recepteur::initTestCase()
{
    // One storage for the whole run; tests change which device a port leads to through its static
    // Associer_Port.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Recepteur::init()
{
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

// QtTest calls this after a failed test too, so the robot may be missing. Its master side may also
// be closed, as debranchement leaves it, and then there is nothing to read.
void Tst_Recepteur::cleanup()
{
    // The program only listens: nothing ever goes back to the robot.
    if (m_robot && m_robot->Est_Ouvert())
        QCOMPARE(m_robot->Lire(0), QByteArray());
    // The window first: closing the pty under a live window would be handled as a lost device.
    m_fenetre.reset();
    m_robot.reset();
}

// `nom` must be the object name of a label inside `w`, since its text is read without a check.
QString Tst_Recepteur::Texte(QWidget *w, const char *nom)
{
    return w->findChild<QLabel *>(QLatin1String(nom))->text();
}

// Runs `action` from inside the next receive cycle's 100 ms wait: a cycle waits in a
// nested event loop, so a test can only act there through an event of its own.
void Tst_Recepteur::Pendant_L_Attente(const std::function<void()> &action)
{
    // The window owns the timer, so a watch that never caught a cycle ends with the window. At 1
    // ms it fires many times within a 100 ms wait.
    auto *guet = new QTimer(m_fenetre.get());
    guet->setInterval(1);
    // `action` is copied because this function returns before it runs. Whatever the action refers
    // to must live until then, so callers wait for its effect before they leave.
    connect(guet, &QTimer::timeout, m_fenetre.get(), [this, guet, action] {
        if (m_fenetre->Session().Boucle().Cycle_En_Cours()) {
            // Stopped before the action, which may itself run events: a second tick must not call
            // it again. The timer is deleted later because it is still emitting its signal here.
            guet->stop();
            guet->deleteLater();
            action();
        }
    });
    guet->start();
}

void Tst_Recepteur::controles_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QString>("bulle");
    // At 15 twips to a pixel, the title's 1320, 0, 2655, 615 becomes 88, 0, 177, 41. Each value in
    // the table divides exactly.
    QTest::addColumn<QRect>("place"); // in twips

    QTest::newRow("title") << "Label1"
                           << " Robot receiver"
                           << "" << QRect(1320, 0, 2655, 615);
    QTest::newRow("help button") << "Command2"
                                 << "Aide"
                                 << "" << QRect(0, 120, 1095, 255);
    QTest::newRow("quit button") << "Command5"
                                 << "Quitter l'application"
                                 << "Quitter l'application" << QRect(0, 480, 2175, 375);
    QTest::newRow("back to settings")
        << "Command4"
        << "Retour à l'écran de paramètrage"
        << "Revenir à la fenêtre précédente afin de configurer le port série" << QRect(2400, 480, 2535, 375);
    QTest::newRow("clear button") << "Command1"
                                  << "Effacement de la zone de réception"
                                  << "Effacement complet de la zone de réception"
                                  << QRect(120, 1920, 4455, 255);
    QTest::newRow("reception frame") << "Frame1"
                                     << "Zone de réception (Code ASCII)"
                                     << "" << QRect(120, 2280, 4815, 2655);
    // The place is relative to the frame, as a widget's geometry is to its parent: 24 pixels from
    // the frame's left edge, not the window's.
    QTest::newRow("reception area, inside its frame") << "Text2"
                                                      << ""
                                                      << "" << QRect(360, 240, 4215, 2295);
    // The bars are 360 twips, or 24 pixels, apart: bar 0 starts at 336 pixels and bar 7 at 504,
    // inside the window's 532.
    for (int i = 0; i < 8; ++i)
        QTest::addRow("bar %d", i) << QStringLiteral("HScroll1_%1").arg(i) << ""
                                   << "" << QRect(240, 5040 + 360 * i, 4575, 255);
}

void Tst_Recepteur::controles()
{
    QFETCH(QString, nom);
    QFETCH(QString, texte);
    QFETCH(QString, bulle);
    QFETCH(QRect, place);

    auto *w = m_fenetre->findChild<QWidget *>(nom);
    QVERIFY2(w, qPrintable(nom));
    QCOMPARE(w->geometry(), QRect(place.x() / 15, place.y() / 15, place.width() / 15, place.height() / 15));
    QCOMPARE(w->toolTip(), bulle);
    // Where the caption is read depends on the kind of widget. Scroll bars have none, so their
    // range is checked instead: 0 to 255, the values a frame's last byte can take. The reception
    // area fits no branch, and only its place and tooltip are compared.
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        QCOMPARE(b->text(), texte);
    else if (auto *l = qobject_cast<QLabel *>(w))
        QCOMPARE(l->text(), texte);
    else if (auto *g = qobject_cast<QGroupBox *>(w))
        QCOMPARE(g->title(), texte);
    else if (auto *s = qobject_cast<QScrollBar *>(w)) {
        QCOMPARE(s->minimum(), 0);
        QCOMPARE(s->maximum(), 255);
        QCOMPARE(s->orientation(), Qt::Horizontal);
    }

    // Every caption fits its place with the font the window chose.
    if (auto *b = qobject_cast<QPushButton *>(w))
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) <= b->width() - 8, qPrintable(nom));
    // A label may fill its whole width, while a button must leave 8 pixels free.
    if (auto *l = qobject_cast<QLabel *>(w))
        QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(nom));

    // Checked again for every row, since each row has a new window. The size comes to 342 by 532
    // pixels.
    QCOMPARE(m_fenetre->windowTitle(), "Kessimo");
    QCOMPARE(m_fenetre->size(), QSize(5130 / 15, 7980 / 15));
}

// What the geometry above does not show of the heading: its face and its colour.
void Tst_Recepteur::apparence_du_titre()
{
    const auto *titre = m_fenetre->findChild<QLabel *>(QStringLiteral("Label1"));
    QVERIFY(titre);
    // Both groups are checked so that the heading keeps its colour when the window is not the
    // active one.
    for (QPalette::ColorGroup groupe : {QPalette::Active, QPalette::Inactive})
        QCOMPARE(titre->palette().color(groupe, QPalette::WindowText), QColor(0x40, 0x00, 0x40));
    const QFont police = titre->font();
    // QFont gives back the family that was asked for, so this holds even on a system that draws
    // the text with a substitute.
    QCOMPARE(police.family(), QStringLiteral("Times New Roman"));
    QCOMPARE(police.weight(), QFont::Bold);
    QVERIFY(police.underline());
    QVERIFY(!police.italic());
    // 18 points, or somewhat less where this system's face would not fit the place.
    QVERIFY2(police.pointSizeF() <= 18 && police.pointSizeF() >= 18 * 0.6, qPrintable(police.toString()));
    // Tested as a flag because the alignment value also carries the vertical part.
    QVERIFY(titre->alignment() & Qt::AlignHCenter);
}

void Tst_Recepteur::ordre_de_tabulation()
{
    // The order Tab must follow from the clear button, with the help button last, after the eight
    // bars: thirteen stops in all.
    QStringList attendu{"Command1", "Command4", "Command5", "Text2"};
    for (int i = 0; i < 8; ++i)
        attendu << QStringLiteral("HScroll1_%1").arg(i);
    attendu << "Command2";

    auto *premier = m_fenetre->findChild<QWidget *>("Command1");
    QStringList obtenu;
    QWidget *w = premier;
    // The focus chain is a ring that also holds widgets Tab passes over, so only those with
    // TabFocus are noted. The walk ends when it is back at the start; the limit of 20 ends it if
    // the chain never leads back there.
    do {
        if (w->focusPolicy() & Qt::TabFocus)
            obtenu << w->objectName();
        w = w->nextInFocusChain();
    } while (w != premier && obtenu.size() < 20);
    QCOMPARE(obtenu, attendu);
}

void Tst_Recepteur::etiquettes_aux_valeurs_par_defaut()
{
    QWidget *w = m_fenetre.get();
    // The text has two spaces before the port number.
    QCOMPARE(Texte(w, "Label2"), "Port Com  1");
    QCOMPARE(Texte(w, "Label3"), "Vitesse : 4800 Bauds");
    QCOMPARE(Texte(w, "Label4"), "Parité : N");
    QCOMPARE(Texte(w, "Label5"), "Nombre de bits de données : 8");
    QCOMPARE(Texte(w, "Label6"), "Nombre de bits d'arrêt : 1");
    QCOMPARE(Texte(w, "Label9"), "Contrôle de flux : comNone");

    // Read from the pty's slave side, which shows that the line itself was set and not just the
    // labels. CSTOPB clear means one stop bit; CRTSCTS, IXON and IXOFF clear mean no flow control.
    termios t{};
    QVERIFY(m_robot->Attributs_Esclave(t));
    QCOMPARE(m_robot->Vitesse_Esclave(), 4800);
    QVERIFY(!(t.c_cflag & CSTOPB));
    QVERIFY(!(t.c_cflag & CRTSCTS));
    QVERIFY(!(t.c_iflag & (IXON | IXOFF)));
    QVERIFY(m_fenetre->Session().Boucle().Timer1_Actif());
}

void Tst_Recepteur::centree_a_la_premiere_apparition()
{
    const QPoint centre = m_fenetre->screen()->availableGeometry().center();
    // Two pixels are allowed because halving odd sizes rounds. The frame is measured, so the
    // window's decoration counts.
    QVERIFY((m_fenetre->frameGeometry().center() - centre).manhattanLength() <= 2);

    // Later shows keep where the user left it.
    m_fenetre->move(10, 20);
    // A hide and a show must not centre the window again, which would move it from (10, 20).
    m_fenetre->hide();
    m_fenetre->show();
    QCOMPARE(m_fenetre->pos(), QPoint(10, 20));
}

void Tst_Recepteur::premier_focus_sur_command1()
{
    m_fenetre->activateWindow();
    // No widget has the focus until the window is active, hence the wait. Should there still be
    // none, the empty name fails the comparison instead of crashing the test.
    QVERIFY(QTest::qWaitForWindowActive(m_fenetre.get()));
    QWidget *focus = QApplication::focusWidget();
    QCOMPARE(focus ? focus->objectName() : QString(), "Command1");
}

void Tst_Recepteur::trame_seule_deplace_sa_barre()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF0005C8")));
    QTRY_COMPARE(Barre(*m_fenetre, 5)->value(), 200);
    // Each byte is written in hexadecimal without a leading zero and followed by a space, so 00
    // gives "0 ".
    QCOMPARE(m_fenetre->Zone().toPlainText(), "FF 0 5 C8 ");
    // The whole frame was used up; nothing is left in the buffer to join the bytes that follow.
    QVERIFY(m_fenetre->Session().Boucle().Tampon().isEmpty());

    // A picture of the window at work, for a person to look at.
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000180")));
    QTRY_COMPARE(Barre(*m_fenetre, 1)->value(), 0x80);
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/recepteur.png";
    // The folder beside the test program may not exist yet, and saving the picture does not create
    // it.
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(m_fenetre->grab().save(capture));
}

void Tst_Recepteur::salves_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("zone");
    QTest::addColumn<QList<int>>("barres");

    // The eight bars at rest, which is also what a row expects when its bytes must move nothing.
    const QList<int> repos(8, 0);
    QList<int> seconde = repos;
    seconde[3] = 64;
    // Bar 2 stays at 0 although its frame is complete, because another follows it in the same
    // block. Bar 3 goes to 0x40, or 64.
    QTest::newRow("two frames in one burst: only the second acts")
        << QByteArray::fromHex("FF000280FF000340") << "FF 0 2 80 FF 0 3 40 " << seconde;
    QTest::newRow("index 7 never moves bar 7") << QByteArray::fromHex("FF000710") << "FF 0 7 10 " << repos;
    // With 41 in front, the block no longer begins with FF, and the complete frame behind it does
    // not act.
    QTest::newRow("a stray byte before the frame")
        << QByteArray::fromHex("41FF000280") << "41 FF 0 2 80 " << repos;
    // No frame here: the row shows that a zero byte does not end the text and that bytes above 7F
    // are written like the others.
    QTest::newRow("NUL and high bytes dumped as they are")
        << QByteArray::fromHex("00807F0AFE") << "0 80 7F A FE " << repos;
}

void Tst_Recepteur::salves()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, zone);
    QFETCH(QList<int>, barres);

    QVERIFY(m_robot->Ecrire(octets));
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), zone);
    // The text can appear before the cycle is over. Reading the bars only once it has ended
    // matters most for rows that expect no movement, which would otherwise pass too early.
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(Positions(*m_fenetre), barres);
}

void Tst_Recepteur::trame_coupee_entre_deux_cycles()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF0004")));
    // Waiting for these three bytes to show makes sure that the fourth arrives in another block.
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), "FF 0 4 ");
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("30")));
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), "FF 0 4 30 ");
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    // Together the two blocks make FF 00 04 30, yet bar 4 stays at 0: a frame is not put together
    // across blocks.
    QCOMPARE(Positions(*m_fenetre), QList<int>(Barres_Recepteur, 0));
}

void Tst_Recepteur::effacement_pendant_l_attente()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("AA")));
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), "AA ");
    bool vide_pendant_l_attente = false;
    // Armed before the write, so that the watch is already running when the cycle that reads the
    // bytes starts its wait.
    Pendant_L_Attente([this, &vide_pendant_l_attente] {
        QTest::mouseClick(m_fenetre->findChild<QPushButton *>("Command1"), Qt::LeftButton);
        vide_pendant_l_attente = m_fenetre->Zone().toPlainText().isEmpty();
    });
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF0001FF")));
    QTRY_VERIFY(vide_pendant_l_attente);
    // The click removed AA but not the bytes still to be read: they show alone in the area, and
    // their frame still acts.
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), "FF 0 1 FF ");
    QTRY_COMPARE(Barre(*m_fenetre, 1)->value(), 255);
}

void Tst_Recepteur::reentree_vide_la_zone_et_garde_les_barres()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000696")));
    QTRY_COMPARE(Barre(*m_fenetre, 6)->value(), 0x96);
    QVERIFY(!m_fenetre->Zone().toPlainText().isEmpty());

    m_fenetre->Initialisation_Affichage_Page();
    QVERIFY(m_fenetre->Session().Est_Ouverte());
    // Checked without waiting: the entry itself empties the area before it returns.
    QCOMPARE(m_fenetre->Zone().toPlainText(), QString());
    // The bars keep the last position received, here 0x96, since re-entry clears only the text.
    QCOMPARE(Barre(*m_fenetre, 6)->value(), 0x96);

    // Still receiving after the reopen.
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000010")));
    QTRY_COMPARE(Barre(*m_fenetre, 0)->value(), 0x10);
}

void Tst_Recepteur::octets_arrives_port_ferme_sont_jetes()
{
    // Bytes that wait in the line while the port is closed are thrown away at the open.
    m_fenetre->Session().Fermer_Port();
    // This frame for bar 2 reaches the line while no port is open; the one for bar 3 follows once
    // the port is open again.
    QVERIFY(m_robot->Livrer(QByteArray::fromHex("FF000201")));
    m_fenetre->Initialisation_Affichage_Page();
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000302")));
    // Once bar 3 has moved, reading has gone past the point where the old bytes would have come,
    // so bar 2 at 0 shows that they were dropped.
    QTRY_COMPARE(Barre(*m_fenetre, 3)->value(), 2);
    QCOMPARE(m_fenetre->Zone().toPlainText(), "FF 0 3 2 ");
    QCOMPARE(Barre(*m_fenetre, 2)->value(), 0);
}

void Tst_Recepteur::port_introuvable_puis_retrouve()
{
    Stockage_Temporaire::Associer_Port(2, m_stockage->Dossier() + "/pas-de-peripherique");
    // The next entry opens the port these settings name, so port 2 leads to the missing device.
    Variable::Parametres_Port.Port = 2;
    m_fenetre->Initialisation_Affichage_Page();

    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    QVERIFY(!m_fenetre->Session().Boucle().Timer1_Actif());
    // The labels show the settings asked for even though the port could not be opened.
    QCOMPARE(Texte(m_fenetre.get(), "Label2"), "Port Com  2");
    QCOMPARE(Texte(m_fenetre.get(), "Label3"), "Vitesse : 4800 Bauds");
    const QString absent = m_stockage->Dossier() + "/pas-de-peripherique";
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec(Cause::Peripherique_Absent, {absent}));
    // The device is watched for: the message says reception will begin by itself.
    QCOMPARE(m_fenetre->Message_Liaison(),
             Echec_Port::Ouverture(2, m_fenetre->Session().Echec_Liaison(), true).Message());
    auto *boite = m_fenetre->findChild<QMessageBox *>("Message_Liaison");
    QVERIFY(boite);
    QTRY_VERIFY(boite->isVisible());
    QVERIFY(!boite->isModal()); // reception and the other buttons stay usable

    // The next entry tries again.
    Stockage_Temporaire::Associer_Port(2, m_robot->Chemin_Esclave());
    // Port 2 now leads to the robot's pty. The entry must open it and clear both the failure and
    // its message.
    m_fenetre->Initialisation_Affichage_Page();
    QVERIFY(m_fenetre->Session().Est_Ouverte());
    QVERIFY(m_fenetre->Message_Liaison().isEmpty());
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec());
    // The message is empty at once, but the box is given time to go.
    QTRY_VERIFY(!m_fenetre->findChild<QMessageBox *>("Message_Liaison"));
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000121")));
    QTRY_COMPARE(Barre(*m_fenetre, 1)->value(), 0x21);
}

void Tst_Recepteur::indice_hors_table()
{
    // An index into Table_Vitesse that lies outside it. The speed label shows "?" in place of a
    // rate, the other labels keep their values, and the port stays closed.
    Variable::Parametres_Port.Vitesse = 14;
    m_fenetre->Initialisation_Affichage_Page();
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    QVERIFY(!m_fenetre->Session().Boucle().Timer1_Actif());
    QCOMPARE(Texte(m_fenetre.get(), "Label3"), "Vitesse : ? Bauds");
    QCOMPARE(Texte(m_fenetre.get(), "Label4"), "Parité : N");
    // The refused setting is why the port is not open, and the message starts with it.
    const Echec refus(Cause::Reglage_Hors_Liste, {"Vitesse", "14", "13"});
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), refus);
    // Only the beginning is compared, as the message may go on after the reason.
    QVERIFY2(m_fenetre->Message_Liaison().startsWith(refus.Message()),
             qPrintable(m_fenetre->Message_Liaison()));
}

void Tst_Recepteur::debranchement()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000355")));
    QTRY_COMPARE(Barre(*m_fenetre, 3)->value(), 0x55);

    Variable::Parametres_Port.Port = 3; // saved or preset on the configuration window, not yet applied
    m_robot->Fermer_Maitre();
    QTRY_VERIFY(!m_fenetre->Session().Est_Ouverte());
    // The loss can be noticed inside a cycle, so its end is awaited before the state it leaves is
    // checked.
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec(Cause::Peripherique_Perdu));
    // Named by the port it was opened as, even once the settings have moved on. A
    // pseudo-terminal named by its number is not watched for: it never comes back.
    QCOMPARE(
        m_fenetre->Message_Liaison(),
        Echec_Port::Perte(1, m_robot->Chemin_Esclave(), Echec(Cause::Peripherique_Perdu), false).Message());
    QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    QTRY_VERIFY(m_fenetre->findChild<QMessageBox *>("Message_Liaison"));
    // What was received stays on screen.
    QCOMPARE(m_fenetre->Zone().toPlainText(), "FF 0 3 55 ");
    QCOMPARE(Barre(*m_fenetre, 3)->value(), 0x55);
}

// The box belongs to the window: parented, kept above it, centred on it.
void Tst_Recepteur::message_centre_sur_la_fenetre()
{
    Stockage_Temporaire::Associer_Port(2, m_stockage->Dossier() + "/pas-de-peripherique");
    Variable::Parametres_Port.Port = 2;
    m_fenetre->Initialisation_Affichage_Page();
    auto *boite = m_fenetre->findChild<QMessageBox *>("Message_Liaison");
    QVERIFY(boite);
    // The box has to be on screen first: its native window and its framed position are not settled
    // before that.
    QTRY_VERIFY(boite->isVisible());
    QCOMPARE(boite->parentWidget(), m_fenetre.get());
    QCOMPARE(boite->windowHandle()->transientParent(), m_fenetre->windowHandle());
    QVERIFY((boite->frameGeometry().center() - m_fenetre->frameGeometry().center()).manhattanLength() <= 2);
    // Centring on the window must not push part of the box off the usable screen.
    QVERIFY(m_fenetre->screen()->availableGeometry().contains(boite->frameGeometry()));
}

void Tst_Recepteur::fermeture_pendant_l_attente()
{
    // The window closes while a cycle waits in its nested loop. Closing hides it without
    // destroying it, so the checks below can still use it.
    Pendant_L_Attente([this] { m_fenetre->close(); });
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000177")));
    QTRY_VERIFY(!m_fenetre->isVisible());
    // The cycle must have ended before cleanup destroys the window, whose receive loop it is still
    // running in.
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    // The waiting cycle ended without reading.
    QCOMPARE(m_fenetre->Zone().toPlainText(), QString());
    // The frame was written but not acted on, so bar 1 stays at 0 instead of 0x77.
    QCOMPARE(Barre(*m_fenetre, 1)->value(), 0);
}

QTEST_MAIN(Tst_Recepteur)
#include "tst_recepteur.moc"

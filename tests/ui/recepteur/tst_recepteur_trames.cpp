// What the receiver shows of its frames, end to end: a pty plays the robot, and the tests
// look at the frames marked in the dump, the 100 ms settle that decides which frames
// share a block, the bars' values and times, the history and the frozen display.

#include "Arrivees.h"
#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Frm_Historique_Barres.h"
#include "Garde_Test.h"
#include "Historique_Barres.h"
#include "Marques_Attendues.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QSerialPort>
#include <QtTest>
#include <QtWidgets>

#include <memory>

using Sort = Decodeur::Sort_Trame;

class Tst_Recepteur_Trames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void marques_data();
    void marques();
    void bulle_sur_une_marque();
    void stabilisation_data();
    void stabilisation();
    void valeur_et_heure_des_barres();
    void barre_deplacee_a_la_main();
    void barre_reglee_par_sa_valeur();
    void historique_depuis_le_port();
    void figer_l_affichage();

private:
    Marques_Attendues Marques() const;

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Recepteur_Trames::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Recepteur_Trames::init()
{
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

void Tst_Recepteur_Trames::cleanup()
{
    m_fenetre.reset();
    m_robot.reset();
}

Marques_Attendues Tst_Recepteur_Trames::Marques() const
{
    const Zone_Reception &zone = m_fenetre->Zone();
    Marques_Attendues marques;
    for (const Zone_Reception::Marque_Visible &m : zone.Marques())
        marques.append({zone.toPlainText().mid(m.debut, m.fin - m.debut), m.index, m.valeur, m.sort});
    return marques;
}

void Tst_Recepteur_Trames::marques_data()
{
    QTest::addColumn<QList<QByteArray>>("blocs"); // each read in a cycle of its own
    QTest::addColumn<Marques_Attendues>("attendues");

    QTest::newRow("a lone frame is marked as acted")
        << QList<QByteArray>{QByteArray::fromHex("FF000340")}
        << Marques_Attendues{{"FF 0 3 40", 3, 64, Sort::Appliquee}};
    QTest::newRow("two frames in one block: the first seen, the last acted")
        << QList<QByteArray>{QByteArray::fromHex("FF000280FF000340")}
        << Marques_Attendues{{"FF 0 2 80", 2, 128, Sort::Suivie_D_Octets},
                             {"FF 0 3 40", 3, 64, Sort::Appliquee}};
    QTest::newRow("a frame split over two blocks is not marked")
        << QList<QByteArray>{QByteArray::fromHex("FF0004"), QByteArray::fromHex("30")}
        << Marques_Attendues{};
    QTest::newRow("index 7 is seen, not acted")
        << QList<QByteArray>{QByteArray::fromHex("FF000710")}
        << Marques_Attendues{{"FF 0 7 10", 7, 16, Sort::Barre_Hors_Portee}};
    QTest::newRow("a frame after a stray byte is seen, not acted")
        << QList<QByteArray>{QByteArray::fromHex("41FF000280")}
        << Marques_Attendues{{"FF 0 2 80", 2, 128, Sort::Precedee_D_Octets}};
    QTest::newRow("marks of later blocks sit on their own bytes")
        << QList<QByteArray>{QByteArray::fromHex("0A0B0C"), QByteArray::fromHex("FF0001C8"),
                             QByteArray::fromHex("FF00057F")}
        << Marques_Attendues{{"FF 0 1 C8", 1, 200, Sort::Appliquee}, {"FF 0 5 7F", 5, 127, Sort::Appliquee}};
}

void Tst_Recepteur_Trames::marques()
{
    QFETCH(QList<QByteArray>, blocs);
    QFETCH(Marques_Attendues, attendues);

    QString vidage;
    for (const QByteArray &bloc : std::as_const(blocs)) {
        QVERIFY(m_robot->Ecrire(bloc));
        vidage += Decodeur::Format_Hexa(bloc);
        QTRY_COMPARE(m_fenetre->Zone().toPlainText(), vidage);
        QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    }
    QCOMPARE(Marques(), attendues);
    // The marks are drawn over the text, never in it.
    QCOMPARE(m_fenetre->Zone().toPlainText(), vidage);
}

void Tst_Recepteur_Trames::bulle_sur_une_marque()
{
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000280FF000340")));
    QTRY_COMPARE(Marques().size(), 2);
    Zone_Reception &zone = m_fenetre->Zone();
    QCOMPARE(zone.Bulle_Marque(1), QStringLiteral("Trame pour la barre 2 (valeur 128) vue, non appliquée : "
                                                  "d'autres octets la suivent dans le même bloc de lecture "
                                                  "(une trame n'agit que seule dans son bloc)."));
    QCOMPARE(zone.Bulle_Marque(9), QString()); // the blank between the frames
    QCOMPARE(zone.Bulle_Marque(12), QStringLiteral("Barre 3 : 64 — trame appliquée"));

    // Asked for over the second frame's first digit, as the pointer would.
    QFont police = zone.font();
    police.setKerning(false);
    const QFontMetricsF metriques(police, zone.viewport());
    const QString texte = zone.toPlainText();
    const qreal x =
        metriques.horizontalAdvance(texte.left(10)) + metriques.horizontalAdvance(texte.at(10)) / 2;
    const QPoint point(Zone_Reception::Marge + qRound(x), Zone_Reception::Marge + zone.Hauteur_Ligne() / 2);
    QHelpEvent aide(QEvent::ToolTip, point, zone.viewport()->mapToGlobal(point));
    QApplication::sendEvent(zone.viewport(), &aide);
    // The frame first, then its block: when it was read, the first since the area was emptied.
    QTRY_VERIFY(QToolTip::text().startsWith(QStringLiteral("Barre 3 : 64 — trame appliquée\n")));
    const QString heure = QStringLiteral("reçu à \\d\\d:\\d\\d:\\d\\d\\.\\d{3}, ");
    const QRegularExpression premier(QStringLiteral("^Barre 3 : 64 — trame appliquée\nBloc de 8 octets ")
                                     + heure + QStringLiteral("le premier depuis que la zone a été vidée$"));
    QVERIFY2(premier.match(QToolTip::text()).hasMatch(), qPrintable(QToolTip::text()));
    // Up, it is the area's accessible description too.
    QCOMPARE(zone.accessibleDescription(), QToolTip::text());

    // A block of no frame says only when it came, and how long after the one before.
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("0102")));
    QTRY_COMPARE(zone.toPlainText().size(), texte.size() + 4);
    const QRegularExpression suivant(
        QStringLiteral("^Bloc de 2 octets ") + heure
        + QStringLiteral("(\\d+ ms|\\d+,\\d s|\\d+ min \\d+ s) après le précédent$"));
    QVERIFY2(suivant.match(zone.Bulle_Octet(texte.size())).hasMatch(),
             qPrintable(zone.Bulle_Octet(texte.size())));

    // A picture of one frame acted and one not, for a person to look at.
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/marques.png";
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(m_fenetre->grab().save(capture));
}

void Tst_Recepteur_Trames::stabilisation_data()
{
    // When the second frame is sent: so many ms after the first one, or (-1) once the
    // first one's block is read.
    QTest::addColumn<int>("ecart");
    QTest::addColumn<bool>("un_seul_bloc");

    QTest::newRow("30 ms apart: one block, only the second acts") << 30 << true;
    QTest::newRow("70 ms apart: still one block") << 70 << true;
    QTest::newRow("sent once the first block is read: two blocks, both act") << -1 << false;
}

// The cycle lets bytes settle 100 ms before it reads: what comes within that time shares
// the block. The second frame's timer is started before the first frame is sent, so on a
// loaded machine it still falls due before the end of the wait, which starts later; and
// the frame is put in the port's hands at once, since a cycle whose wait ends in the same
// turn of the event loop would read before the port had looked at the line. For a block
// of its own the frame waits for the first block's read: waiting a fixed time longer than
// the settle would depend on how promptly a loaded machine runs the test.
void Tst_Recepteur_Trames::stabilisation()
{
    QFETCH(int, ecart);
    QFETCH(bool, un_seul_bloc);

    const Boucle_Reception &boucle = m_fenetre->Session().Boucle();
    auto *timer1 = boucle.findChild<QTimer *>(QStringLiteral("Timer1"));
    auto *timer3 = boucle.findChild<QTimer *>(QStringLiteral("Timer3"));
    auto *port = m_fenetre->Session().Source()->findChild<QSerialPort *>();
    QVERIFY(timer1 && timer3 && port);
    const QByteArray seconde = QByteArray::fromHex("FF000311");
    bool envoyee = false;
    const auto envoyer = [&] { envoyee = m_robot->Livrer(seconde) && port->waitForReadyRead(5000); };
    // The timers as they stand when it matters: Timer1 as the first bytes arrive (a
    // cycle follows within its interval), Timer3 while the cycle waits (the settle).
    int intervalle_timer1 = -1;
    bool timer1_arme = false;
    int intervalle_timer3 = -1;
    QObject contexte; // ends the connections below before what they use
    if (ecart < 0) {
        connect(&m_fenetre->Session(), &Session_Reception::Lu, &contexte, [&](const Lecture &lecture) {
            if (!envoyee && lecture.octets.octets == QByteArray::fromHex("FF000222"))
                envoyer();
        });
    } else {
        auto *minuterie = new QTimer(&contexte);
        minuterie->setSingleShot(true);
        minuterie->setTimerType(Qt::PreciseTimer);
        connect(minuterie, &QTimer::timeout, &contexte, envoyer);
        minuterie->start(ecart);
    }

    connect(port, &QSerialPort::readyRead, &contexte, [&] {
        if (intervalle_timer1 < 0) {
            intervalle_timer1 = timer1->interval();
            timer1_arme = timer1->isActive() || boucle.Cycle_En_Cours();
        }
    });
    auto *guet = new QTimer(&contexte); // runs inside the cycle's wait
    guet->setInterval(1);
    connect(guet, &QTimer::timeout, &contexte, [&, guet] {
        if (boucle.Cycle_En_Cours() && timer3->isActive()) {
            intervalle_timer3 = timer3->interval();
            guet->stop();
        }
    });
    guet->start();

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000222")));
    QTRY_VERIFY(envoyee);

    QList<int> attendu(Barres_Recepteur, 0);
    attendu[3] = 0x11;
    if (!un_seul_bloc)
        attendu[2] = 0x22;
    QTRY_COMPARE(m_fenetre->Zone().toPlainText(), QStringLiteral("FF 0 2 22 FF 0 3 11 "));
    QTRY_VERIFY(!boucle.Cycle_En_Cours());
    QCOMPARE(Positions(*m_fenetre), attendu);
    const Sort premiere = un_seul_bloc ? Sort::Suivie_D_Octets : Sort::Appliquee;
    QCOMPARE(Marques(),
             (Marques_Attendues{{"FF 0 2 22", 2, 0x22, premiere}, {"FF 0 3 11", 3, 0x11, Sort::Appliquee}}));

    QVERIFY(timer1_arme);
    QCOMPARE(intervalle_timer1, 1);
    QCOMPARE(intervalle_timer3, 100);
}

void Tst_Recepteur_Trames::valeur_et_heure_des_barres()
{
    QScrollBar *barre3 = Barre(*m_fenetre, 3);
    QCOMPARE(barre3->accessibleDescription(), QStringLiteral("Barre 3 : jamais réglée par une trame"));
    QVERIFY(
        Barre(*m_fenetre, 7)->accessibleDescription().startsWith(QStringLiteral("Barre 7 : jamais réglée")));

    const QDateTime avant = QDateTime::currentDateTime();
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE(barre3->value(), 64);
    const QDateTime apres = QDateTime::currentDateTime();

    const QString description = barre3->accessibleDescription();
    const QString prefixe = QStringLiteral("Barre 3 : 64 — ");
    QVERIFY2(description.startsWith(prefixe), qPrintable(description));
    const QTime heure = QTime::fromString(description.mid(prefixe.size()), QStringLiteral("HH:mm:ss,zzz"));
    QVERIFY2(heure.isValid(), qPrintable(description));
    // The description gives the time of day only. Put back on its day (that of either
    // reading of the clock, for a run across midnight), it lies between the two readings.
    const auto dedans = [&](const QDate &jour) {
        const QDateTime instant(jour, heure);
        return instant >= avant.addMSecs(-1) && instant <= apres.addMSecs(1);
    };
    QVERIFY2(dedans(avant.date()) || dedans(apres.date()), qPrintable(description));

    // The tooltip says the same when asked; the bar's own tooltip text stays empty.
    const QPoint centre = barre3->rect().center();
    QHelpEvent aide(QEvent::ToolTip, centre, barre3->mapToGlobal(centre));
    QApplication::sendEvent(barre3, &aide);
    QTRY_COMPARE(QToolTip::text(), description);
    QCOMPARE(barre3->toolTip(), QString());
    QCOMPARE(barre3->geometry(), QRect(240 / 15, 6120 / 15, 4575 / 15, 255 / 15));
}

// Moved by the user, a bar no longer shows a frame's value: its description says so,
// until the next frame for it.
void Tst_Recepteur_Trames::barre_deplacee_a_la_main()
{
    QScrollBar *barre3 = Barre(*m_fenetre, 3);
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE(barre3->value(), 64);
    const QString par_trame = barre3->accessibleDescription();
    QVERIFY2(par_trame.startsWith(QStringLiteral("Barre 3 : 64 — ")), qPrintable(par_trame));

    barre3->setFocus();
    QTest::keyClick(barre3, Qt::Key_Right); // one step, whichever way the style takes it
    QVERIFY(qAbs(barre3->value() - 64) == 1);
    QCOMPARE(barre3->accessibleDescription(),
             QStringLiteral("Barre 3 : %1, déplacée à la main (dernière trame : %2)")
                 .arg(barre3->value())
                 .arg(par_trame.section(QStringLiteral(" : "), 1)));
    const QPoint centre = barre3->rect().center();
    QHelpEvent aide(QEvent::ToolTip, centre, barre3->mapToGlobal(centre));
    QApplication::sendEvent(barre3, &aide);
    QTRY_COMPARE(QToolTip::text(), barre3->accessibleDescription());

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000320")));
    QTRY_COMPARE(barre3->value(), 32);
    QVERIFY2(barre3->accessibleDescription().startsWith(QStringLiteral("Barre 3 : 32 — ")),
             qPrintable(barre3->accessibleDescription()));
}

// Set through its value, as a screen reader sets it, a bar says it was moved by hand
// as it does when moved with the keys, whether a frame set it before or not; the
// next frame gives it back the frame's description.
void Tst_Recepteur_Trames::barre_reglee_par_sa_valeur()
{
    QScrollBar *barre3 = Barre(*m_fenetre, 3);
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE(barre3->value(), 64);
    const QString par_trame = barre3->accessibleDescription();
    QVERIFY2(par_trame.startsWith(QStringLiteral("Barre 3 : 64 — ")), qPrintable(par_trame));

    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(barre3);
    QVERIFY(interface && interface->valueInterface());
    interface->valueInterface()->setCurrentValue(200);
    QCOMPARE(barre3->value(), 200);
    QCOMPARE(interface->text(QAccessible::Description),
             QStringLiteral("Barre 3 : 200, déplacée à la main (dernière trame : %1)")
                 .arg(par_trame.section(QStringLiteral(" : "), 1)));

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000320")));
    QTRY_COMPARE(barre3->value(), 32);
    QVERIFY2(interface->text(QAccessible::Description).startsWith(QStringLiteral("Barre 3 : 32 — ")),
             qPrintable(interface->text(QAccessible::Description)));

    QAccessibleInterface *barre5 = QAccessible::queryAccessibleInterface(Barre(*m_fenetre, 5));
    barre5->valueInterface()->setCurrentValue(10);
    QCOMPARE(
        barre5->text(QAccessible::Description),
        QStringLiteral("Barre 5 : 10, déplacée à la main (dernière trame : jamais réglée par une trame)"));
}

void Tst_Recepteur_Trames::historique_depuis_le_port()
{
    // Opened from the bars' context menu.
    QScrollBar *barre0 = Barre(*m_fenetre, 0);
    QVERIFY(QMetaObject::invokeMethod(barre0, "customContextMenuRequested", Q_ARG(QPoint, QPoint(5, 5))));
    QMenu *menu = nullptr;
    QTRY_VERIFY((menu = m_fenetre->findChild<QMenu *>()) && menu->isVisible());
    auto *action = menu->findChild<QAction *>(QStringLiteral("Historique_Barres"));
    QVERIFY(action);
    QCOMPARE(action->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    action->trigger();
    menu->close();
    QVERIFY(m_fenetre->Fenetre_Historique());
    QTRY_VERIFY(m_fenetre->Fenetre_Historique()->isVisible());
    QCOMPARE(m_fenetre->Fenetre_Historique()->windowTitle(), QStringLiteral("Historique des barres"));

    // On the clock the bytes are stamped with: the wall clock may stand a few milliseconds
    // apart from it.
    const qint64 debut = Horloge_Arrivees::Maintenant_Ms();
    const QList<QByteArray> trames{QByteArray::fromHex("FF000010"), QByteArray::fromHex("FF000020"),
                                   QByteArray::fromHex("FF000020"), QByteArray::fromHex("FF000699")};
    for (const QByteArray &trame : trames) {
        const qsizetype avant = m_fenetre->Zone().toPlainText().size();
        QVERIFY(m_robot->Ecrire(trame));
        QTRY_VERIFY(m_fenetre->Zone().toPlainText().size() > avant);
        QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    }

    const Historique_Barres &historique = m_fenetre->Historique();
    QCOMPARE(historique.Serie(0).size(), size_t(2)); // the repeated 0x20 is no change
    QCOMPARE(historique.Serie(0)[0].valeur, 0x10);
    QCOMPARE(historique.Serie(0)[1].valeur, 0x20);
    QCOMPARE(historique.Serie(6).size(), size_t(1));
    QCOMPARE(historique.Serie(6)[0].valeur, 0x99);
    QVERIFY(historique.Serie(0)[0].instant >= debut);
    QVERIFY(historique.Serie(0)[1].instant < historique.Serie(6)[0].instant);
    QVERIFY(historique.Serie(3).empty());
    // The last frame that set bar 0 is the repeat, later than the change it repeated.
    QVERIFY(historique.Derniere(0)->instant > historique.Serie(0)[1].instant);

    // Ctrl+H raises the same window rather than opening another.
    Frm_Historique_Barres *fenetre = m_fenetre->Fenetre_Historique();
    m_fenetre->activateWindow();
    QTest::keyClick(m_fenetre.get(), Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(m_fenetre->Fenetre_Historique(), fenetre);
    QCOMPARE(m_fenetre->findChildren<Frm_Historique_Barres *>().size(), 1);

    // Closed, it is gone; Ctrl+H opens it again.
    fenetre->close();
    QTRY_VERIFY(!m_fenetre->Fenetre_Historique());
    QTest::keyClick(m_fenetre.get(), Qt::Key_H, Qt::ControlModifier);
    QVERIFY(m_fenetre->Fenetre_Historique());
    QTRY_VERIFY(m_fenetre->Fenetre_Historique()->isVisible());

    // It goes with the receiver: nothing is left open behind it.
    m_fenetre->close();
    QTRY_VERIFY(!m_fenetre->Fenetre_Historique() || !m_fenetre->Fenetre_Historique()->isVisible());
}

void Tst_Recepteur_Trames::figer_l_affichage()
{
    Zone_Reception &zone = m_fenetre->Zone();
    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("0102")));
    QTRY_COMPARE(zone.toPlainText(), QStringLiteral("1 2 "));
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());

    // Through the area's context menu, as the user does it.
    const auto declencher = [&zone](const QString &texte) {
        std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
        auto *action = menu->findChild<QAction *>(QStringLiteral("Figer_Affichage"));
        QVERIFY(action);
        QCOMPARE(action->text(), texte);
        action->trigger();
    };
    declencher(QStringLiteral("Figer l'affichage"));
    QVERIFY(zone.Est_Fige());
    const QStringList lignes_figees{zone.Ligne(0)};

    QVERIFY(m_robot->Ecrire(QByteArray::fromHex("FF000477")));
    QTRY_COMPARE(Barre(*m_fenetre, 4)->value(), 0x77); // reception and bars go on
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(QStringList{zone.Ligne(0)}, lignes_figees);
    QCOMPARE(zone.Nombre_Lignes(), 1);
    QCOMPARE(zone.toPlainText(), QStringLiteral("1 2 FF 0 4 77 ")); // the text has it all

    declencher(QStringLiteral("Reprendre"));
    QVERIFY(!zone.Est_Fige());
    QCOMPARE(zone.Ligne(0), QStringLiteral("1 2 FF 0 4 77 "));
    QCOMPARE(Marques(), (Marques_Attendues{{"FF 0 4 77", 4, 0x77, Sort::Appliquee}}));
}

QTEST_MAIN(Tst_Recepteur_Trames)
#include "tst_recepteur_trames.moc"

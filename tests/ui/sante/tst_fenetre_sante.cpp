// The window "Santé de la liaison" on what a pty sends to the receiver: each frame's
// fate counted and shown, read through the tables' accessible interface; a sending
// rhythm measured as it was sent; a bar that falls silent shown "figée"; the driver's
// counters said unavailable on a pty; the reset, the copy, and the two menus' entries.
#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Frm_Sante_Liaison.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Suivi_Sante.h"
#include "Zone_Reception.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

namespace {

// A cell as a screen reader reads it, through the table's accessible interface.
QString Cellule(QTableWidget *table, int ligne, int colonne)
{
    // Failures come back as text in brackets, so a comparison that fails shows what was missing.
    // The interfaces belong to Qt and are not deleted here.
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(table);
    if (!interface || !interface->tableInterface())
        return QStringLiteral("(pas de tableau accessible)");
    // Rows and columns count from 0 without the headers, as in the table itself.
    QAccessibleInterface *cellule = interface->tableInterface()->cellAt(ligne, colonne);
    return cellule ? cellule->text(QAccessible::Name) : QStringLiteral("(pas de cellule)");
}

// The value a measure of the line's table reads, found by its name.
QString Mesure(QTableWidget *table, const QString &nom, int colonne = 1)
{
    // Looked up by the name in column 0, so the order of the rows does not matter. The table is
    // read again at each call, which lets the QTRY macros see it change.
    for (int l = 0; l < table->rowCount(); ++l) {
        if (Cellule(table, l, 0) == nom)
            return Cellule(table, l, colonne);
    }
    return QStringLiteral("(pas de mesure « %1 »)").arg(nom);
}

int Colonne(QTableWidget *table, const QString &titre)
{
    // Gives -1 for an unknown title, which is no valid column. Each column must have a header
    // item, as it is read without a check.
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->horizontalHeaderItem(c)->text() == titre)
            return c;
    }
    return -1;
}

} // namespace

// Each test starts with a receiver already open on a pseudo-terminal. The test writes bytes on the
// robot's side, the session reads them in blocks, and the counts are read either from Sante()
// directly or from the window's tables. The tables follow the counts with a delay, so a reading
// that has just changed is waited for with QTRY, while the counts themselves can be compared at
// once.
class Tst_Fenetre_Sante : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void trames_sur_le_port();
    void rythme_et_barre_figee();
    void remise_a_zero_copie_et_menus();

private:
    // One block read, then the next: the cycle reads what it was given alone.
    bool Envoyer_Bloc(const QByteArray &octets);
    Frm_Sante_Liaison *Ouvrir_Fenetre();
    QTableWidget *Table(const char *nom) const
    {
        // The health window has to be open, since Fenetre_Sante() is used without a check. An
        // unknown name gives null, which the caller has to test.
        return m_fenetre->Sante().Fenetre_Sante()->findChild<QTableWidget *>(QLatin1String(nom));
    }

    // Declared first, so it is built before the receiver and destroyed after it.
    Stockage_Temporaire m_stockage;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Fenetre_Sante::init()
{
    QVERIFY(m_stockage.Est_Pret());
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

void Tst_Fenetre_Sante::cleanup()
{
    // The receiver goes first; otherwise it would see its device disappear while still open.
    m_fenetre.reset();
    m_robot.reset();
}

bool Tst_Fenetre_Sante::Envoyer_Bloc(const QByteArray &octets)
{
    // The count before writing is the reference for both the wait and the final check.
    const qint64 avant = m_fenetre->Sante().Sante().Blocs();
    if (!m_robot->Ecrire(octets))
        return false;
    // Waits for the block to be read and for the cycle that handles it to end, so that the next
    // block can't join this one. The test is > and not ==, so bytes read in two goes end the wait
    // at once instead of running to the limit.
    const bool lu = QTest::qWaitFor(
        [&] {
            return m_fenetre->Sante().Sante().Blocs() > avant
                   && !m_fenetre->Session().Boucle().Cycle_En_Cours();
        },
        10'000);
    // Exactly one more block: from 3, a count of 4 is right, while 5 means the bytes were split
    // and the caller's frames no longer fall as written.
    return lu && m_fenetre->Sante().Sante().Blocs() == avant + 1;
}

Frm_Sante_Liaison *Tst_Fenetre_Sante::Ouvrir_Fenetre()
{
    // Opened by the keyboard shortcut, Ctrl+L; the test of the menus goes through their entries
    // instead.
    QTest::keyClick(m_fenetre.get(), Qt::Key_L, Qt::ControlModifier);
    Frm_Sante_Liaison *sante = m_fenetre->Sante().Fenetre_Sante();
    if (!sante || !QTest::qWaitForWindowExposed(sante))
        return nullptr;
    return sante;
}

void Tst_Fenetre_Sante::trames_sur_le_port()
{
    Frm_Sante_Liaison *sante = Ouvrir_Fenetre();
    QVERIFY(sante);
    QCOMPARE(sante->windowTitle(), QStringLiteral("Santé de la liaison"));
    QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(sante);
    QVERIFY(interface);
    QCOMPARE(interface->role(), QAccessible::Window);

    // Six blocks of 4, 8, 5, 4, 3 and 1 bytes: 25 in all, the largest being 8. They hold six
    // frames, the second block having two and the last two sharing one.
    const QList<QByteArray> blocs{
        QByteArray::fromHex("FF000340"),         // acts
        QByteArray::fromHex("FF000280FF000341"), // one followed by bytes, one that acts
        QByteArray::fromHex("41FF000105"),       // preceded by a byte
        QByteArray::fromHex("FF000710"),         // bar 7
        QByteArray::fromHex("FF0005"),           // split: its value comes in the next block
        QByteArray::fromHex("10"),
    };
    for (const QByteArray &bloc : blocs)
        QVERIFY2(Envoyer_Bloc(bloc), bloc.toHex(' ').constData());
    // Of the frames for bar 3, 0x40 then 0x41, the last one stands. The frame for bar 5 was cut
    // between two blocks and is not applied, so the bar stays at 0.
    QCOMPARE(Barre(*m_fenetre, 3)->value(), 0x41);
    QCOMPARE(Barre(*m_fenetre, 5)->value(), 0);

    QTableWidget *barres = Table("Table_Barres");
    QTableWidget *liaison = Table("Table_Liaison");
    QVERIFY(barres && liaison);
    // A bar's row has the bar's number, so the row after the last bar, at Nombre_Barres, holds the
    // totals.
    const int toutes = Decodeur::Nombre_Barres;
    // Of the six frames, the two for bar 3 are applied and the other four each fall under a
    // different fate. The frame with index 7 counts in the totals, but row 7 still says that bar 7
    // never had one. Bar 5 shows a dash and not 0, because it was never set.
    const struct
    {
        const char *colonne;
        int ligne;
        const char *texte;
    } attendus[] = {
        {"Trames vues", toutes, "6"},
        {"Appliquées", toutes, "2"},
        {"Suivies d'octets", toutes, "1"},
        {"Précédées d'octets", toutes, "1"},
        {"Index 7", toutes, "1"},
        {"Coupées entre deux blocs", toutes, "1"},
        {"Trames vues", 3, "2"},
        {"Appliquées", 3, "2"},
        {"Suivies d'octets", 2, "1"},
        {"Précédées d'octets", 1, "1"},
        {"Coupées entre deux blocs", 5, "1"},
        {"Valeur", 3, "65"},
        {"Valeur", 5, "—"},
        {"État", 5, "jamais réglée"},
        {"État", 7, "jamais réglée"},
        {"Depuis la dernière trame", 7, "jamais"},
    };
    for (const auto &a : attendus) {
        const int colonne = Colonne(barres, QString::fromUtf8(a.colonne));
        QVERIFY2(colonne >= 0, a.colonne);
        // Waited for, as the table may not have been refreshed since the last block.
        QTRY_COMPARE(Cellule(barres, a.ligne, colonne), QString::fromUtf8(a.texte));
    }
    QTRY_COMPARE(Mesure(liaison, QStringLiteral("Octets reçus depuis l'entrée")), QStringLiteral("25"));
    QCOMPARE(Mesure(liaison, QStringLiteral("Blocs reçus depuis l'entrée")), QStringLiteral("6"));
    QCOMPARE(Mesure(liaison, QStringLiteral("Plus grand bloc")), QStringLiteral("8 octets"));
    // Only the 0x41 ahead of the third block's frame is outside a frame; the lone 0x10 belongs to
    // the frame that was cut.
    QCOMPARE(Mesure(liaison, QStringLiteral("Octets hors trames")), QStringLiteral("1"));
    // A pty keeps no line errors, and is no USB adapter.
    QCOMPARE(Mesure(liaison, QStringLiteral("Erreurs de trame")),
             QStringLiteral("non disponible pour ce périphérique"));
    QCOMPARE(Mesure(liaison, QStringLiteral("Coupures (break)")),
             QStringLiteral("non disponible pour ce périphérique"));
    QCOMPARE(Mesure(liaison, QStringLiteral("Adaptateur")), QStringLiteral("aucun adaptateur USB"));
    // A pty drops nothing; a UDP source told of drops with two reads adds them up.
    const QString perdus = QStringLiteral("Octets perdus, attente pleine");
    QCOMPARE(Mesure(liaison, perdus), QStringLiteral("aucun"));
    // The signal is emitted by hand, with losses and no bytes. Each read carries its own losses
    // and not a running total: 120000 + 60000 bytes and 2 + 1 datagrams give the text expected
    // below.
    Lecture apres_pertes;
    apres_pertes.pertes = {120000, 2};
    Q_EMIT m_fenetre->Session().Lu(apres_pertes);
    apres_pertes.pertes = {60000, 1};
    Q_EMIT m_fenetre->Session().Lu(apres_pertes);
    QTRY_COMPARE(Mesure(liaison, perdus), QStringLiteral("180000 octets en 3 datagrammes"));

    // A picture of the window, for a person to look at.
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/sante_liaison.png";
    // The folder is made first, because saving the picture does not create it.
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(sante->grab().save(capture));

    // Entering reception again counts afresh; the bars keep their values.
    m_fenetre->Initialisation_Affichage_Page();
    // Waiting on this one reading is enough; the ones after it are then read directly.
    QTRY_COMPARE(Mesure(liaison, QStringLiteral("Octets reçus depuis l'entrée")), QStringLiteral("0"));
    QCOMPARE(Mesure(liaison, perdus), QStringLiteral("aucun"));
    QCOMPARE(Cellule(barres, toutes, Colonne(barres, QStringLiteral("Trames vues"))), QStringLiteral("0"));
    QCOMPARE(Cellule(barres, 3, Colonne(barres, QStringLiteral("Valeur"))), QStringLiteral("65"));
}

// The robot sends one frame for bar 4 every 200 ms; what the window measures matches
// what was sent, over the time it really took. Then it stops: bar 4 goes stale.
void Tst_Fenetre_Sante::rythme_et_barre_figee()
{
    Frm_Sante_Liaison *sante = Ouvrir_Fenetre();
    QVERIFY(sante);
    QPushButton *zero = sante->findChild<QPushButton *>(QStringLiteral("Remettre_A_Zero"));
    QVERIFY(zero);
    // The reset and the clock start together, so the measured rate and the expected one cover the
    // same stretch of time.
    QTest::mouseClick(zero, Qt::LeftButton);
    QElapsedTimer horloge;
    horloge.start();

    int envoyees = 0;
    QTimer robot;
    robot.setInterval(200);
    connect(&robot, &QTimer::timeout, this, [this, &envoyees] {
        // The value sent is the number of frames already written: 0 for the first, envoyees - 1
        // for the last. A failed write is not counted and its value is used again.
        if (m_robot->Ecrire(QByteArray::fromHex("FF0004") + char(envoyees)))
            ++envoyees;
    });
    robot.start();
    const Sante_Liaison &comptes = m_fenetre->Sante().Sante();
    // At one frame every 200 ms, 20 blocks take about 4 s; the limit leaves room for a slow
    // machine.
    QTRY_VERIFY_WITH_TIMEOUT(comptes.Blocs() >= 20, 60'000);
    robot.stop();
    // Equality holds only if each frame was read as a block of its own, which the rates below rely
    // on.
    QTRY_COMPARE_WITH_TIMEOUT(comptes.Blocs(), qint64(envoyees), 10'000);
    // Divided by the time really elapsed and not by the nominal 200 ms, as the timer may run late.
    // 20 frames in 4 s give 5 per second, and the measure may then differ by less than 1.5.
    const double attendu = double(envoyees) / (double(horloge.elapsed()) / 1000.0);
    const Sante_Liaison::Debit debit =
        comptes.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, m_fenetre->Sante().Maintenant());
    QVERIFY2(qAbs(debit.blocs_s - attendu) < 0.3 * attendu,
             qPrintable(QStringLiteral("%1 blocs/s mesurés, %2 envoyés").arg(debit.blocs_s).arg(attendu)));
    // Each block was one frame of 4 bytes, so the byte rate is four times the block rate.
    QCOMPARE(debit.octets_s, 4 * debit.blocs_s);
    const Sante_Liaison::Etat_Barre etat = comptes.Barre(4, m_fenetre->Sante().Maintenant());
    QVERIFY(etat.periode_ms);

    QTableWidget *barres = Table("Table_Barres");
    const int colonne = Colonne(barres, QStringLiteral("État"));
    // Nothing is sent any more; the test just waits for the silence to last long enough for the
    // state to change.
    QTRY_COMPARE_WITH_TIMEOUT(Cellule(barres, 4, colonne), QStringLiteral("figée"), 30'000);
    QCOMPARE(barres->item(4, colonne)->foreground().color(), QColor(0xB0, 0x00, 0x00));
    // Falling silent does not erase the value: the last one sent is still shown.
    QCOMPARE(Cellule(barres, 4, Colonne(barres, QStringLiteral("Valeur"))), QString::number(envoyees - 1));
}

void Tst_Fenetre_Sante::remise_a_zero_copie_et_menus()
{
    // From the reception area's menu.
    std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
    // Both menus give this entry the same object name, so it is found without relying on its text
    // or place.
    QAction *entree = menu->findChild<QAction *>(QStringLiteral("Sante_Liaison"));
    QVERIFY(entree);
    QCOMPARE(entree->text(), QStringLiteral("Santé de la liaison…"));
    QCOMPARE(entree->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    entree->trigger();
    // A QPointer goes back to null when the window is destroyed, which is how the test sees that
    // closing deletes it and does not just hide it.
    QPointer<Frm_Sante_Liaison> sante = m_fenetre->Sante().Fenetre_Sante();
    QVERIFY(sante);
    QVERIFY(QTest::qWaitForWindowExposed(sante));
    sante->close();
    QTRY_VERIFY(!sante);

    // From the bars' menu.
    QVERIFY(QMetaObject::invokeMethod(Barre(*m_fenetre, 2), "customContextMenuRequested",
                                      Q_ARG(QPoint, QPoint(5, 5))));
    QMenu *menu_barre = nullptr;
    // The search is inside the condition, so it is repeated until the menu exists and is visible.
    // The signal was sent directly, with no right click.
    QTRY_VERIFY((menu_barre = m_fenetre->findChild<QMenu *>()) && menu_barre->isVisible());
    entree = menu_barre->findChild<QAction *>(QStringLiteral("Sante_Liaison"));
    QVERIFY(entree);
    entree->trigger();
    menu_barre->close();
    // The first window is gone, so this is a new one and the pointer has to be taken again.
    sante = m_fenetre->Sante().Fenetre_Sante();
    QVERIFY(sante);
    QVERIFY(QTest::qWaitForWindowExposed(sante));

    // Five bytes in one block: one stray byte, then a frame of four.
    QVERIFY(Envoyer_Bloc(QByteArray::fromHex("41FF000340")));
    QTableWidget *liaison = Table("Table_Liaison");
    QTRY_COMPARE(Mesure(liaison, QStringLiteral("Octets reçus depuis l'entrée")), QStringLiteral("5"));
    QTest::mouseClick(sante->findChild<QPushButton *>(QStringLiteral("Remettre_A_Zero")), Qt::LeftButton);
    // Compared without waiting: the click itself has to refresh the table, not the next tick of
    // the timer.
    QCOMPARE(Mesure(liaison, QStringLiteral("Octets reçus depuis l'entrée")), QStringLiteral("0"));
    QCOMPARE(m_fenetre->Sante().Sante().Toutes_Trames().vues, qint64(0));
    // The reset clears the counts but not the memory of when the last byte came.
    QVERIFY(m_fenetre->Sante().Sante().Depuis_Dernier_Octet(m_fenetre->Sante().Maintenant()));

    QTest::mouseClick(sante->findChild<QPushButton *>(QStringLiteral("Copier")), Qt::LeftButton);
    const QString copie = QGuiApplication::clipboard()->text();
    QCOMPARE(copie, sante->Texte_Tableaux());
    QVERIFY(copie.startsWith(QStringLiteral("Santé de la liaison\n")));
    // The line breaks at both ends make this match a whole line: name, tab, value and nothing
    // more.
    QVERIFY2(copie.contains(QStringLiteral("\nErreurs de parité\tnon disponible pour ce périphérique\n")),
             qPrintable(copie));
    QVERIFY(copie.contains(QStringLiteral("\nBarre\tValeur\tTrames/s\t")));
    QVERIFY(copie.contains(QStringLiteral("\nAdaptateur USB\n")));

    // Hidden, it does no work; it goes with the receiver.
    QTimer *minuteur = sante->findChild<QTimer *>();
    // This timer refreshes the tables; it has to run while the window is visible and stop as soon
    // as it is hidden.
    QVERIFY(minuteur && minuteur->isActive());
    sante->hide();
    QVERIFY(!minuteur->isActive());
    // Shown again so that closing the receiver has a visible window to take with it.
    sante->show();
    m_fenetre->close();
    // Destroyed or merely hidden, both are accepted; the pointer is tested first so that a deleted
    // window is not read.
    QTRY_VERIFY(!sante || !sante->isVisible());
}

QTEST_MAIN(Tst_Fenetre_Sante)
#include "tst_fenetre_sante.moc"

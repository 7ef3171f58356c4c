// The window « Valeurs du texte » on what a pty sends to the receiver: text lines every
// 100 ms among frames sent with println every 10 ms, read by blocks and continuously;
// the values counted before the window opens, their times, the copy and the reset, the
// menus that open it; and the health window's rows of series.

#include "Arrivees.h"
#include "Barres_Recepteur.h"
#include "Enregistrement_Fichier.h"
#include "Frm_Historique_Barres.h"
#include "Frm_Sante_Liaison.h"
#include "Frm_Valeurs_Texte.h"
#include "Garde_Test.h"
#include "Graphique_Barres.h"
#include "Liste_Alertes.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Suivi_Sante.h"
#include "Suivi_Valeurs.h"
#include "Zone_Reception.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using Decodeur::Regle_Decodage;
Q_DECLARE_METATYPE(Regle_Decodage)

namespace {

QString Cellule(const QTableWidget *table, int ligne, const QString &titre)
{
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->horizontalHeaderItem(c)->text() == titre)
            return table->item(ligne, c) ? table->item(ligne, c)->text() : QString();
    }
    return QStringLiteral("(pas de colonne « %1 »)").arg(titre);
}

const Valeurs_Texte::Serie *Serie_Nommee(const Valeurs_Texte &valeurs, const QString &nom)
{
    for (const Valeurs_Texte::Serie &serie : valeurs.Series()) {
        if (serie.nom == nom)
            return &serie;
    }
    return nullptr;
}

} // namespace

class Tst_Fenetre_Valeurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void lignes_et_trames_data();
    void lignes_et_trames();
    void historique_sur_le_port_data();
    void historique_sur_le_port();
    void copie_remise_a_zero_et_menus();
    void series_dans_la_sante();
    void historique_sans_series();
    void alerte_sur_une_serie();

private:
    // Sends `lignes` text lines, one every 10th tick of 10 ms, a frame at every tick (with
    // CR LF, or inside the line); returns when the last line was written, with when each line was about to
    // be.
    QList<qint64> Envoyer_Melange(int lignes);
    Frm_Valeurs_Texte *Ouvrir_Fenetre();

    Stockage_Temporaire m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Fenetre_Valeurs::init()
{
    QVERIFY(m_stockage.Est_Pret());
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

void Tst_Fenetre_Valeurs::cleanup()
{
    if (m_fenetre)
        m_fenetre->Valeurs().Alertes().Retirer_Serie(QStringLiteral("dist"));
    m_fenetre.reset();
    m_robot.reset();
}

QList<qint64> Tst_Fenetre_Valeurs::Envoyer_Melange(int lignes)
{
    QList<qint64> instants;
    int tic = 0;
    QTimer minuteur;
    minuteur.setInterval(10);
    connect(&minuteur, &QTimer::timeout, this, [&] {
        // Values from the printable bytes (digits among them), never a CR or LF.
        const QByteArray trame = QByteArray::fromHex("FF0003") + char(0x20 + tic % 90);
        QByteArray octets = trame + "\r\n";
        if (tic % 10 == 5) {
            // The tick's frame falls inside the line, as when a frame is sent between
            // print("dist:") and println(d): taken out, it leaves the values whole.
            const int n = int(instants.size());
            instants << Horloge_Arrivees::Maintenant_Ms();
            octets = QByteArrayLiteral("dist:") + QByteArray::number(n * 7 % 50) + trame
                     + ",batt:" + QByteArray::number(7.0 + n / 10.0, 'f', 1) + "V\r\n";
        }
        QVERIFY(m_robot->Ecrire(octets));
        if (++tic >= 10 * lignes)
            minuteur.stop();
    });
    minuteur.start();
    if (!QTest::qWaitFor([&] { return !minuteur.isActive(); }, 20'000))
        qWarning("lignes non toutes envoyées");
    return instants;
}

Frm_Valeurs_Texte *Tst_Fenetre_Valeurs::Ouvrir_Fenetre()
{
    QTest::keyClick(m_fenetre.get(), Qt::Key_D, Qt::ControlModifier);
    Frm_Valeurs_Texte *valeurs = m_fenetre->Valeurs().Fenetre_Valeurs();
    if (!valeurs || !QTest::qWaitForWindowExposed(valeurs))
        return nullptr;
    return valeurs;
}

void Tst_Fenetre_Valeurs::lignes_et_trames_data()
{
    QTest::addColumn<Regle_Decodage>("regle");
    QTest::newRow("frames read by blocks") << Regle_Decodage::Blocs;
    QTest::newRow("frames read continuously") << Regle_Decodage::Continu;
}

// The values come whether the window is open or not: opened late, it shows them all,
// each series with the right last value, least, greatest, mean and count, and the time
// its last line's first byte arrived; the frames between the lines take nothing away.
void Tst_Fenetre_Valeurs::lignes_et_trames()
{
    QFETCH(Regle_Decodage, regle);
    m_fenetre->Session().Choisir_Decodage(regle);

    constexpr int Lignes = 20;
    const QList<qint64> instants = Envoyer_Melange(Lignes);
    QCOMPARE(instants.size(), qsizetype(Lignes));
    const Valeurs_Texte &valeurs = m_fenetre->Valeurs().Valeurs();
    QTRY_VERIFY(Serie_Nommee(valeurs, QStringLiteral("batt"))
                && Serie_Nommee(valeurs, QStringLiteral("batt"))->nombre == Lignes);
    const qint64 vu = Horloge_Arrivees::Maintenant_Ms();
    QCOMPARE(valeurs.Series().size(), size_t(2));
    // The frames moved their bar all along.
    QVERIFY(m_fenetre->Session().Est_Ouverte());

    double min_dist = 1e9, max_dist = -1e9, somme_dist = 0;
    for (int n = 0; n < Lignes; ++n) {
        const double d = n * 7 % 50;
        min_dist = std::min(min_dist, d);
        max_dist = std::max(max_dist, d);
        somme_dist += d;
    }
    const Valeurs_Texte::Serie &dist = valeurs.Series()[0];
    QCOMPARE(dist.nom, QStringLiteral("dist"));
    QCOMPARE(dist.nombre, qint64(Lignes));
    QCOMPARE(dist.derniere, double((Lignes - 1) * 7 % 50));
    QCOMPARE(dist.minimum, min_dist);
    QCOMPARE(dist.maximum, max_dist);
    QCOMPARE(dist.Moyenne(), somme_dist / Lignes);
    QVERIFY2(
        dist.instant >= instants.back() && dist.instant <= vu,
        qPrintable(QStringLiteral("%1 hors de [%2, %3]").arg(dist.instant).arg(instants.back()).arg(vu)));

    Frm_Valeurs_Texte *fenetre = Ouvrir_Fenetre();
    QVERIFY(fenetre);
    auto *table = fenetre->findChild<QTableWidget *>(QStringLiteral("Table_Valeurs"));
    QVERIFY(table);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(Cellule(table, 0, QStringLiteral("Série")), QStringLiteral("dist"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Dernière valeur")), QString::number((Lignes - 1) * 7 % 50));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Nombre")), QString::number(Lignes));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Heure de la dernière valeur")),
             QDateTime::fromMSecsSinceEpoch(dist.instant).toString(QStringLiteral("HH:mm:ss,zzz")));
    QCOMPARE(Cellule(table, 1, QStringLiteral("Série")), QStringLiteral("batt"));
    QCOMPARE(Cellule(table, 1, QStringLiteral("Dernière valeur")), QStringLiteral("8,9 V"));
    QCOMPARE(Cellule(table, 1, QStringLiteral("Minimum")), QStringLiteral("7"));
    QCOMPARE(Cellule(table, 1, QStringLiteral("Maximum")), QStringLiteral("8,9"));
    QCOMPARE(Cellule(table, 1, QStringLiteral("Moyenne")), QStringLiteral("7,95"));

    // Open, it follows the values that come.
    QVERIFY(m_robot->Ecrire("dist:-12.5\r\n"));
    QTRY_COMPARE(Cellule(table, 0, QStringLiteral("Dernière valeur")), QStringLiteral("-12,5"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Minimum")), QStringLiteral("-12,5"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Nombre")), QString::number(Lignes + 1));
}

void Tst_Fenetre_Valeurs::historique_sur_le_port_data()
{
    lignes_et_trames_data();
}

// Opened after some lines, the history starts from each series' last value, then draws
// every line's values at its time; the legend says each series' last value, and the
// export has a column a series, each line's values on the line of its time.
void Tst_Fenetre_Valeurs::historique_sur_le_port()
{
    QFETCH(Regle_Decodage, regle);
    m_fenetre->Session().Choisir_Decodage(regle);

    const Valeurs_Texte &valeurs = m_fenetre->Valeurs().Valeurs();
    Envoyer_Melange(3);
    QTRY_VERIFY(valeurs.Series().size() == 2 && valeurs.Series()[1].nombre == 3);
    const qint64 avant = valeurs.Series()[0].instant;
    QTest::keyClick(m_fenetre.get(), Qt::Key_H, Qt::ControlModifier);
    Frm_Historique_Barres *historique = m_fenetre->Fenetre_Historique();
    QVERIFY(historique && QTest::qWaitForWindowExposed(historique));
    const Historique_Valeurs &courbes = historique->Valeurs();
    QCOMPARE(courbes.Series().size(), size_t(2));
    QCOMPARE(courbes.Series()[0].points.size(), size_t(1));
    QCOMPARE(courbes.Series()[0].points.front().instant, avant);

    // Lines 0 to 2 came before; these are lines 3 to 10 of the same pattern.
    const QList<qint64> instants = Envoyer_Melange(8);
    QTRY_COMPARE(courbes.Series()[1].points.size(), size_t(1 + 8));
    QCOMPARE(valeurs.Series()[1].nombre, qint64(3 + 8));
    // Dated as the table dates them, by the line's first byte, not by the read.
    QCOMPARE(courbes.Series()[0].points.back().instant, valeurs.Series()[0].instant);
    for (int n = 0; n < 8; ++n) {
        const Historique_Valeurs::Point &dist = courbes.Series()[0].points[size_t(1 + n)];
        const Historique_Valeurs::Point &batt = courbes.Series()[1].points[size_t(1 + n)];
        QCOMPARE(dist.valeur, double(n * 7 % 50)); // the pattern counts lines from each call
        QCOMPARE(batt.valeur, 7.0 + n / 10.0);
        QCOMPARE(batt.instant, dist.instant); // one line, one time
        QVERIFY(dist.instant >= instants[n]);
        if (n + 1 < instants.size())
            QVERIFY(dist.instant < instants[n + 1]);
    }
    auto *legende = historique->findChild<QCheckBox *>(QStringLiteral("Legende_Valeur_1"));
    QVERIFY(legende && legende->isVisible());
    QTRY_COMPARE(legende->text(), QStringLiteral("batt : 7,7 V"));
    QVERIFY(!historique->Graphique().Zone_Valeurs().isEmpty());
    legende->setChecked(false);
    QVERIFY(!historique->Graphique().Serie_Montree(1));

    const QStringList csv = courbes.Texte_Csv().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(csv.front(), QStringLiteral("heure;dist;batt (V)"));
    QCOMPARE(csv.size(), 1 + 1 + 8);
    const qint64 derniere = courbes.Series()[0].points.back().instant;
    QCOMPARE(csv.back(),
             QDateTime::fromMSecsSinceEpoch(derniere).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"))
                 + QStringLiteral(";49;7,7"));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("valeurs.csv"));
    // Through its button and the program's save dialog, answered in the dialog's place.
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&chemin](const QString &, const QString &) { return chemin; });
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    QTest::mouseClick(historique->findChild<QPushButton *>(QStringLiteral("Exporter_Valeurs_Csv")),
                      Qt::LeftButton);
    QFile fichier(chemin);
    QTRY_VERIFY(fichier.exists() && fichier.size() > 0);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(fichier.readAll()), courbes.Texte_Csv());
}

void Tst_Fenetre_Valeurs::copie_remise_a_zero_et_menus()
{
    // From the reception area's menu, with its key shown.
    std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
    QAction *entree = menu->findChild<QAction *>(QStringLiteral("Valeurs_Texte"));
    QVERIFY(entree);
    QCOMPARE(entree->text(), QStringLiteral("Valeurs du texte…"));
    QCOMPARE(entree->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    entree->trigger();
    QPointer<Frm_Valeurs_Texte> fenetre = m_fenetre->Valeurs().Fenetre_Valeurs();
    QVERIFY(fenetre);
    QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    auto *etat = fenetre->findChild<QLabel *>(QStringLiteral("Etat_Valeurs"));
    QVERIFY(etat && etat->isVisible() && etat->text().startsWith(QStringLiteral("Aucune valeur")));
    fenetre->close();
    QTRY_VERIFY(!fenetre);

    // From the bars' menu.
    QVERIFY(QMetaObject::invokeMethod(Barre(*m_fenetre, 2), "customContextMenuRequested",
                                      Q_ARG(QPoint, QPoint(5, 5))));
    QMenu *menu_barre = nullptr;
    QTRY_VERIFY((menu_barre = m_fenetre->findChild<QMenu *>()) && menu_barre->isVisible());
    entree = menu_barre->findChild<QAction *>(QStringLiteral("Valeurs_Texte"));
    QVERIFY(entree);
    entree->trigger();
    menu_barre->close();
    fenetre = m_fenetre->Valeurs().Fenetre_Valeurs();
    QVERIFY(fenetre);
    QVERIFY(QTest::qWaitForWindowExposed(fenetre));

    QVERIFY(m_robot->Ecrire("gauche droite\r\n10 20\r\n11 21\r\n"));
    auto *table = fenetre->findChild<QTableWidget *>(QStringLiteral("Table_Valeurs"));
    QTRY_COMPARE(table->rowCount(), 2);
    QTRY_COMPARE(Cellule(table, 1, QStringLiteral("Nombre")), QStringLiteral("2"));
    QVERIFY(!fenetre->findChild<QLabel *>(QStringLiteral("Etat_Valeurs"))->isVisible());

    QTest::mouseClick(fenetre->findChild<QPushButton *>(QStringLiteral("Copier")), Qt::LeftButton);
    const QString copie = QGuiApplication::clipboard()->text();
    QCOMPARE(copie, fenetre->Texte_Tableau());
    QVERIFY2(copie.startsWith(QStringLiteral("Série\tDernière valeur\tMinimum\tMaximum\tMoyenne\tNombre\t")),
             qPrintable(copie));
    QVERIFY2(copie.contains(QStringLiteral("\ndroite\t21\t20\t21\t20,5\t2\t")), qPrintable(copie));

    QTest::mouseClick(fenetre->findChild<QPushButton *>(QStringLiteral("Remettre_A_Zero")), Qt::LeftButton);
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(Cellule(table, 0, QStringLiteral("Série")), QStringLiteral("gauche"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Nombre")), QStringLiteral("0"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Dernière valeur")), QStringLiteral("—"));
    QVERIFY(m_robot->Ecrire("3 4\r\n"));
    QTRY_COMPARE(Cellule(table, 0, QStringLiteral("Nombre")), QStringLiteral("1"));
    QCOMPARE(Cellule(table, 0, QStringLiteral("Maximum")), QStringLiteral("3"));

    // Hidden, it does no work; it goes with the receiver.
    QTimer *minuteur = fenetre->findChild<QTimer *>();
    QVERIFY(minuteur && minuteur->isActive());
    fenetre->hide();
    QVERIFY(!minuteur->isActive());
    m_fenetre->close();
    QTRY_VERIFY(!fenetre);
}

// The health window lists no series until the text gives one; then each with its rate
// and, once its lines stop, « figée ».
void Tst_Fenetre_Valeurs::series_dans_la_sante()
{
    QTest::keyClick(m_fenetre.get(), Qt::Key_L, Qt::ControlModifier);
    Frm_Sante_Liaison *sante = m_fenetre->Sante().Fenetre_Sante();
    QVERIFY(sante && QTest::qWaitForWindowExposed(sante));
    auto *series = sante->findChild<QTableWidget *>(QStringLiteral("Table_Series"));
    QVERIFY(series);
    QVERIFY(!series->isVisible());
    QVERIFY(!sante->Texte_Tableaux().contains(QStringLiteral("Série")));

    Envoyer_Melange(5);
    QTRY_VERIFY(series->isVisible());
    QTRY_COMPARE(Cellule(series, 0, QStringLiteral("Dernière valeur")), QString::number(4 * 7 % 50));
    QCOMPARE(Cellule(series, 1, QStringLiteral("Série")), QStringLiteral("batt"));
    QTRY_COMPARE_WITH_TIMEOUT(Cellule(series, 0, QStringLiteral("État")), QStringLiteral("figée"), 30'000);
    QCOMPARE(series->item(0, 4)->foreground().color(), QColor(0xB0, 0x00, 0x00));
    QVERIFY(sante->Texte_Tableaux().contains(QStringLiteral("\nSérie\tDernière valeur\tValeurs/s\t")));
}

// A robot that prints no numbers sees the history window as it always was: no pane, no
// legend of series, no clock of theirs; frames and plain text make none.
void Tst_Fenetre_Valeurs::historique_sans_series()
{
    QTest::keyClick(m_fenetre.get(), Qt::Key_H, Qt::ControlModifier);
    Frm_Historique_Barres *historique = m_fenetre->Fenetre_Historique();
    QVERIFY(historique && QTest::qWaitForWindowExposed(historique));
    const QRectF barres = historique->Graphique().Zone_Trace();
    const QByteArray sans_nombres = QByteArray::fromHex("FF000340") + "\r\nDémarrage du robot v1.2\r\n";
    QVERIFY(m_robot->Ecrire(sans_nombres));
    QTRY_COMPARE(m_fenetre->Sante().Sante().Octets(), qint64(sans_nombres.size()));
    QVERIFY(historique->Valeurs().Series().empty());
    QVERIFY(historique->Graphique().Zone_Valeurs().isEmpty());
    QCOMPARE(historique->Graphique().Zone_Trace(), barres);
    QVERIFY(!historique->findChild<QWidget *>(QStringLiteral("Legende_Valeurs"))->isVisible());
    QVERIFY(!historique->findChild<QTimer *>(QStringLiteral("Minuteur_Legende_Valeurs"))->isActive());

    QVERIFY(m_robot->Ecrire("v=1\n"));
    QTRY_VERIFY(historique->findChild<QWidget *>(QStringLiteral("Legende_Valeurs"))->isVisible());
    QVERIFY(historique->findChild<QTimer *>(QStringLiteral("Minuteur_Legende_Valeurs"))->isActive());
    QVERIFY(historique->Graphique().Zone_Trace().height() < barres.height());
}

// Set from the row's menu, the alert fires once per crossing of the lines the robot prints,
// and each goes to the journal as the bars' alerts do.
void Tst_Fenetre_Valeurs::alerte_sur_une_serie()
{
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
    QCOMPARE(m_fenetre->Demarrer_Journal(chemin), Echec());
    Frm_Valeurs_Texte *valeurs = Ouvrir_Fenetre();
    QVERIFY(valeurs);
    QVERIFY(m_robot->Ecrire(QByteArrayLiteral("batt:7.4V,dist:10\r\n")));
    QTRY_COMPARE(m_fenetre->Valeurs().Valeurs().Series().size(), size_t(2));
    QVERIFY(!valeurs->Menu_Ligne(2));

    QPointer<QMenu> menu = valeurs->Menu_Ligne(1);
    QVERIFY(menu);
    QAction *depasse = menu->findChild<QAction *>(QStringLiteral("Alerte_Depasse"));
    QVERIFY(depasse);
    QVERIFY(!depasse->isChecked());
    depasse->trigger();
    QInputDialog *dialogue = valeurs->findChild<QInputDialog *>(QStringLiteral("Dialogue_Alerte"));
    QVERIFY(dialogue);
    QVERIFY(dialogue->labelText().contains(QStringLiteral("« dist »")));
    dialogue->setDoubleValue(20);
    dialogue->accept();
    QCOMPARE(m_fenetre->Valeurs()
                 .Alertes()
                 .Regles()
                 .Seuil(QStringLiteral("dist"), Alertes_Valeurs::Genre::Depasse)
                 .value_or(-1),
             20.0);
    delete menu;

    QSignalSpy declenchees(&m_fenetre->Valeurs().Alertes(), &Alertes_Series::Declenchee);
    // Above twice (one alert), back below, above again; a frame inside one line.
    QVERIFY(m_robot->Ecrire(QByteArrayLiteral("dist:25\r\ndist:30\r\n")));
    QVERIFY(
        m_robot->Ecrire(QByteArrayLiteral("dist:5\r\ndist:") + QByteArray::fromHex("FF000214") + "21\r\n"));
    QVERIFY(m_robot->Ecrire(QByteArrayLiteral("batt:99\r\n")));
    QTRY_COMPARE(Serie_Nommee(m_fenetre->Valeurs().Valeurs(), QStringLiteral("batt"))->derniere, 99.0);
    QCOMPARE(declenchees.size(), 2);
    m_fenetre->Arreter_Journal();

    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QStringList alertes;
    const QRegularExpression forme(
        QStringLiteral("^# \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\d+ alerte : (.*)$"));
    for (const QString &ligne : QString::fromUtf8(fichier.readAll()).split(u'\n'))
        if (const auto trouve = forme.match(ligne); trouve.hasMatch())
            alertes << trouve.captured(1);
    QCOMPARE(alertes, (QStringList{QStringLiteral("dist = 25 > 20"), QStringLiteral("dist = 21 > 20")}));

    // The history window's list shows those that fired before it opened, then the next.
    m_fenetre->Afficher_Historique();
    Frm_Historique_Barres *historique = m_fenetre->Fenetre_Historique();
    QVERIFY(historique && QTest::qWaitForWindowExposed(historique));
    QListWidget *liste = historique->Alertes_Declenchees();
    QVERIFY(liste);
    QTRY_COMPARE(liste->count(), 2);
    QVERIFY(liste->item(1)->text().endsWith(QStringLiteral(" — alerte : dist = 21 > 20")));
    QVERIFY(m_robot->Ecrire(QByteArrayLiteral("dist:5\r\ndist:40.5\r\n")));
    QTRY_COMPARE(liste->count(), 3);
    QVERIFY(liste->item(2)->text().endsWith(QStringLiteral(" — alerte : dist = 40.5 > 20")));
    QCOMPARE(liste->item(2)->data(Qt::UserRole).toLongLong(),
             m_fenetre->Valeurs().Alertes().Declenchements().back().instant);

    // The menu shows the alert set, and clears it.
    menu = valeurs->Menu_Ligne(1);
    QVERIFY(menu->findChild<QAction *>(QStringLiteral("Alerte_Depasse"))->isChecked());
    menu->findChild<QAction *>(QStringLiteral("Alertes_Effacer"))->trigger();
    QVERIFY(m_fenetre->Valeurs().Alertes().Regles().Vide());
    delete menu;
}

QTEST_MAIN(Tst_Fenetre_Valeurs)
#include "tst_fenetre_valeurs.moc"

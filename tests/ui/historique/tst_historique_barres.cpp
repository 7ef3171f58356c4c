// The bars' history: what it keeps of the frames (changes only, the last frame's time,
// the span it holds), its CSV export read back, and its window: the chart painted in each
// bar's colour, the legend that hides a bar, the values under the pointer, the pause.

#include "Couleurs_Barres.h"
#include "Frm_Historique_Barres.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Tube_Nomme.h"

#include <QtTest>
#include <QtWidgets>

namespace {

constexpr qint64 Minute = 60'000;

// Counts the paint events a widget gets.
class Compteur_Dessins : public QObject
{
public:
    int dessins = 0;
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++dessins;
        return false;
    }
};

} // namespace

class Tst_Historique_Barres : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changements_seulement();
    void valeur_a_un_instant_data();
    void valeur_a_un_instant();
    void duree_conservee();
    void points_bornes();
    void horloge_reculee();
    void export_csv_relu();
    void export_csv_impossible();
    void export_csv_dans_un_tube();
    void export_csv_par_son_dialogue();
    void dessin_d_une_courbe_par_barre();
    void legende_cache_une_barre();
    void valeurs_sous_la_souris();
    void pause_et_duree();
    void redessin_seulement_sur_changement();
    void horloge_arretee_sans_rien_a_defiler();
    void fermee_au_clavier_data();
    void fermee_au_clavier();
    void largeur_tenue_par_une_longue_lecture();
};

void Tst_Historique_Barres::changements_seulement()
{
    Historique_Barres historique;
    QSignalSpy changes(&historique, &Historique_Barres::Valeur_Changee);
    QCOMPARE(historique.Decrire(2), QStringLiteral("Barre 2 : jamais réglée par une trame"));

    historique.Enregistrer(2, 10, 1000);
    historique.Enregistrer(2, 10, 2000); // the same value again
    historique.Enregistrer(2, 30, 3000);
    historique.Enregistrer(8, 1, 3000); // no such bar
    historique.Enregistrer(-1, 1, 3000);

    QCOMPARE(changes.size(), 2);
    QCOMPARE(historique.Serie(2).size(), size_t(2));
    QCOMPARE(historique.Derniere(2)->valeur, 30);
    QCOMPARE(historique.Derniere(2)->instant, 3000);
    historique.Enregistrer(2, 30, 4000);
    QCOMPARE(historique.Derniere(2)->instant, 4000); // the last frame, not the last change
    QCOMPARE(historique.Serie(2).size(), size_t(2));
    QVERIFY(!historique.Derniere(3));
    QVERIFY(!historique.Derniere(8));

    const QString heure = Historique_Barres::Heure(4000);
    QCOMPARE(historique.Decrire(2), QStringLiteral("Barre 2 : 30 — ") + heure);
    QVERIFY(QTime::fromString(heure, QStringLiteral("HH:mm:ss,zzz")).isValid());
    QCOMPARE(heure.right(4), QStringLiteral(",000"));
}

void Tst_Historique_Barres::valeur_a_un_instant_data()
{
    QTest::addColumn<qint64>("instant");
    QTest::addColumn<int>("valeur"); // -1: none yet
    QTest::newRow("before the first frame") << qint64(999) << -1;
    QTest::newRow("at the first frame") << qint64(1000) << 10;
    QTest::newRow("between two changes") << qint64(2500) << 10;
    QTest::newRow("at the second change") << qint64(3000) << 30;
    QTest::newRow("long after") << qint64(90'000) << 30;
}

void Tst_Historique_Barres::valeur_a_un_instant()
{
    QFETCH(qint64, instant);
    QFETCH(int, valeur);
    Historique_Barres historique;
    historique.Enregistrer(4, 10, 1000);
    historique.Enregistrer(4, 30, 3000);
    QCOMPARE(historique.Valeur_A(4, instant).value_or(-1), valeur);
}

// Past the longest span shown, old changes go, but the value a bar held when the span
// begins stays, so that its curve starts at the left edge.
void Tst_Historique_Barres::duree_conservee()
{
    Historique_Barres historique;
    historique.Enregistrer(0, 1, 0);
    historique.Enregistrer(1, 5, 0);
    constexpr int Secondes = int(Historique_Barres::Duree_Conservee / 1000) + 400;
    for (int i = 1; i <= Secondes; ++i)
        historique.Enregistrer(0, i % 256, qint64(i) * 1000); // one change a second
    const qint64 fin = qint64(Secondes) * 1000;
    const auto &serie = historique.Serie(0);
    QVERIFY(serie.size() <= size_t(Historique_Barres::Duree_Conservee / 1000 + 2));
    QVERIFY(serie.front().instant <= fin - Historique_Barres::Duree_Conservee);
    QVERIFY(serie[1].instant > fin - Historique_Barres::Duree_Conservee);
    QCOMPARE(historique.Valeur_A(1, fin), 5); // set once, long ago: still known
    QCOMPARE(historique.Serie(1).size(), size_t(1));
}

// Within the span kept, a bar that changes faster than 10 times a second for an hour
// keeps its latest Points_Par_Barre changes; the other bars are not touched.
void Tst_Historique_Barres::points_bornes()
{
    Historique_Barres historique;
    historique.Enregistrer(1, 5, 0);
    constexpr int Changements = Historique_Barres::Points_Par_Barre + 14'000;
    for (int i = 1; i <= Changements; ++i)
        historique.Enregistrer(0, i % 2, qint64(i) * 50); // 20 changes a second
    const auto &serie = historique.Serie(0);
    QCOMPARE(serie.size(), size_t(Historique_Barres::Points_Par_Barre));
    QCOMPARE(serie.front().instant, qint64(Changements - Historique_Barres::Points_Par_Barre + 1) * 50);
    QCOMPARE(serie.back().instant, qint64(Changements) * 50);
    QCOMPARE(historique.Valeur_A(1, qint64(Changements) * 50), 5);
}

void Tst_Historique_Barres::horloge_reculee()
{
    Historique_Barres historique;
    historique.Enregistrer(0, 1, 10'000);
    historique.Enregistrer(0, 2, 5'000); // the wall clock was set back
    QCOMPARE(historique.Serie(0).size(), size_t(2));
    QVERIFY(historique.Serie(0)[1].instant >= historique.Serie(0)[0].instant);
    QCOMPARE(historique.Valeur_A(0, 10'000), 2);
}

void Tst_Historique_Barres::export_csv_relu()
{
    // A French locale, where a spreadsheet takes ',' as the decimal mark.
    const QLocale ancienne;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    const auto retablir = qScopeGuard([&] { QLocale::setDefault(ancienne); });

    Historique_Barres historique;
    const qint64 t0 = QDateTime(QDate(2026, 12, 24), QTime(14, 33, 5, 123)).toMSecsSinceEpoch();
    historique.Enregistrer(3, 64, t0);
    historique.Enregistrer(0, 255, t0 + 100);
    historique.Enregistrer(3, 64, t0 + 200); // no change: no line
    historique.Enregistrer(3, 0, t0 + 1300);
    Frm_Historique_Barres fenetre(historique);

    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("historique.csv"));
    QCOMPARE(fenetre.Exporter_Csv(chemin), Echec());

    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lignes = QString::fromUtf8(fichier.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lignes.size(), 4);
    QCOMPARE(lignes[0], QStringLiteral("heure;barre;valeur"));
    QCOMPARE(lignes[1], QStringLiteral("2026-12-24 14:33:05,123;3;64"));

    struct Ligne
    {
        qint64 instant;
        int barre;
        int valeur;
    };
    const QList<Ligne> attendues{{t0, 3, 64}, {t0 + 100, 0, 255}, {t0 + 1300, 3, 0}};
    for (int i = 0; i < attendues.size(); ++i) {
        const QStringList champs = lignes[i + 1].split(u';');
        QCOMPARE(champs.size(), 3);
        const QDateTime heure = QDateTime::fromString(champs[0], QStringLiteral("yyyy-MM-dd HH:mm:ss,zzz"));
        QVERIFY2(heure.isValid(), qPrintable(champs[0]));
        QCOMPARE(heure.toMSecsSinceEpoch(), attendues[i].instant);
        QCOMPARE(champs[1].toInt(), attendues[i].barre);
        QCOMPARE(champs[2].toInt(), attendues[i].valeur);
    }
}

void Tst_Historique_Barres::export_csv_impossible()
{
    Historique_Barres historique;
    historique.Enregistrer(1, 2, 1000);
    Frm_Historique_Barres fenetre(historique);
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("pas-de-dossier/historique.csv"));
    const Echec echec = fenetre.Exporter_Csv(chemin);
    QCOMPARE(echec.cause, Cause::Historique_Export_Echoue);
    QVERIFY2(echec.Message().contains(QDir::toNativeSeparators(chemin)), qPrintable(echec.Message()));
    QVERIFY(!QFile::exists(chemin));
}

// A named pipe another program reads gets the CSV and stays a pipe (it is not replaced
// by a file, as a finished export replaces an older file).
void Tst_Historique_Barres::export_csv_dans_un_tube()
{
    Historique_Barres historique;
    historique.Enregistrer(1, 2, 1000);
    Frm_Historique_Barres fenetre(historique);
    Tube_Nomme tube;
    QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());

    QCOMPARE(fenetre.Exporter_Csv(tube.Chemin()), Echec());
    QCOMPARE(tube.Lire(), historique.Texte_Csv().toUtf8());
    QVERIFY(tube.Est_Un_Tube());

    // With nobody reading, it fails at once instead of waiting for a reader.
    tube.Fermer_Lecteur();
    const Echec echec = fenetre.Exporter_Csv(tube.Chemin());
    QCOMPARE(echec.cause, Cause::Historique_Export_Echoue);
}

// The button asks where in the program's save dialog, which returns at once; the file
// picked gets the CSV, and replacing it is asked in a box that returns at once too. The
// window closing while the dialog is up takes the dialog with it.
void Tst_Historique_Barres::export_csv_par_son_dialogue()
{
    Historique_Barres historique;
    historique.Enregistrer(5, 77, 1000);
    auto *fenetre = new Frm_Historique_Barres(historique);
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(fenetre));
    const auto ouvert = [fenetre](const char *nom) -> QWidget * {
        const auto enfants = fenetre->findChildren<QWidget *>(QLatin1String(nom));
        for (QWidget *w : enfants) {
            if (w->isVisible())
                return w;
        }
        return nullptr;
    };
    auto *bouton = fenetre->findChild<QPushButton *>(QStringLiteral("Exporter_Csv"));
    bouton->click();
    QTRY_VERIFY(ouvert("Dialogue_Enregistrement"));
    auto *dialogue = qobject_cast<QFileDialog *>(ouvert("Dialogue_Enregistrement"));
    QVERIFY(dialogue);
    QCOMPARE(dialogue->windowTitle(), QStringLiteral("Exporter en CSV"));
    QCOMPARE(dialogue->acceptMode(), QFileDialog::AcceptSave);
    QCOMPARE(dialogue->nameFilters().value(0), QStringLiteral("Fichiers CSV (*.csv)"));
    QCOMPARE(dialogue->labelText(QFileDialog::Accept), QStringLiteral("Enregistrer"));

    // A name typed without a suffix gets ".csv".
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString chemin = dossier.filePath(QStringLiteral("export.csv"));
    dialogue->selectFile(dossier.filePath(QStringLiteral("export")));
    QVERIFY(QMetaObject::invokeMethod(dialogue, "accept"));
    QTRY_VERIFY(QFile::exists(chemin));
    const auto contenu = [&chemin] {
        QFile fichier(chemin);
        return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
    };
    QCOMPARE(contenu(), historique.Texte_Csv().toUtf8());

    // Exported again over it: asked first, without a loop of its own.
    historique.Enregistrer(5, 78, 2000);
    bouton->click();
    QTRY_VERIFY(ouvert("Dialogue_Enregistrement"));
    dialogue = qobject_cast<QFileDialog *>(ouvert("Dialogue_Enregistrement"));
    dialogue->selectFile(chemin);
    QVERIFY(QMetaObject::invokeMethod(dialogue, "accept"));
    QMessageBox *question = nullptr;
    QTRY_VERIFY((question = fenetre->findChild<QMessageBox *>(QStringLiteral("Question_Remplacer")))
                && question->isVisible());
    question->button(QMessageBox::Yes)->click();
    QTRY_COMPARE(contenu(), historique.Texte_Csv().toUtf8());

    bouton->click();
    QTRY_VERIFY(ouvert("Dialogue_Enregistrement"));
    const QPointer<QWidget> reste(ouvert("Dialogue_Enregistrement"));
    delete fenetre;
    QVERIFY(!reste);
}

namespace {

// Bars 0 to 6 each at its own level, set 40 s ago, the chart paused on now.
struct Fenetre_Remplie
{
    Fenetre_Remplie()
    {
        const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
        for (int barre = 0; barre < Graphique_Barres::Barres_Tracees; ++barre)
            historique.Enregistrer(barre, Valeur(barre), maintenant - 40'000);
        fenetre.resize(700, 420);
        fenetre.show();
        fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->click();
    }
    static int Valeur(int barre) { return 20 + 35 * barre; }
    QRgb Pixel(int barre)
    {
        Graphique_Barres &graphique = fenetre.Graphique();
        const QPointF point = graphique.Point_Pour(graphique.Fin() - 10'000, Valeur(barre));
        return graphique.grab().toImage().pixel(point.toPoint());
    }
    Historique_Barres historique;
    Frm_Historique_Barres fenetre{historique};
};

} // namespace

void Tst_Historique_Barres::dessin_d_une_courbe_par_barre()
{
    Fenetre_Remplie f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.fenetre));
    QCOMPARE(f.fenetre.windowTitle(), QStringLiteral("Historique des barres"));
    for (int barre = 0; barre < Graphique_Barres::Barres_Tracees; ++barre)
        QCOMPARE(QColor(f.Pixel(barre)), Couleurs_Barres::Couleur(barre));

    const QString capture = QCoreApplication::applicationDirPath() + "/captures/historique.png";
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(f.fenetre.grab().save(capture));
}

void Tst_Historique_Barres::legende_cache_une_barre()
{
    Fenetre_Remplie f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.fenetre));
    auto *entree = f.fenetre.findChild<QCheckBox *>(QStringLiteral("Legende_3"));
    QVERIFY(entree);
    QCOMPARE(entree->palette().color(QPalette::WindowText), Couleurs_Barres::Couleur(3));
    entree->click();
    QVERIFY(!f.fenetre.Graphique().Barre_Montree(3));
    QVERIFY(QColor(f.Pixel(3)) != Couleurs_Barres::Couleur(3));
    QCOMPARE(QColor(f.Pixel(2)), Couleurs_Barres::Couleur(2));
    entree->click();
    QCOMPARE(QColor(f.Pixel(3)), Couleurs_Barres::Couleur(3));
}

void Tst_Historique_Barres::valeurs_sous_la_souris()
{
    Fenetre_Remplie f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.fenetre));
    Graphique_Barres &graphique = f.fenetre.Graphique();
    f.fenetre.findChild<QCheckBox *>(QStringLiteral("Legende_5"))->click();

    const QPointF point = graphique.Point_Pour(graphique.Fin() - 10'000, 0);
    QMouseEvent mouvement(QEvent::MouseMove, QPointF(point.x(), graphique.height() / 2.0),
                          graphique.mapToGlobal(QPointF(point.x(), graphique.height() / 2.0)), Qt::NoButton,
                          Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&graphique, &mouvement);
    const QString texte = f.fenetre.findChild<QLabel *>(QStringLiteral("Valeur_Souris"))->text();
    QVERIFY2(texte.contains(QStringLiteral("Barre 0 : 20 · Barre 1 : 55")), qPrintable(texte));
    QVERIFY2(texte.contains(QStringLiteral("Barre 6 : 230")), qPrintable(texte));
    QVERIFY2(!texte.contains(QStringLiteral("Barre 5")), qPrintable(texte)); // hidden

    // Before the first frame there is nothing to read.
    const QPointF avant = graphique.Point_Pour(graphique.Fin() - 50'000, 0);
    QVERIFY(graphique.Decrire_Abscisse(avant.x()).endsWith(QStringLiteral("aucune valeur")));
    QCOMPARE(graphique.Decrire_Abscisse(graphique.Zone_Trace().left() - 5), QString());
}

void Tst_Historique_Barres::pause_et_duree()
{
    Historique_Barres historique;
    Frm_Historique_Barres fenetre(historique);
    fenetre.show();
    Graphique_Barres &graphique = fenetre.Graphique();
    auto *pause = fenetre.findChild<QPushButton *>(QStringLiteral("Pause"));
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    QVERIFY(!graphique.Est_Fige());

    pause->click();
    QCOMPARE(pause->text(), QStringLiteral("Reprendre"));
    const qint64 fin = graphique.Fin();
    historique.Enregistrer(1, 9, QDateTime::currentMSecsSinceEpoch() + 5);
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > fin + 20);
    QCOMPARE(graphique.Fin(), fin);                  // the span stays put
    QCOMPARE(historique.Serie(1).size(), size_t(1)); // while the history fills

    pause->click();
    QCOMPARE(pause->text(), QStringLiteral("Pause"));
    QVERIFY(graphique.Fin() > fin);

    auto *duree = fenetre.findChild<QComboBox *>(QStringLiteral("Duree"));
    QCOMPARE(duree->count(), 5);
    QCOMPARE(graphique.Duree(), Minute);
    duree->setCurrentIndex(1);
    QCOMPARE(graphique.Duree(), 5 * Minute);
    duree->setCurrentIndex(2);
    QCOMPARE(graphique.Duree(), 15 * Minute);
    duree->setCurrentIndex(3);
    QCOMPARE(graphique.Duree(), 30 * Minute);
    duree->setCurrentIndex(4);
    QCOMPARE(graphique.Duree(), 60 * Minute);
    QCOMPARE(Historique_Barres::Duree_Conservee, 60 * Minute); // the longest span shown is kept
}

// A change outside the span shown, or any change while the window is hidden, paints nothing.
// A change is painted at the chart's next clock step, not at once, so counting paints right
// after it proves little: what shows that nothing will be painted is the clock not running.
void Tst_Historique_Barres::redessin_seulement_sur_changement()
{
    Historique_Barres historique;
    Frm_Historique_Barres fenetre(historique);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    Graphique_Barres &graphique = fenetre.Graphique();
    Compteur_Dessins compteur;
    graphique.installEventFilter(&compteur);
    QCoreApplication::processEvents();
    compteur.dessins = 0;

    // Running, with a change from before the span: nothing of it is on screen.
    QVERIFY(!graphique.Est_Fige());
    QVERIFY(!graphique.En_Defilement());
    historique.Enregistrer(2, 6, QDateTime::currentMSecsSinceEpoch() - 2 * Minute);
    QVERIFY(!graphique.En_Defilement());
    QCoreApplication::processEvents();
    QCOMPARE(compteur.dessins, 0);

    fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->click(); // no scrolling
    QCoreApplication::processEvents();
    compteur.dessins = 0;
    const qint64 fin = graphique.Fin();
    QTRY_VERIFY(QDateTime::currentMSecsSinceEpoch() > fin + 5);
    historique.Enregistrer(2, 7, QDateTime::currentMSecsSinceEpoch()); // after the paused span
    QVERIFY(!graphique.En_Defilement());
    QCoreApplication::processEvents();
    QCOMPARE(compteur.dessins, 0);

    fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->click(); // running again
    QCoreApplication::processEvents();
    compteur.dessins = 0;
    historique.Enregistrer(2, 8, QDateTime::currentMSecsSinceEpoch());
    QVERIFY(graphique.En_Defilement());
    QTRY_VERIFY(compteur.dessins > 0);

    fenetre.hide();
    QCoreApplication::processEvents();
    compteur.dessins = 0;
    QVERIFY(!graphique.En_Defilement());
    historique.Enregistrer(2, 9, QDateTime::currentMSecsSinceEpoch());
    QVERIFY(!graphique.En_Defilement());
    QCoreApplication::processEvents();
    QCOMPARE(compteur.dessins, 0);
}

// Shown with nothing to move, the chart runs no clock at all: an idle window costs nothing.
void Tst_Historique_Barres::horloge_arretee_sans_rien_a_defiler()
{
    Historique_Barres historique;
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    historique.Enregistrer(1, 50, maintenant - 2 * Minute); // long before the span: a level line
    Frm_Historique_Barres fenetre(historique);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    Graphique_Barres &graphique = fenetre.Graphique();
    QVERIFY(!graphique.En_Defilement());

    historique.Enregistrer(1, 60, QDateTime::currentMSecsSinceEpoch()); // a change to scroll
    QVERIFY(graphique.En_Defilement());
    fenetre.findChild<QComboBox *>(QStringLiteral("Duree"))->setCurrentIndex(2);
    QVERIFY(graphique.En_Defilement());
    fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->click();
    QVERIFY(!graphique.En_Defilement());
    fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->click();
    QVERIFY(graphique.En_Defilement());
    fenetre.findChild<QCheckBox *>(QStringLiteral("Legende_1"))->click(); // the moving bar hidden
    QTRY_VERIFY(!graphique.En_Defilement()); // once the change it had to show is painted
    fenetre.hide();
    fenetre.findChild<QCheckBox *>(QStringLiteral("Legende_1"))->click();
    QVERIFY(!graphique.En_Defilement());
}

void Tst_Historique_Barres::fermee_au_clavier_data()
{
    QTest::addColumn<QKeySequence>("touche");

    QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    QTest::newRow("Ctrl+H, which opened it") << QKeySequence(Qt::CTRL | Qt::Key_H);
}

void Tst_Historique_Barres::fermee_au_clavier()
{
    QFETCH(QKeySequence, touche);

    Historique_Barres historique;
    auto *fenetre = new Frm_Historique_Barres(historique); // deletes itself on close
    QPointer<Frm_Historique_Barres> garde(fenetre);
    fenetre->show();
    QVERIFY(QTest::qWaitForWindowActive(fenetre) || QTest::qWaitForWindowExposed(fenetre));
    QTest::keySequence(fenetre, touche);
    QTRY_VERIFY(!garde || !garde->isVisible());
    delete garde;
}

// The reading under the mouse may be long (seven bars and a time): it is cut, the window
// keeps its width.
void Tst_Historique_Barres::largeur_tenue_par_une_longue_lecture()
{
    Historique_Barres historique;
    Frm_Historique_Barres fenetre(historique);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    const int largeur = fenetre.width();
    auto *graphique = fenetre.findChild<Graphique_Barres *>(QStringLiteral("Graphique"));
    QVERIFY(graphique);
    Q_EMIT graphique->Survol(QStringLiteral("Barre 0 : 255, ").repeated(40));
    QCoreApplication::processEvents();
    QCOMPARE(fenetre.width(), largeur);
}

QTEST_MAIN(Tst_Historique_Barres)
#include "tst_historique_barres.moc"

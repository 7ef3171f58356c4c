// The history chart's analysis: the span's maths (zoom about a point, pan), the wheel
// and a drag on the real chart keeping the instant under the pointer, "Tout voir", the
// cursors reading the recorded values and their differences, and the double-click that
// picks the change behind a curve.

#include "Fenetre_Temps.h"
#include "Frm_Historique_Barres.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"

#include <QtTest>
#include <QtWidgets>

namespace {

// In milliseconds, like the chart's instants and durations.
constexpr qint64 Minute = 60'000;

// Delivers the event straight to the widget, before returning, without moving the real pointer.
// "bouton" is the button that changed and "boutons" those held afterwards: a release passes the
// left button and then none, a move during a drag passes none and then the left button.
void Souris(QWidget &cible, QEvent::Type type, QPointF point, Qt::MouseButton bouton,
            Qt::MouseButtons boutons, Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    QMouseEvent evenement(type, point, cible.mapToGlobal(point), bouton, boutons, touches);
    QApplication::sendEvent(&cible, &evenement);
}

void Clic(QWidget &cible, QPointF point, Qt::KeyboardModifiers touches = Qt::NoModifier)
{
    Souris(cible, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton, touches);
    Souris(cible, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton, touches);
}

// One notch of a usual wheel is 120 units, so crans = 2 sends 240; a positive count zooms in.
void Molette(QWidget &cible, QPointF point, int crans)
{
    QWheelEvent evenement(point, cible.mapToGlobal(point), QPoint(), QPoint(0, 120 * crans), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&cible, &evenement);
}

// The window shown at a known size, its chart paused so that nothing moves under a test.
struct Fenetre_Figee
{
    // The order of these members matters: the window is built on the history and the chart is
    // reached through the window. Destruction runs the other way, so the window goes before the
    // history it uses.
    Historique_Barres historique;
    Frm_Historique_Barres fenetre{historique};
    Graphique_Barres &graphique = fenetre.Graphique();

    // Returns a bool for the caller to check, since QVERIFY leaves the function with a plain
    // return and cannot be used in one that has a result.
    bool Montrer()
    {
        fenetre.resize(800, 500);
        fenetre.show();
        if (!QTest::qWaitForWindowExposed(&fenetre))
            return false;
        // Paused only once the window is exposed, at its final size.
        graphique.Figer(true);
        return true;
    }
};

} // namespace

class Tst_Analyse_Graphique : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fenetre_zoomee_data();
    void fenetre_zoomee();
    void fenetre_deplacee();
    void molette_garde_l_instant_sous_la_souris();
    void glisser_garde_l_instant_sous_la_souris();
    void clavier();
    void tout_voir();
    void curseurs_lisent_les_points();
    void curseurs_lus_en_entier();
    void double_clic_choisit_le_changement();
};

void Tst_Analyse_Graphique::fenetre_zoomee_data()
{
    QTest::addColumn<qreal>("fraction");
    QTest::addColumn<qreal>("facteur");
    QTest::addColumn<qint64>("duree"); // expected
    QTest::newRow("narrowed about the middle") << 0.5 << 0.5 << 30'000LL;
    // 60 000 × 0.8; at fraction 0 the left edge is the point that stays.
    QTest::newRow("narrowed about the left edge") << 0.0 << 0.8 << 48'000LL;
    QTest::newRow("widened about the right edge") << 1.0 << 2.0 << 120'000LL;
    QTest::newRow("widened about a third") << 0.3 << 1.25 << 75'000LL;
    // The factor alone would give 60 ms, so the lower bound takes over.
    QTest::newRow("never narrower than a second") << 0.7 << 0.001 << Fenetre_Temps::Duree_Minimale;
    // The factor alone would give 60 000 000 ms, so the upper bound takes over.
    QTest::newRow("never wider than an hour") << 0.2 << 1000.0 << Fenetre_Temps::Duree_Maximale;
}

void Tst_Analyse_Graphique::fenetre_zoomee()
{
    QFETCH(qreal, fraction);
    QFETCH(qreal, facteur);
    QFETCH(qint64, duree);
    const Fenetre_Temps avant{10 * Minute, Minute};
    const Fenetre_Temps apres = avant.Zoomee(fraction, facteur);
    QCOMPARE(apres.duree, duree);
    // The instant at the fixed fraction may move by 1 ms, as instants are whole milliseconds. The
    // two bounded rows go through this too: a zoom cut short must still hold its point, so the
    // bounds have to be applied before the span is placed.
    QVERIFY(qAbs(apres.Instant_A(fraction) - avant.Instant_A(fraction)) <= 1);
    // The way back, from an instant to a fraction, must agree with the way out.
    QVERIFY(qAbs(apres.Fraction_De(avant.Instant_A(fraction)) - fraction) < 1e-4);
}

void Tst_Analyse_Graphique::fenetre_deplacee()
{
    const Fenetre_Temps avant{10 * Minute, Minute};
    // A pan to the right, one to the left, and none. From 0.2 to 0.7 the span moves half its
    // length, so a minute's span starts 30 s earlier: the instant 12 s after the old start is then
    // 42 s after the new one.
    for (const auto &[de, a] : {std::pair{0.2, 0.7}, std::pair{0.9, 0.1}, std::pair{0.5, 0.5}}) {
        const Fenetre_Temps apres = avant.Deplacee(de, a);
        QCOMPARE(apres.duree, avant.duree);
        QVERIFY(qAbs(apres.Instant_A(a) - avant.Instant_A(de)) <= 1);
    }
}

void Tst_Analyse_Graphique::molette_garde_l_instant_sous_la_souris()
{
    // Montrer() is not used here because it pauses the chart, and this test has to begin with the
    // chart running.
    Fenetre_Figee f;
    f.fenetre.resize(800, 500);
    f.fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.fenetre));
    QVERIFY(!f.graphique.Est_Fige());
    auto *pause = f.fenetre.findChild<QPushButton *>(QStringLiteral("Pause"));
    const QRectF zone = f.graphique.Zone_Trace();
    // Away from the middle on purpose: a zoom that ignored the pointer and worked about the centre
    // would pass at 0.5 but not at 0.3.
    const QPointF point(zone.left() + zone.width() * 0.3, zone.center().y());

    // The chart running: the wheel stops it where it is, then zooms.
    const qint64 sous = f.graphique.Instant_Sous(point.x());
    Molette(f.graphique, point, 1);
    // Zooming by wheel also pauses, and the button's text has to follow though nobody clicked it.
    QVERIFY(f.graphique.Est_Fige());
    QCOMPARE(pause->text(), QStringLiteral("Reprendre"));
    QVERIFY(f.graphique.Duree() < Minute);
    // The clock moved between the two readings by at most what the test took.
    QVERIFY(qAbs(f.graphique.Instant_Sous(point.x()) - sous) < 2000);

    // Several notches in one event, in both directions, from a chart now paused.
    for (const int crans : {2, -1, -4, 3}) {
        const qint64 avant = f.graphique.Instant_Sous(point.x());
        const qint64 duree = f.graphique.Duree();
        Molette(f.graphique, point, crans);
        QVERIFY(crans > 0 ? f.graphique.Duree() < duree : f.graphique.Duree() > duree);
        // Measured against the reading just before this step, so the 2 ms allow for the rounding
        // of one zoom only.
        QVERIFY2(qAbs(f.graphique.Instant_Sous(point.x()) - avant) <= 2,
                 qPrintable(QStringLiteral("%1 crans").arg(crans)));
    }
}

void Tst_Analyse_Graphique::glisser_garde_l_instant_sous_la_souris()
{
    Fenetre_Figee f;
    QVERIFY(f.Montrer());
    const QRectF zone = f.graphique.Zone_Trace();
    const qreal y = zone.center().y();
    const QPointF depart(zone.left() + 100, y);
    // The instant taken hold of at the press; every later position is compared with it.
    const qint64 saisi = f.graphique.Instant_Sous(depart.x());
    const qint64 fin = f.graphique.Fin();
    Souris(f.graphique, QEvent::MouseButtonPress, depart, Qt::LeftButton, Qt::LeftButton);
    Souris(f.graphique, QEvent::MouseMove, depart + QPointF(2, 1), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.graphique.Fin(), fin); // a hand that trembles is not a drag
    // Far right, further, then back beyond the starting point. As each position is checked against
    // the instant first seized, errors may not add up from one move to the next.
    for (const qreal x : {zone.left() + 250, zone.left() + 400, zone.left() + 30}) {
        Souris(f.graphique, QEvent::MouseMove, QPointF(x, y), Qt::NoButton, Qt::LeftButton);
        QVERIFY(qAbs(f.graphique.Instant_Sous(x) - saisi) <= 2);
    }
    // Released where the last move ended: the release itself must not shift the span.
    Souris(f.graphique, QEvent::MouseButtonRelease, QPointF(zone.left() + 30, y), Qt::LeftButton,
           Qt::NoButton);
    QVERIFY(qAbs(f.graphique.Instant_Sous(zone.left() + 30) - saisi) <= 2);
    // From left + 100 to left + 30 is a net move of 70 pixels to the left.
    QVERIFY(f.graphique.Fin() > fin); // dragged to the left: later times come in
    QVERIFY(!f.graphique.Curseur(0)); // a drag places no cursor
}

// + and − zoom about the middle, the arrows move the span by a tenth of it (Left shows
// earlier times).
void Tst_Analyse_Graphique::clavier()
{
    Fenetre_Figee f;
    QVERIFY(f.Montrer());
    const Fenetre_Temps avant = f.graphique.Fenetre();
    QTest::keyClick(&f.graphique, Qt::Key_Plus);
    // One press of + multiplies the span by 0.8: 60 000 gives 48 000.
    QCOMPARE(f.graphique.Duree(), 48'000);
    QVERIFY(qAbs(f.graphique.Fenetre().Instant_A(0.5) - avant.Instant_A(0.5)) <= 2);
    QTest::keyClick(&f.graphique, Qt::Key_Minus);
    // The exact inverse, 48 000 / 0.8, so + then − leaves no drift in the length.
    QCOMPARE(f.graphique.Duree(), Minute);
    const qint64 fin = f.graphique.Fin();
    QTest::keyClick(&f.graphique, Qt::Key_Left);
    QVERIFY(qAbs(f.graphique.Fin() - (fin - Minute / 10)) <= 2);
    QTest::keyClick(&f.graphique, Qt::Key_Right);
    QTest::keyClick(&f.graphique, Qt::Key_Right);
    // One step left and two right make one step right of the start: -6 s + 12 s = +6 s.
    QVERIFY(qAbs(f.graphique.Fin() - (fin + Minute / 10)) <= 2);
    f.fenetre.setAttribute(Qt::WA_DeleteOnClose, false); // it lives on the stack here
    QTest::keyClick(&f.graphique, Qt::Key_Escape);       // not the chart's: the window closes
    QTRY_VERIFY(!f.fenetre.isVisible());
}

void Tst_Analyse_Graphique::tout_voir()
{
    Fenetre_Figee f;
    QVERIFY(f.Montrer());
    auto *duree = f.fenetre.findChild<QComboBox *>(QStringLiteral("Duree"));
    // 15 minutes rather than the minute shown at first, so that the end of the test can tell a
    // return to the chosen duration from a return to the default. The entry is found by its data,
    // whatever its text or position.
    duree->setCurrentIndex(duree->findData(QVariant::fromValue<qint64>(15 * Minute)));
    Molette(f.graphique, f.graphique.Zone_Trace().center(), 5);
    QVERIFY(f.graphique.Duree() < 15 * Minute);
    f.fenetre.findChild<QPushButton *>(QStringLiteral("Tout_Voir"))->click();
    // The button undoes both effects of the wheel, the pause and the zoom.
    QVERIFY(!f.graphique.Est_Fige());
    QCOMPARE(f.graphique.Duree(), 15 * Minute);
    QCOMPARE(f.fenetre.findChild<QPushButton *>(QStringLiteral("Pause"))->text(), QStringLiteral("Pause"));
    // The end of the span follows the present again; 2 s cover the time the test takes.
    QVERIFY(qAbs(f.graphique.Fin() - QDateTime::currentMSecsSinceEpoch()) < 2000);
}

// A click reads every bar shown at its instant, as recorded; Maj+clic a second cursor,
// and the reading adds the time and each bar's value between them.
void Tst_Analyse_Graphique::curseurs_lisent_les_points()
{
    Fenetre_Figee f;
    QVERIFY(f.Montrer());
    const qint64 fin = f.graphique.Fin();
    f.historique.Enregistrer(1, 40, fin - 50'000);
    f.historique.Enregistrer(3, 200, fin - 45'000);
    f.historique.Enregistrer(1, 60, fin - 30'000);
    f.historique.Enregistrer(3, 150, fin - 20'000);
    f.historique.Enregistrer(5, 7, fin - 15'000);
    f.graphique.Montrer_Barre(5, false); // hidden: not read
    auto *lecture = f.fenetre.findChild<QLabel *>(QStringLiteral("Lecture_Curseurs"));
    const qreal y = f.graphique.Zone_Trace().center().y();

    Clic(f.graphique, QPointF(f.graphique.Abscisse(fin - 40'000), y));
    const qint64 premier = f.graphique.Curseur(0).value_or(0);
    QVERIFY(qAbs(premier - (fin - 40'000)) < 1000);
    // Read with plain blanks: each value's own are no-break ones.
    const auto lu = [lecture] { return QString(lecture->text()).replace(QChar::Nbsp, u' '); };
    QCOMPARE(lu(), QStringLiteral("Curseur : ") + Historique_Barres::Heure(premier)
                       + QStringLiteral(" — Barre 1 : 40 · Barre 3 : 200"));

    Clic(f.graphique, QPointF(f.graphique.Abscisse(fin - 10'000), y), Qt::ShiftModifier);
    const qint64 second = f.graphique.Curseur(1).value_or(0);
    QVERIFY(qAbs(second - (fin - 10'000)) < 1000);
    QCOMPARE(f.graphique.Curseur(0), premier); // the first stays
    const QString ecart = QString::number((second - premier) / 1000.0, 'f', 3).replace(u'.', u',');
    QCOMPARE(lu(), QStringLiteral(
                       "Curseur : %1 — Barre 1 : 40 · Barre 3 : 200\nSecond curseur : %2 — Barre 1 : 60 · "
                       "Barre 3 : 150 · Barre 5 : 7\nΔt = +%3 s · Δ barre 1 = +20 · Δ barre 3 = −50")
                       .arg(Historique_Barres::Heure(premier), Historique_Barres::Heure(second), ecart)
                       .replace(QStringLiteral(" · Barre 5 : 7"), QString()));

    // The second cursor before the first: the differences change sign.
    Clic(f.graphique, QPointF(f.graphique.Abscisse(fin - 55'000), y), Qt::ShiftModifier);
    QVERIFY(lu().contains(QStringLiteral("Δt = −")));
    QVERIFY(!lu().contains(QStringLiteral("Δ barre 1"))); // bar 1 had no value yet
    QVERIFY(!lu().contains(QStringLiteral("Δ barre 3")));
}

// Two cursors reading every bar, in the window at the size it opens at: the reading is
// shown whole, wrapped, and the window keeps its width.
void Tst_Analyse_Graphique::curseurs_lus_en_entier()
{
    Historique_Barres historique;
    Frm_Historique_Barres fenetre(historique);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    const int largeur = fenetre.width();
    Graphique_Barres &graphique = fenetre.Graphique();
    graphique.Figer(true);
    const qint64 fin = graphique.Fin();
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre)
        historique.Enregistrer(barre, 100 + barre, fin - 50'000);
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre)
        historique.Enregistrer(barre, 255 - barre, fin - 20'000);
    graphique.Placer_Curseur(0, fin - 40'000);
    graphique.Placer_Curseur(1, fin - 10'000);

    auto *lecture = fenetre.findChild<QLabel *>(QStringLiteral("Lecture_Curseurs"));
    const QString texte = lecture->text();
    QCOMPARE(texte, graphique.Decrire_Curseurs());
    QCOMPARE(texte.count(u'\n'), 2);
    QVERIFY(texte.contains(QStringLiteral("Δ barre 6 = +143").replace(u' ', QChar::Nbsp)));
    const auto montre_entier = [lecture, &texte] {
        const QRect place = lecture->contentsRect();
        const int drapeaux = int(lecture->alignment()) | (lecture->wordWrap() ? Qt::TextWordWrap : 0);
        return place.contains(lecture->fontMetrics().boundingRect(place, drapeaux, texte));
    };
    QTRY_VERIFY(montre_entier());
    QCOMPARE(fenetre.width(), largeur);
}

void Tst_Analyse_Graphique::double_clic_choisit_le_changement()
{
    Fenetre_Figee f;
    QVERIFY(f.Montrer());
    const qint64 fin = f.graphique.Fin();
    f.historique.Enregistrer(2, 30, fin - 40'000);
    // The frame number goes to the bar's latest change, so each link has to come right after its
    // own record: 1234 belongs to the value 30 and 5678 to 90.
    f.historique.Lier_Trame(2, 1234);
    f.historique.Enregistrer(2, 90, fin - 20'000);
    f.historique.Lier_Trame(2, 5678);
    f.historique.Enregistrer(4, 200, fin - 50'000);
    QSignalSpy choisis(&f.fenetre, &Frm_Historique_Barres::Trame_Demandee);

    // Aims at the place where a value would be drawn at an instant, then moves off it by dy
    // pixels, to test how near to a curve is near enough.
    const auto double_clic = [&](qint64 instant, int valeur, qreal dy) {
        const QPointF point = f.graphique.Point_Pour(instant, valeur) + QPointF(0, dy);
        Souris(f.graphique, QEvent::MouseButtonDblClick, point, Qt::LeftButton, Qt::LeftButton);
    };
    // Three pixels off bar 2's level of 30, halfway along it. What is chosen is the change that
    // began the level, at fin - 40 000, not the instant clicked.
    double_clic(fin - 30'000, 30, 3);
    QCOMPARE(choisis.size(), 1);
    QCOMPARE(choisis[0][0].toInt(), 2);
    const auto point = choisis[0][1].value<Historique_Barres::Point>();
    QCOMPARE(point.valeur, 30);
    QCOMPARE(point.trame, qint64(1234));
    QCOMPARE(point.instant, fin - 40'000);

    double_clic(fin - 10'000, 90, -2);
    QCOMPARE(choisis.size(), 2);
    QCOMPARE(choisis[1][1].value<Historique_Barres::Point>().trame, qint64(5678));
    // Bar 4's change was linked to no frame and is chosen all the same.
    double_clic(fin - 10'000, 200, 0);
    QCOMPARE(choisis.size(), 3);
    QCOMPARE(choisis[2][0].toInt(), 4);
    // 150 lies between bar 2 at 90 and bar 4 at 200, so nothing is picked and the count stays at
    // 3.
    double_clic(fin - 10'000, 150, 0); // far from every curve
    QCOMPARE(choisis.size(), 3);
    double_clic(fin - 45'000, 30, 0); // before bar 2 had a value: only bar 4's, far from it
    QCOMPARE(choisis.size(), 3);
}

// The widgets need a QApplication, which this macro creates before it runs the slots.
QTEST_MAIN(Tst_Analyse_Graphique)
#include "tst_analyse_graphique.moc"

// The history window's store of the series read in the text lines: the bounds of an
// hour and of 36,000 values a series, the value in effect at an instant, the value axis
// over a span, and the export, one column a series; then the chart's pane.

#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Historique_Valeurs.h"

#include <QtTest>
#include <QtWidgets>

class Tst_Historique_Valeurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void bornes_de_la_memoire();
    void valeur_et_echelle();
    void csv();
    void panneau_du_graphique();
};

// The oldest go first, past 36,000 values or an hour; the value in effect when the kept
// hour begins stays.
void Tst_Historique_Valeurs::bornes_de_la_memoire()
{
    Historique_Valeurs valeurs;
    for (int i = 0; i < Historique_Valeurs::Points_Par_Serie + 500; ++i)
        valeurs.Ajouter(0, QStringLiteral("d"), i, {}, 1000 + i);
    QCOMPARE(valeurs.Series().front().points.size(), size_t(Historique_Valeurs::Points_Par_Serie));
    QCOMPARE(valeurs.Series().front().points.front().valeur, 500.0);

    Historique_Valeurs lentes;
    for (int minute = 0; minute <= 90; ++minute)
        lentes.Ajouter(0, QStringLiteral("d"), minute, {}, qint64(minute) * 60'000);
    const auto &points = lentes.Series().front().points;
    QCOMPARE(points.front().valeur, 29.0); // in effect when the hour before minute 90 begins
    QCOMPARE(points.size(), size_t(62));

    // A series that skips a place, or one past 64, is ignored; a line dated before the last
    // value of its series is put after it.
    Historique_Valeurs trous;
    trous.Ajouter(1, QStringLiteral("b"), 1, {}, 10);
    QVERIFY(trous.Series().empty());
    for (int s = 0; s < 70; ++s)
        trous.Ajouter(s, QStringLiteral("s%1").arg(s), s, {}, 10);
    QCOMPARE(trous.Series().size(), size_t(Historique_Valeurs::Series_Maximum));
    trous.Ajouter(0, QStringLiteral("s0"), 5, {}, 5);
    QCOMPARE(trous.Series().front().points.back().instant, qint64(10));
}

void Tst_Historique_Valeurs::valeur_et_echelle()
{
    Historique_Valeurs valeurs;
    valeurs.Ajouter(0, QStringLiteral("a"), 10, {}, 1000);
    valeurs.Ajouter(0, QStringLiteral("a"), -4, {}, 2000);
    valeurs.Ajouter(1, QStringLiteral("b"), 100, {}, 2500);
    valeurs.Ajouter(0, QStringLiteral("a"), 7, {}, 3000);
    QCOMPARE(valeurs.Valeur_A(0, 999), std::nullopt);
    QCOMPARE(valeurs.Valeur_A(0, 2999), std::optional<double>(-4));
    const auto tout = [](int) { return true; };
    const auto sans_b = [](int s) { return s != 1; };
    // From the value in effect at the span's start.
    QCOMPARE(valeurs.Bornes(1500, 3500, sans_b), (std::optional<std::pair<double, double>>({-4, 10})));
    QCOMPARE(valeurs.Bornes(2100, 3500, sans_b), (std::optional<std::pair<double, double>>({-4, 7})));
    QCOMPARE(valeurs.Bornes(2100, 3500, tout), (std::optional<std::pair<double, double>>({-4, 100})));
    QCOMPARE(valeurs.Bornes(0, 500, tout), (std::optional<std::pair<double, double>>()));
}

// One line an instant, each value in its series' column; a name with the separator in it
// stays one column.
void Tst_Historique_Valeurs::csv()
{
    Historique_Valeurs valeurs;
    const qint64 t = QDateTime(QDate(2026, 12, 24), QTime(14, 33, 5, 123)).toMSecsSinceEpoch();
    valeurs.Ajouter(0, QStringLiteral("dist"), 42, QStringLiteral("cm"), t);
    valeurs.Ajouter(1, QStringLiteral("batt"), 7.4, QStringLiteral("V"), t);
    valeurs.Ajouter(1, QStringLiteral("batt"), 7.25, QStringLiteral("V"), t + 7);
    valeurs.Nommer(2, QStringLiteral("x;\"y\""));
    QCOMPARE(valeurs.Texte_Csv(), QStringLiteral("heure;dist (cm);batt (V);\"x;\"\"y\"\"\"\n"
                                                 "2026-12-24 14:33:05,123;42;7,4;\n"
                                                 "2026-12-24 14:33:05,130;;7,25;\n"));
}

// No series: the bars have the whole chart, as always. With one, the bars give up room to
// a pane below them, scaled to the series; the readout reads it; hidden, it is not read.
void Tst_Historique_Valeurs::panneau_du_graphique()
{
    Historique_Barres barres;
    Historique_Valeurs valeurs;
    Graphique_Barres graphique(barres);
    graphique.resize(640, 300);
    const QRectF entiere = graphique.Zone_Trace();
    graphique.Definir_Valeurs(&valeurs);
    QCOMPARE(graphique.Zone_Trace(), entiere);
    QVERIFY(graphique.Zone_Valeurs().isEmpty());

    graphique.Figer(true);
    valeurs.Ajouter(0, QStringLiteral("dist"), 20, QStringLiteral("cm"), graphique.Fin() - 20'000);
    valeurs.Ajouter(0, QStringLiteral("dist"), 40, QStringLiteral("cm"), graphique.Fin() - 10'000);
    QVERIFY(graphique.Zone_Trace().height() < entiere.height());
    const QRectF panneau = graphique.Zone_Valeurs();
    QVERIFY(!panneau.isEmpty());
    QVERIFY(panneau.top() > graphique.Zone_Trace().bottom());
    QCOMPARE(panneau.bottom(), entiere.bottom());
    // Its own axis: 20 and 40 near its bottom and top, whatever the bars' 0–255.
    const QPointF bas = graphique.Point_Valeur(graphique.Fin() - 20'000, 20);
    const QPointF haut = graphique.Point_Valeur(graphique.Fin() - 10'000, 40);
    QVERIFY(bas.y() < panneau.bottom() && bas.y() > panneau.bottom() - panneau.height() / 8);
    QVERIFY(haut.y() > panneau.top() && haut.y() < panneau.top() + panneau.height() / 8);
    QVERIFY2(graphique.Decrire_Instant(graphique.Fin() - 15'000).contains(QStringLiteral("dist : 20 cm")),
             qPrintable(graphique.Decrire_Instant(graphique.Fin() - 15'000)));
    graphique.Placer_Curseur(0, graphique.Fin() - 15'000);
    graphique.Placer_Curseur(1, graphique.Fin() - 5'000);
    QVERIFY2(graphique.Decrire_Curseurs().contains(QStringLiteral("Δ\u00A0dist\u00A0=\u00A0+20")),
             qPrintable(graphique.Decrire_Curseurs()));
    graphique.Montrer_Serie(0, false);
    QVERIFY(!graphique.Decrire_Instant(graphique.Fin() - 15'000).contains(QStringLiteral("dist")));
    QVERIFY(!graphique.Echelle_Valeurs());
}

QTEST_MAIN(Tst_Historique_Valeurs)
#include "tst_historique_valeurs.moc"

// The alerts on the series of values read in the text: each kind fires once per crossing,
// silences fire from the clock with no value, the alerts are kept in the store under a
// key per series name that no name can turn into another key, and read back.

#include "Alertes_Valeurs.h"
#include "Arrivees.h"
#include "Regles_Alertes_Valeurs.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QtTest>

using Alertes_Valeurs::Genre;

// Lets the enum travel inside a QVariant, which is how addColumn, newRow and QFETCH pass it from
// the data rows to the test.
Q_DECLARE_METATYPE(Alertes_Valeurs::Genre)

class Tst_Alertes_Valeurs : public QObject
{
    Q_OBJECT

    Stockage_Temporaire m_stockage;

private Q_SLOTS:
    void init();
    void une_fois_par_franchissement_data();
    void une_fois_par_franchissement();
    void limites_refusees();
    void silence_une_fois_puis_apres_une_valeur();
    void textes();
    void gardees_dans_le_stockage_data();
    void gardees_dans_le_stockage();
    void cles_etrangeres_ignorees();
    void silence_au_fil_de_l_horloge();
};

// QtTest runs this before each test function and each data row, so every row starts with an empty
// store. gardees_dans_le_stockage counts keys and groups exactly, and alerts left by the row
// before would break those counts.
void Tst_Alertes_Valeurs::init()
{
    Stockage::Ouvrir_Stockage()->clear();
}

void Tst_Alertes_Valeurs::une_fois_par_franchissement_data()
{
    QTest::addColumn<Genre>("genre");
    QTest::addColumn<double>("seuil");
    QTest::addColumn<QList<double>>("valeurs");   // values of "dist", one per 100 ms
    QTest::addColumn<QList<double>>("declenche"); // the values that fired
    // With the limit at 20, 25 fires, 25.5 and 30 are still above and add nothing, 10 ends the
    // alert, and 20.01 crosses again and fires.
    QTest::newRow("above for several values, back, above again")
        << Genre::Depasse << 20.0 << QList<double>{10, 25, 25.5, 30, 10, 20.01} << QList<double>{25, 20.01};
    QTest::newRow("at the limit is not above it")
        << Genre::Depasse << 20.0 << QList<double>{20, 20} << QList<double>{};
    // No earlier value below the limit is needed: the first one received counts as a crossing.
    QTest::newRow("first value already above")
        << Genre::Depasse << 7.4 << QList<double>{7.5, 8} << QList<double>{7.5};
    // The limit is -1.5: -2 fires, -3000 is still under it, -1.5 equals the limit and so ends the
    // alert, which lets -1.6 fire again.
    QTest::newRow("below, held, back, below again")
        << Genre::Passe_Sous << -1.5 << QList<double>{0, -2, -3e3, -1.5, -1.6} << QList<double>{-2, -1.6};
    QTest::newRow("at the limit is not below it")
        << Genre::Passe_Sous << 0.0 << QList<double>{0, 0, 1} << QList<double>{};
}

void Tst_Alertes_Valeurs::une_fois_par_franchissement()
{
    QFETCH(Genre, genre);
    QFETCH(double, seuil);
    QFETCH(QList<double>, valeurs);
    QFETCH(QList<double>, declenche);
    Regles_Alertes_Valeurs regles;
    QVERIFY(regles.Definir(QStringLiteral("dist"), genre, seuil, 0));
    QList<Alertes_Valeurs::Declenchement> declenchees;
    qint64 instant = 0;
    for (const double valeur : valeurs) {
        // The two foreign names get the same value just before "dist" does. If either matched the
        // rule, it would fire first, and the series name or the list of values compared below
        // would differ.
        regles.Valeur(QStringLiteral("batt"), valeur, instant, declenchees); // another series: nothing
        regles.Valeur(QStringLiteral("Dist"), valeur, instant, declenchees); // names are exact
        regles.Valeur(QStringLiteral("dist"), valeur, instant += 100, declenchees);
        // The state follows the level while the list follows the crossings: at 25.5 in the first
        // row the series is in alert though nothing new was fired.
        QCOMPARE(regles.En_Alerte(QStringLiteral("dist")),
                 genre == Genre::Depasse ? valeur > seuil : valeur < seuil);
    }
    QList<double> vues;
    for (const Alertes_Valeurs::Declenchement &d : declenchees) {
        QCOMPARE(d.serie, QStringLiteral("dist"));
        QCOMPARE(d.genre, genre);
        QCOMPARE(d.seuil, seuil);
        vues << d.valeur;
    }
    QCOMPARE(vues, declenche);
}

void Tst_Alertes_Valeurs::limites_refusees()
{
    Regles_Alertes_Valeurs regles;
    QVERIFY(!regles.Definir(QString(), Genre::Depasse, 1, 0));
    QVERIFY(!regles.Definir(QStringLiteral("x"), Genre::Depasse, qQNaN(), 0));
    QVERIFY(!regles.Definir(QStringLiteral("x"), Genre::Passe_Sous, qInf(), 0));
    // A silence is a whole number of milliseconds above zero and no longer than 24 hours: 0, 10.5
    // and 86,400,001 are all refused.
    QVERIFY(!regles.Definir(QStringLiteral("x"), Genre::Silence, 0, 0));
    QVERIFY(!regles.Definir(QStringLiteral("x"), Genre::Silence, 10.5, 0));
    QVERIFY(!regles.Definir(QStringLiteral("x"), Genre::Silence, 24 * 3600 * 1000 + 1., 0));
    // A refused definition must leave no rule behind.
    QVERIFY(regles.Vide());
    QVERIFY(regles.Definir(QStringLiteral("x"), Genre::Depasse, 1, 0));
    QVERIFY(regles.Definir(QStringLiteral("x"), Genre::Depasse, 2, 0)); // replaced, not added
    QCOMPARE(regles.Regles().size(), 1);
    // Series and kind together identify a rule, so one removal empties the set after two
    // definitions.
    regles.Retirer(QStringLiteral("x"), Genre::Depasse);
    QVERIFY(regles.Vide());
}

void Tst_Alertes_Valeurs::silence_une_fois_puis_apres_une_valeur()
{
    Regles_Alertes_Valeurs regles;
    // Set at 5000 for 1000 ms, the silence is due at 6000 although no value has ever come: it is
    // counted from the moment the rule is set.
    QVERIFY(regles.Definir(QStringLiteral("batt"), Genre::Silence, 1000, 5000));
    QCOMPARE(regles.Prochaine_Echeance().value_or(-1), 6000);
    QList<Alertes_Valeurs::Declenchement> declenchees;
    regles.Horloge(5999, declenchees);
    QVERIFY(declenchees.isEmpty());
    // The clock comes 500 ms late, yet the alert must carry the time it was due, 6000, and not the
    // time of the call.
    regles.Horloge(6500, declenchees);
    regles.Horloge(9000, declenchees); // still silent: said once
    QCOMPARE(declenchees.size(), 1);
    QCOMPARE(declenchees[0].instant, 6000);
    // While the silence lasts there is nothing to wait for, so no deadline is given until a value
    // of this series arrives. One from another series changes nothing.
    QVERIFY(!regles.Prochaine_Echeance());
    QVERIFY(regles.En_Alerte(QStringLiteral("batt")));
    regles.Valeur(QStringLiteral("autre"), 1, 9100, declenchees);
    QVERIFY(!regles.Prochaine_Echeance());
    QVERIFY(regles.Valeur(QStringLiteral("batt"), 7.4, 9200, declenchees)); // ends it
    QVERIFY(!regles.En_Alerte(QStringLiteral("batt")));
    // The wait restarts from the value's own time: 9200 + 1000. A clock call exactly on the
    // deadline is enough to fire.
    QCOMPARE(regles.Prochaine_Echeance().value_or(-1), 10200);
    regles.Horloge(10200, declenchees);
    QCOMPARE(declenchees.size(), 2);
}

void Tst_Alertes_Valeurs::textes()
{
    // The limit comes before the value in the braces, while the text puts the value first.
    QCOMPARE(Alertes_Valeurs::Texte({0, QStringLiteral("dist"), Genre::Depasse, 200, 250.5}),
             QStringLiteral("dist = 250.5 > 200"));
    QCOMPARE(Alertes_Valeurs::Texte({0, QStringLiteral("batt"), Genre::Passe_Sous, 6.8, 6.75}),
             QStringLiteral("batt = 6.75 < 6.8"));
    QCOMPARE(Alertes_Valeurs::Texte({0, QStringLiteral("valeur 1"), Genre::Silence, 2000, 2000}),
             QStringLiteral("valeur 1 : aucune valeur pendant 2000 ms"));
    QCOMPARE(Alertes_Valeurs::Texte(Genre::Passe_Sous, -0.5), QStringLiteral("passe sous -0.5"));
}

void Tst_Alertes_Valeurs::gardees_dans_le_stockage_data()
{
    QTest::addColumn<QString>("nom");
    QTest::newRow("plain") << QStringLiteral("dist");
    QTest::newRow("a bare value's name") << QStringLiteral("valeur 1");
    QTest::newRow("underscores and accents") << QStringLiteral("vitesse_moteur_gauche é");
    // What a robot could print to reach another key or section of the store.
    QTest::newRow("group separator") << QStringLiteral("../Settings/Port");
    QTest::newRow("backslash and equals") << QStringLiteral("a\\b=1");
    QTest::newRow("section and line end") << QStringLiteral("x]\n[Settings]\nPort=COM9");
    // The kind is a suffix of the key, and this name already ends with one. Reading back must
    // still return the whole name with the right kind.
    QTest::newRow("ends like another kind") << QStringLiteral("dist_Silence");
    // "%2F" looks like an encoded slash but is plain text here, and must come back as the same
    // three characters.
    QTest::newRow("percent signs") << QStringLiteral("100%_Depasse%2F");
}

void Tst_Alertes_Valeurs::gardees_dans_le_stockage()
{
    QFETCH(QString, nom);
    {
        Alertes_Series alertes;
        // Here a result that tests false means success, the reverse of
        // Regles_Alertes_Valeurs::Definir, which returns true when it accepts a rule.
        QVERIFY(!alertes.Definir(nom, Genre::Depasse, 12.5));
        QVERIFY(!alertes.Definir(nom, Genre::Passe_Sous, -3));
        QVERIFY(!alertes.Definir(nom, Genre::Silence, 2500));
        QVERIFY(!alertes.Definir(QStringLiteral("autre"), Genre::Depasse, 1));
        QVERIFY(!alertes.Definir(QStringLiteral("autre"), Genre::Depasse, std::nullopt)); // removed again
    }
    const auto store = Stockage::Ouvrir_Stockage();
    QCOMPARE(store->childGroups(), QStringList{Alertes_Series::Section()}); // nothing written elsewhere
    store->beginGroup(Alertes_Series::Section());
    // One key per kind for the name under test; the one for "autre" went with its removal. A raw
    // slash in a name would show up as a child group.
    QCOMPARE(store->childKeys().size(), 3);
    QCOMPARE(store->childGroups(), QStringList());
    store->endGroup();

    // A fresh object knows nothing of the first one, so whatever it holds after Charger came from
    // the store.
    Alertes_Series relues;
    relues.Charger();
    QCOMPARE(relues.Regles().Regles().size(), 3);
    QCOMPARE(relues.Regles().Seuil(nom, Genre::Depasse).value_or(-1), 12.5);
    QCOMPARE(relues.Regles().Seuil(nom, Genre::Passe_Sous).value_or(-1), -3);
    QCOMPARE(relues.Regles().Seuil(nom, Genre::Silence).value_or(-1), 2500);
    // The silence rule is what needs the clock. Removing the series takes away all three kinds, so
    // the clock must stop and the keys must leave the store.
    QVERIFY(relues.Horloge_Armee());

    QVERIFY(!relues.Retirer_Serie(nom));
    QVERIFY(!relues.Horloge_Armee());
    const auto apres = Stockage::Ouvrir_Stockage();
    apres->beginGroup(Alertes_Series::Section());
    QCOMPARE(apres->childKeys(), QStringList());
}

// Keys the program would not write (by hand, or from another version) are left out.
void Tst_Alertes_Valeurs::cles_etrangeres_ignorees()
{
    {
        const auto store = Stockage::Ouvrir_Stockage();
        store->beginGroup(Alertes_Series::Section());
        // The one valid entry of the six. The others have an unknown kind, an empty name, a limit
        // that is not a number, and a silence of 0, which the rules refuse.
        store->setValue(QStringLiteral("dist_Depasse"), QStringLiteral("20"));
        store->setValue(QStringLiteral("dist_Autre"), QStringLiteral("1"));
        store->setValue(QStringLiteral("_Depasse"), QStringLiteral("1"));
        store->setValue(QStringLiteral("batt_Sous"), QStringLiteral("beaucoup"));
        store->setValue(QStringLiteral("batt_Silence"), QStringLiteral("0"));
        store->setValue(QStringLiteral("a b_Depasse"), QStringLiteral("1")); // not as written
        store->endGroup();
    }
    Alertes_Series alertes;
    alertes.Charger();
    QCOMPARE(alertes.Regles().Regles().size(), 1);
    QCOMPARE(alertes.Regles().Seuil(QStringLiteral("dist"), Genre::Depasse).value_or(-1), 20);
}

void Tst_Alertes_Valeurs::silence_au_fil_de_l_horloge()
{
    Alertes_Series alertes;
    QSignalSpy declenchees(&alertes, &Alertes_Series::Declenchee);
    QVERIFY(!alertes.Definir(QStringLiteral("batt"), Genre::Silence, 50));
    // wait() runs the event loop until the signal comes or its timeout ends, so the object's own
    // timer can fire in real time.
    QVERIFY(declenchees.wait());
    QCOMPARE(declenchees.size(), 1);
    QCOMPARE(alertes.Declenchements().back().serie, QStringLiteral("batt"));
    // Once the silence has been reported no deadline is left, so the clock stops instead of
    // ticking for nothing.
    QVERIFY(!alertes.Horloge_Armee());
    // A value ends the silence: the next one is waited for again, and said again.
    alertes.Valeur(QStringLiteral("batt"), 7, Horloge_Arrivees::Maintenant_Ms());
    QVERIFY(alertes.Horloge_Armee());
    QVERIFY(declenchees.wait());
    QCOMPARE(declenchees.size(), 2);
}

// No window is needed, but the silence test needs the event loop of the application object this
// macro creates.
QTEST_GUILESS_MAIN(Tst_Alertes_Valeurs)
#include "tst_alertes_valeurs.moc"

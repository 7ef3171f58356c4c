// The bars' alerts: each kind fires once per crossing, silences fire from the clock with
// no frame, the rules are kept in the store under their own keys and read back, the menu
// sets and clears them, and the history window lists and marks what fired.

#include "Alertes_Barres.h"
#include "Couleurs_Barres.h"
#include "Frm_Historique_Barres.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Liste_Alertes.h"
#include "Menu_Alertes.h"
#include "Regles_Alertes.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QtTest>
#include <QtWidgets>

#include <algorithm>

using Alertes::Genre;

// Tests the bar alerts at three levels: the bare rules, given their instants by hand;
// Alertes_Barres, which adds a real clock, signals and the store; and the menu and history window
// built over it. Values enter through Trame and passing time through Horloge or the armed clock,
// and each firing comes out as a Declenchement, appended to the caller's list or carried by the
// Declenchee signal. Most checks therefore separate two things: the one-off firing, and the
// lasting state that En_Alerte reports until a frame ends it. The metatype declaration lets Genre
// travel through the QFETCH tables.
Q_DECLARE_METATYPE(Alertes::Genre)

namespace {

// The dialog the menu opened, once it is there.
QInputDialog *Dialogue_Ouvert()
{
    // The dialog is a window of its own, so it is searched among the top-level widgets. The
    // visibility test skips a dialog already closed but not yet destroyed. Null means none is open
    // yet, which is why callers poll with QTRY_VERIFY before using the result.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("Dialogue_Alerte") && w->isVisible())
            return qobject_cast<QInputDialog *>(w);
    return nullptr;
}

QAction *Action(QMenu &menu, const char *nom)
{
    // Actions are found by object name, not by text, because the text changes once a limit is set.
    // The pointer belongs to the menu and dies with it.
    return menu.findChild<QAction *>(QLatin1String(nom));
}

} // namespace

// QtTest runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself: it fills the table for the slot it is named after, which then runs once per row.
class Tst_Alertes : public QObject
{
    Q_OBJECT

    Stockage_Temporaire m_stockage;

private Q_SLOTS:
    void une_fois_par_franchissement_data();
    void une_fois_par_franchissement();
    void limites_refusees();
    void silence_au_fil_de_l_horloge();
    void silence_sans_aucune_trame();
    void deux_silences_l_un_plus_court();
    void textes();
    void gardees_dans_le_stockage();
    void valeurs_stockees_illisibles();
    void valeurs_refusees_dites_data();
    void valeurs_refusees_dites();
    void menu_pose_et_efface();
    void fenetre_liste_et_marque();
    void fenetre_flot_d_alertes();
};

void Tst_Alertes::une_fois_par_franchissement_data()
{
    QTest::addColumn<Genre>("genre");
    QTest::addColumn<int>("seuil");
    QTest::addColumn<QList<int>>("valeurs");   // frames for bar 3, one per 100 ms
    QTest::addColumn<QList<int>>("declenche"); // the values that fired
    // Traced with limit 200: 100 is quiet, the first 250 fires, the next 250 and 251 are still the
    // same crossing, 100 re-arms, and 201 fires again. That leaves {250, 201}.
    QTest::newRow("above the limit for several frames, back, above again")
        << Genre::Depasse << 200 << QList<int>{100, 250, 250, 251, 100, 201} << QList<int>{250, 201};
    QTest::newRow("at the limit is not above it")
        << Genre::Depasse << 200 << QList<int>{200, 200, 199} << QList<int>{};
    QTest::newRow("first frame already above")
        << Genre::Depasse << 200 << QList<int>{255, 255} << QList<int>{255};
    QTest::newRow("back to the limit itself re-arms")
        << Genre::Depasse << 200 << QList<int>{201, 200, 201} << QList<int>{201, 201};
    // The comparison is strict on this side too: 5 fires, 3 and 0 belong to the same crossing, 10
    // is not below 10 and so re-arms, and 9 fires.
    QTest::newRow("below the limit, held, back, below again")
        << Genre::Passe_Sous << 10 << QList<int>{50, 5, 3, 0, 10, 9} << QList<int>{5, 9};
    QTest::newRow("limit 0 can never be passed below")
        << Genre::Passe_Sous << 0 << QList<int>{0, 0} << QList<int>{};
    QTest::newRow("limit 255 can never be exceeded")
        << Genre::Depasse << 255 << QList<int>{255, 254} << QList<int>{};
}

void Tst_Alertes::une_fois_par_franchissement()
{
    QFETCH(Genre, genre);
    QFETCH(int, seuil);
    QFETCH(QList<int>, valeurs);
    QFETCH(QList<int>, declenche);
    Regles_Alertes regles;
    QVERIFY(regles.Definir(3, genre, seuil, 0));
    // Trame appends to this list and the test never empties it, so at the end it holds the firings
    // of the whole sequence in order.
    QList<Alertes::Declenchement> declenchees;
    qint64 instant = 0;
    for (const int valeur : valeurs) {
        regles.Trame(2, valeur, instant, declenchees); // another bar changes nothing
        regles.Trame(3, valeur, instant += 100, declenchees);
        // The state follows the level, not the crossing: on a second 250 above 200 it is still
        // true although nothing new fires.
        QCOMPARE(regles.En_Alerte(3), genre == Genre::Depasse ? valeur > seuil : valeur < seuil);
        QVERIFY(!regles.En_Alerte(2));
    }
    // Comparing the values in order checks at once how many firings there were and which frames
    // caused them.
    QList<int> vues;
    for (const Alertes::Declenchement &d : declenchees) {
        QCOMPARE(d.barre, 3);
        QCOMPARE(d.genre, genre);
        QCOMPARE(d.seuil, seuil);
        vues << d.valeur;
    }
    QCOMPARE(vues, declenche);
}

void Tst_Alertes::limites_refusees()
{
    Regles_Alertes regles;
    // Definir returns true here when the rule is accepted. Alertes_Barres::Definir reads the other
    // way round in the tests below, where success is the negated result.
    QVERIFY(!regles.Definir(7, Genre::Depasse, 10, 0)); // frames never set bar 7
    QVERIFY(!regles.Definir(-1, Genre::Depasse, 10, 0));
    QVERIFY(!regles.Definir(0, Genre::Depasse, 256, 0));
    QVERIFY(!regles.Definir(0, Genre::Passe_Sous, -1, 0));
    // A silence needs at least 1 ms, whereas 0 is an accepted limit for the two value kinds.
    QVERIFY(!regles.Definir(0, Genre::Silence, 0, 0));
    // A refusal must leave nothing behind, so after five of them the rules are still empty.
    QVERIFY(regles.Vide());
    QVERIFY(regles.Definir(0, Genre::Depasse, 10, 0));
    QVERIFY(regles.Definir(0, Genre::Depasse, 20, 0)); // replaced, not added
    // A rule is identified by its bar and kind together, so the second Definir overwrites 10 with
    // 20 and the count stays at one.
    QCOMPARE(regles.Regles().size(), 1);
    QCOMPARE(regles.Seuil(0, Genre::Depasse).value_or(-1), 20);
}

// The silence is counted from the bar's last frame, or from when it was set; it fires once
// when reached, whenever the clock asks after that, and again only after a frame.
void Tst_Alertes::silence_au_fil_de_l_horloge()
{
    Regles_Alertes regles;
    QList<Alertes::Declenchement> declenchees;
    regles.Trame(4, 10, 500, declenchees); // before the alert: counted from its setting
    QVERIFY(regles.Definir(4, Genre::Silence, 1000, 2000));
    // Set at 2000 for 1000 ms, the silence is due at 3000. Counting from the earlier frame at 500
    // would have given 1500, already past when the alert was set.
    QCOMPARE(regles.Prochaine_Echeance().value_or(-1), qint64(3000));
    regles.Horloge(2999, declenchees);
    QVERIFY(declenchees.isEmpty());
    regles.Horloge(3400, declenchees); // the clock comes late: the silence began at 3000
    QCOMPARE(declenchees.size(), 1);
    QCOMPARE(declenchees[0].instant, qint64(3000));
    QCOMPARE(declenchees[0].genre, Genre::Silence);
    QVERIFY(regles.En_Alerte(4));
    // A silence that has fired has no next due time, so a clock driven by this value has nothing
    // to wake for until a frame arrives.
    QVERIFY(!regles.Prochaine_Echeance());
    regles.Horloge(9000, declenchees);
    QCOMPARE(declenchees.size(), 1); // once

    regles.Trame(4, 10, 9500, declenchees);
    QVERIFY(!regles.En_Alerte(4));
    // The frame at 9500 ends the silence and starts a new count: 9500 + 1000 = 10,500.
    QCOMPARE(regles.Prochaine_Echeance().value_or(-1), qint64(10'500));
    regles.Trame(4, 11, 10'000, declenchees); // a frame puts it off
    // 10,600 is past the old due time, but the frame at 10,000 moved it to 11,000, so nothing
    // fires. At exactly 11,000 it does: the due instant itself counts as reached.
    regles.Horloge(10'600, declenchees);
    QCOMPARE(declenchees.size(), 1);
    regles.Horloge(11'000, declenchees);
    QCOMPARE(declenchees.size(), 2);
    QCOMPARE(declenchees[1].instant, qint64(11'000));
}

// With a line that sends nothing at all, the clock alone finds the silence, then arms
// itself again once a frame has ended it.
void Tst_Alertes::silence_sans_aucune_trame()
{
    Alertes_Barres alertes;
    QSignalSpy declenchees(&alertes, &Alertes_Barres::Declenchee);
    QSignalSpy etats(&alertes, &Alertes_Barres::Etat_Change);
    // The result is negated because Alertes_Barres::Definir gives back something that tests false
    // when the rule was taken.
    QVERIFY(!alertes.Definir(5, Genre::Silence, 40));
    QVERIFY(alertes.Horloge_Armee());
    // The wait runs the event loop, without which no timer could fire, and returns at the first
    // signal. The 5 seconds are only a ceiling for a slow machine; the silence itself lasts 40 ms.
    QVERIFY(declenchees.wait(5000));
    QCOMPARE(declenchees.size(), 1);
    QCOMPARE(declenchees[0][0].value<Alertes::Declenchement>().barre, 5);
    QVERIFY(alertes.En_Alerte(5));
    QCOMPARE(etats.size(), 1);
    QVERIFY(!alertes.Horloge_Armee()); // nothing more to wait for until a frame comes

    alertes.Trame(5, 1);
    QVERIFY(!alertes.En_Alerte(5));
    // Etat_Change is emitted on entering the alert and again on leaving it, hence two, while
    // Declenchee has still fired only once.
    QCOMPARE(etats.size(), 2);
    QVERIFY(alertes.Horloge_Armee());
    QVERIFY(declenchees.wait(5000));
    QCOMPARE(declenchees.size(), 2);
    QCOMPARE(alertes.Declenchements().size(), size_t(2));

    // Removing the bar's rules while a new silence is being counted must also stop the clock and
    // leave no alert state behind.
    QVERIFY(!alertes.Retirer_Barre(5));
    QVERIFY(!alertes.Horloge_Armee());
    QVERIFY(!alertes.En_Alerte(5));
}

// Two silences on two bars, a short one and a long one: once the short one has fired
// and a frame has ended it, its next silence is found at its own time, not when the
// long one falls due.
void Tst_Alertes::deux_silences_l_un_plus_court()
{
    constexpr int Court_Ms = 200;
    constexpr int Long_Ms = 60'000;
    Alertes_Barres alertes;
    QSignalSpy declenchees(&alertes, &Alertes_Barres::Declenchee);
    QVERIFY(!alertes.Definir(2, Genre::Silence, Court_Ms));
    QVERIFY(!alertes.Definir(5, Genre::Silence, Long_Ms));
    // A quarter of the long silence is 15 seconds: ample for one of 200 ms, yet well short of 60.
    // A clock left set for the long silence would make the wait run out and the test fail.
    QVERIFY(declenchees.wait(Long_Ms / 4));
    QCOMPARE(declenchees.size(), 1);
    QCOMPARE(declenchees[0][0].value<Alertes::Declenchement>().barre, 2);

    alertes.Trame(2, 1);
    QVERIFY(!alertes.En_Alerte(2));
    // Well before the long silence could be due.
    QVERIFY(declenchees.wait(Long_Ms / 4));
    QCOMPARE(declenchees.size(), 2);
    const auto seconde = declenchees[1][0].value<Alertes::Declenchement>();
    QCOMPARE(seconde.barre, 2);
    // For a silence, seuil holds the duration in milliseconds, not a bar value.
    QCOMPARE(seconde.seuil, Court_Ms);
    QVERIFY(!alertes.En_Alerte(5));
}

void Tst_Alertes::textes()
{
    // The fields are given in the order instant, bar, kind, limit, value. The sentence leaves the
    // instant out; the history list puts the time in front of it.
    QCOMPARE(Alertes::Texte({0, 3, Genre::Depasse, 200, 250}), QStringLiteral("barre 3 = 250 > 200"));
    QCOMPARE(Alertes::Texte({0, 3, Genre::Passe_Sous, 10, 5}), QStringLiteral("barre 3 = 5 < 10"));
    QCOMPARE(Alertes::Texte({0, 3, Genre::Silence, 2000, 2000}),
             QStringLiteral("barre 3 : aucune trame pendant 2000 ms"));
}

void Tst_Alertes::gardees_dans_le_stockage()
{
    {
        Alertes_Barres alertes;
        QVERIFY(!alertes.Definir(3, Genre::Depasse, 200));
        QVERIFY(!alertes.Definir(3, Genre::Passe_Sous, 10));
        QVERIFY(!alertes.Definir(6, Genre::Silence, 2500));
        QVERIFY(!alertes.Definir(1, Genre::Depasse, 9));
        // Passing no limit removes the rule, and its key must leave the store too, as the check on
        // Barre1_Depasse confirms.
        QVERIFY(!alertes.Definir(1, Genre::Depasse, std::nullopt)); // removed again
        QVERIFY(!alertes.Definir_Cloche(true));
    }
    const auto store = Stockage::Ouvrir_Stockage();
    QCOMPARE(Stockage::Lire_Valeur(*store, QStringLiteral("Alertes"), QStringLiteral("Barre3_Depasse")),
             QStringLiteral("200"));
    QCOMPARE(Stockage::Lire_Valeur(*store, QStringLiteral("Alertes"), QStringLiteral("Barre6_Silence")),
             QStringLiteral("2500"));
    QVERIFY(!Stockage::Lire_Valeur(*store, QStringLiteral("Alertes"), QStringLiteral("Barre1_Depasse")));
    QVERIFY(!store->childGroups().contains(QStringLiteral("Settings"))); // the eight are not written

    // A second object, created after the first was destroyed, can only know these rules by reading
    // them from the store.
    Alertes_Barres relues;
    relues.Charger();
    QCOMPARE(relues.Regles().Regles().size(), 3);
    QCOMPARE(relues.Regles().Seuil(3, Genre::Passe_Sous).value_or(-1), 10);
    QCOMPARE(relues.Regles().Seuil(6, Genre::Silence).value_or(-1), 2500);
    QVERIFY(relues.Cloche());
    // Loading must also start the clock, since the silence on bar 6 has to be found even if no
    // frame ever comes.
    QVERIFY(relues.Horloge_Armee());

    for (int barre : {3, 6})
        QVERIFY(!relues.Retirer_Barre(barre));
    QVERIFY(!relues.Definir_Cloche(false));
    const auto apres = Stockage::Ouvrir_Stockage();
    apres->beginGroup(QStringLiteral("Alertes"));
    // The bell is kept as a key only while it is on: switching it off leaves no key, just as
    // removing a rule does.
    QCOMPARE(apres->childKeys(), QStringList());
}

void Tst_Alertes::valeurs_stockees_illisibles()
{
    {
        const auto store = Stockage::Ouvrir_Stockage();
        // One failure of each sort: a word, a limit above 255, a negative duration and a bar that
        // does not exist. Only " 12 " is usable, its blanks being trimmed, so one rule is loaded
        // and the bad neighbours do not prevent it.
        QVERIFY(Stockage::Ecrire_Valeurs(*store, QStringLiteral("Alertes"),
                                         {{QStringLiteral("Barre2_Depasse"), QStringLiteral("beaucoup")},
                                          {QStringLiteral("Barre2_Sous"), QStringLiteral("300")},
                                          {QStringLiteral("Barre2_Silence"), QStringLiteral("-5")},
                                          {QStringLiteral("Barre9_Depasse"), QStringLiteral("5")},
                                          {QStringLiteral("Barre4_Depasse"), QStringLiteral(" 12 ")}}));
    }
    Alertes_Barres alertes;
    alertes.Charger();
    QCOMPARE(alertes.Regles().Regles().size(), 1);
    QCOMPARE(alertes.Regles().Seuil(4, Genre::Depasse).value_or(-1), 12);
    QVERIFY(!alertes.Retirer_Barre(4));
}

void Tst_Alertes::valeurs_refusees_dites_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<Cause>("cause");    // Aucune: the value is read, nothing is said
    QTest::addColumn<QString>("citee");  // how the sentence quotes the value
    QTest::addColumn<QString>("bornes"); // what an alert's sentence says it takes

    const QString seuil = QStringLiteral("un seuil de 0 à 255");
    const QString duree = QStringLiteral("une durée de 1 à 86400000 ms");
    // Left null on purpose: the test reads isNull on the bounds to know that the sentence quotes
    // none, as for the bell.
    const QString rien;
    QTest::newRow("a limit with blanks around is read") << "Barre4_Depasse"
                                                        << " 12 " << Cause::Aucune << rien << rien;
    QTest::newRow("the bell rings") << "Cloche"
                                    << "1" << Cause::Aucune << rien << rien;
    QTest::newRow("the bell silent") << "Cloche"
                                     << "0" << Cause::Aucune << rien << rien;
    QTest::newRow("a word") << "Barre2_Depasse"
                            << "beaucoup" << Cause::Alerte_Refusee << "beaucoup" << seuil;
    QTest::newRow("a value above 255") << "Barre2_Sous"
                                       << "300" << Cause::Alerte_Refusee << "300" << seuil;
    QTest::newRow("a silence below 1 ms") << "Barre2_Silence"
                                          << "-5" << Cause::Alerte_Refusee << "-5" << duree;
    // The longest silence is 86,400,000 ms, so this value is the first one refused.
    QTest::newRow("a silence longer than a day")
        << "Barre0_Silence"
        << "86400001" << Cause::Alerte_Refusee << "86400001" << duree;
    QTest::newRow("an escape sequence") << "Barre1_Depasse"
                                        << "1\x1b[2J" << Cause::Alerte_Refusee << "1\\x1B[2J" << seuil;
    // The quotation is cut to Longueur_Citee characters and followed by the full length, so the
    // sentence stays short whatever the store holds.
    QTest::newRow("a megabyte") << "Barre5_Sous" << QString(1'000'000, u'9') << Cause::Alerte_Refusee
                                << QString(Longueur_Citee, u'9') + QStringLiteral("… (1000000 caractères)")
                                << seuil;
    QTest::newRow("a bell that is neither 1 nor 0") << "Cloche"
                                                    << "oui" << Cause::Cloche_Refusee << "oui" << rien;
    QTest::newRow("a bell with a line end inside") << "Cloche"
                                                   << "1\n1" << Cause::Cloche_Refusee << "1\\n1" << rien;
}

// A value the store holds for an alert that cannot be used is left out, and said in one
// sentence naming the key and the value, quoted short and readable.
void Tst_Alertes::valeurs_refusees_dites()
{
    QFETCH(QString, cle);
    QFETCH(QString, valeur);
    QFETCH(Cause, cause);
    QFETCH(QString, citee);
    QFETCH(QString, bornes);
    {
        const auto store = Stockage::Ouvrir_Stockage();
        // The section is emptied first so that each row sees its own key alone; a value left by an
        // earlier row would add a refusal or a rule.
        store->remove(Alertes_Barres::Section());
        QVERIFY(Stockage::Ecrire_Valeurs(*store, Alertes_Barres::Section(), {{cle, valeur}}));
    }
    const QList<Echec> refus = Alertes_Barres::Refus_Stockes();
    Alertes_Barres alertes;
    alertes.Charger();
    if (cause == Cause::Aucune) {
        QCOMPARE(refus, QList<Echec>());
        // Rules and bell are added up to cover both sorts of key: a limit of 12 gives 1 + 0, a
        // bell at 1 gives 0 + 1, and a bell at 0 gives 0 + 0.
        QCOMPARE(alertes.Regles().Regles().size() + int(alertes.Cloche()), valeur.trimmed() == "0" ? 0 : 1);
        return;
    }
    QCOMPARE(refus.size(), 1);
    QCOMPARE(refus[0].cause, cause);
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    // The order matters, since the lists are compared whole: store file, key, quoted value, then
    // the bounds when the refusal concerns an alert.
    QStringList valeurs{fichier, cle, citee};
    if (!bornes.isNull())
        valeurs << bornes;
    QCOMPARE(refus[0].valeurs, valeurs);
    const QString message = refus[0].Message();
    QVERIFY2(message.size() < 400, qPrintable(message.left(400)));
    // Escape and line end both belong to this category, so a value quoted raw would be caught
    // here.
    QVERIFY2(std::none_of(message.cbegin(), message.cend(),
                          [](QChar c) { return c.category() == QChar::Other_Control; }),
             qPrintable(message));
    QVERIFY(alertes.Regles().Vide());
    QVERIFY(!alertes.Cloche());
}

void Tst_Alertes::menu_pose_et_efface()
{
    Alertes_Barres alertes;
    QWidget fenetre;
    fenetre.show();
    {
        QMenu menu;
        Menu_Alertes::Ajouter(menu, alertes, 3, &fenetre);
        QCOMPARE(Action(menu, "Alerte_Depasse")->text(), QStringLiteral("Alerter si la valeur dépasse…"));
        QCOMPARE(Action(menu, "Alerte_Sous")->text(), QStringLiteral("Alerter si la valeur passe sous…"));
        QCOMPARE(Action(menu, "Alerte_Silence")->text(),
                 QStringLiteral("Alerter si aucune trame pendant N ms…"));
        QVERIFY(!Action(menu, "Alertes_Effacer")->isEnabled());
        // The menu is destroyed at the end of this block, before the dialog is looked for, so the
        // dialog must not depend on the menu to live.
        Action(menu, "Alerte_Depasse")->trigger();
    }
    QTRY_VERIFY(Dialogue_Ouvert());
    QInputDialog *dialogue = Dialogue_Ouvert();
    QCOMPARE(dialogue->intMaximum(), 255);
    dialogue->setIntValue(180);
    dialogue->accept();
    QCOMPARE(alertes.Regles().Seuil(3, Genre::Depasse).value_or(-1), 180);
    // The first dialog has to be gone before the next is opened, or Dialogue_Ouvert could return
    // the old one.
    QTRY_VERIFY(!Dialogue_Ouvert());

    {
        // Each step builds a new menu, because the ticks, the limits in the texts and the enabled
        // state are read from the rules when Ajouter fills it.
        QMenu menu;
        Menu_Alertes::Ajouter(menu, alertes, 3, &fenetre);
        QAction *depasse = Action(menu, "Alerte_Depasse");
        QVERIFY(depasse->isChecked());
        QCOMPARE(depasse->text(), QStringLiteral("Alerter si la valeur dépasse… (dépasse 180)"));
        Action(menu, "Alerte_Silence")->trigger();
    }
    QTRY_VERIFY(Dialogue_Ouvert());
    Dialogue_Ouvert()->reject(); // nothing set
    QVERIFY(!alertes.Regles().Seuil(3, Genre::Silence));

    QMenu menu;
    Menu_Alertes::Ajouter(menu, alertes, 3, &fenetre);
    QVERIFY(Action(menu, "Alertes_Effacer")->isEnabled());
    Action(menu, "Alertes_Cloche")->trigger();
    QVERIFY(alertes.Cloche());
    Action(menu, "Alertes_Effacer")->trigger();
    QVERIFY(alertes.Regles().Vide());
}

// What fired is listed with its time, and marked on the chart by an upright line in the
// alert colour at its instant.
void Tst_Alertes::fenetre_liste_et_marque()
{
    Historique_Barres historique;
    Alertes_Barres alertes;
    QVERIFY(!alertes.Definir(3, Genre::Depasse, 200));
    const qint64 maintenant = QDateTime::currentMSecsSinceEpoch();
    // This alert fires before the window exists, so the window has to list what was already kept,
    // not just what is signalled afterwards.
    alertes.Trame(3, 250, maintenant - 30'000);
    Frm_Historique_Barres fenetre(historique, nullptr, &alertes);
    fenetre.resize(700, 500);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    auto *liste = fenetre.findChild<QListWidget *>(QStringLiteral("Liste_Alertes"));
    QVERIFY(liste);
    QCOMPARE(liste->count(), 1);
    QCOMPARE(liste->item(0)->text(), Historique_Barres::Heure(maintenant - 30'000)
                                         + QStringLiteral(" — alerte : barre 3 = 250 > 200"));
    // 100 brings the bar back under the limit, without which 210 would belong to the first
    // crossing and add no line.
    alertes.Trame(3, 100, maintenant - 20'000);
    alertes.Trame(3, 210, maintenant - 10'000);
    QTRY_COMPARE(liste->count(), 2); // at the display's pace
    QVERIFY(liste->item(1)->text().endsWith(QStringLiteral("barre 3 = 210 > 200")));

    Graphique_Barres &graphique = fenetre.Graphique();
    // Paused, the chart keeps one span, so the positions computed below match the image just
    // taken.
    graphique.Figer(true);
    const QImage image = graphique.grab().toImage();
    // The image is in device pixels while Abscisse and Zone_Trace use widget coordinates, hence
    // the scaling. One pixel either side is accepted for rounding.
    const qreal echelle = image.devicePixelRatio();
    const QColor alerte = QColor::fromRgb(Couleurs_Barres::Teinte_Alerte);
    for (const qint64 instant : {maintenant - 30'000, maintenant - 10'000}) {
        const qreal x = graphique.Abscisse(instant);
        const int y = int(graphique.Zone_Trace().center().y() * echelle);
        bool trouve = false;
        for (int dx = -1; dx <= 1 && !trouve; ++dx)
            trouve = image.pixelColor(int(x * echelle) + dx, y) == alerte;
        QVERIFY2(trouve, qPrintable(QStringLiteral("no alert mark at x = %1").arg(x)));
    }
    // The frame at this instant only re-armed the alert, so no mark may stand there.
    const qreal entre = graphique.Abscisse(maintenant - 20'000);
    QVERIFY(image.pixelColor(int(entre * echelle), int(graphique.Zone_Trace().center().y() * echelle))
            != alerte);

    // An alert activated in the list: the chart, zoomed elsewhere, is centred on it.
    graphique.Zoomer(graphique.Abscisse(maintenant - 55'000), 0.1);
    // A tenth of the one-minute span leaves 6 seconds around the point 55 seconds back. The alert
    // 30 seconds back is thus off the right edge, and the centring checked below cannot be true by
    // chance.
    QVERIFY(graphique.Fenetre().Fraction_De(maintenant - 30'000) > 1);
    liste->setCurrentRow(0);
    QTest::keyClick(liste, Qt::Key_Return);
    QVERIFY(graphique.Est_Fige());
    QVERIFY(qAbs(graphique.Fenetre().Fraction_De(maintenant - 30'000) - 0.5) < 0.01);
}

// Alerts at every frame, far more than the list keeps, in two bursts: the list shows the
// newest it keeps, oldest first, each with its instant, and nothing is left waiting.
void Tst_Alertes::fenetre_flot_d_alertes()
{
    Historique_Barres historique;
    Alertes_Barres alertes;
    QVERIFY(!alertes.Definir(3, Genre::Depasse, 200));
    Frm_Historique_Barres fenetre(historique, nullptr, &alertes);
    fenetre.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fenetre));
    auto *liste = fenetre.findChild<Liste_Alertes *>(QStringLiteral("Liste_Alertes"));
    QVERIFY(liste);
    constexpr int Gardes = Alertes_Barres::Declenchements_Gardes;
    const qint64 debut = QDateTime::currentMSecsSinceEpoch() - 60'000;
    int tirees = 0;
    // Each turn sends 100 to re-arm, then a value from 201 to 250 that fires. The re-arming frame
    // takes the even offset and the alert the odd one, so alert n has the instant debut + 2n + 1.
    // The counter runs on across bursts, which keeps every instant distinct.
    const auto rafale = [&](int nombre) {
        for (int i = 0; i < nombre; ++i, ++tirees) {
            alertes.Trame(3, 100, debut + 2 * tirees);
            alertes.Trame(3, 201 + tirees % 50, debut + 2 * tirees + 1);
        }
    };
    rafale(Gardes / 2);
    QTRY_COMPARE(liste->count(), Gardes / 2);
    rafale(2 * Gardes + 7);
    // The count stops growing at Gardes, so it cannot tell when the list has caught up; the number
    // still waiting can.
    QTRY_COMPARE(liste->En_Attente(), qsizetype(0));
    QCOMPARE(liste->count(), Gardes);
    for (const int rang : {0, Gardes / 2, Gardes - 1}) {
        // Row 0 holds alert number tirees − Gardes and the last row number tirees − 1. Instant and
        // value are both worked out again from that number, so a line lost, doubled or out of
        // order shows up.
        const int numero = tirees - Gardes + rang;
        const qint64 instant = debut + 2 * numero + 1;
        QCOMPARE(liste->item(rang)->data(Qt::UserRole).toLongLong(), instant);
        QVERIFY2(
            liste->item(rang)->text().endsWith(QStringLiteral("barre 3 = %1 > 200").arg(201 + numero % 50)),
            qPrintable(liste->item(rang)->text()));
    }
    QCOMPARE(qsizetype(alertes.Declenchements().size()), qsizetype(Gardes));
}

QTEST_MAIN(Tst_Alertes)
#include "tst_alertes.moc"

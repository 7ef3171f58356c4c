// What a screen reader learns of the frames marked in the reception area, read in
// process through Qt's accessibility interfaces: the text attributes over each frame's
// characters and the runs they cover, and the sentence said for the frame at the
// cursor (Ctrl+Alt+M, or the menu's entry), once each time, by the area's notification.

#include "Banc_Zone.h"
#include "Zone_Reception.h"
#include "Zone_Reception_Accessible.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

namespace {

// "FF 0 3 40 " a frame alone in its block (bar 3 set to 64), "FF 0 2 80 41 " a frame
// followed by another byte, "FF 0 7 10 " a frame for bar 7: positions 0-9, 10-19, 23-32.
void Recevoir_Trois_Trames(Zone_Reception &zone)
{
    Recevoir(zone, QByteArray::fromHex("FF000340"));
    Recevoir(zone, QByteArray::fromHex("FF00028041"));
    Recevoir(zone, QByteArray::fromHex("FF000710"));
}

QMap<QString, QString> Lire_Attributs(const QString &attributs)
{
    QMap<QString, QString> lus;
    for (const QString &attribut : attributs.split(u';', Qt::SkipEmptyParts))
        lus.insert(attribut.section(u':', 0, 0), attribut.section(u':', 1));
    return lus;
}

struct Evenement
{
    QAccessible::Event type;
    QObject *objet;
    QString nom; // the object's accessible name when the event went out
};

// A screen reader listening to `zone`: the events it gets go into `recus`, which
// must outlive the area.
void Ecouter(Zone_Reception &zone, QList<Evenement> &recus)
{
    new Annonceur_Zone(
        &zone, [] { return true; },
        [&recus](QAccessibleEvent *e) {
            recus.append({e->type(), e->object(), e->accessibleInterface()->text(QAccessible::Name)});
        });
}

// What a screen reader hears the area say: the name of its notification, each time it
// shows (Qt before 6.8).
QStringList Entendu(const Zone_Reception &zone, const QList<Evenement> &recus)
{
    QStringList entendu;
    const auto *avis = zone.findChild<QWidget *>(QLatin1String(Annonceur_Zone::Nom_Avis));
    for (const Evenement &e : recus) {
        if (avis && e.objet == avis && e.type == QAccessible::ObjectShow)
            entendu.append(e.nom);
    }
    return entendu;
}

} // namespace

class Tst_Zone_Accessible : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Zone_Reception_Accessible::Installer(); }
    void attributs_data();
    void attributs();
    void attributs_apres_rognage();
    void marque_au_curseur_data();
    void marque_au_curseur();
    void annonce_par_le_menu();
};

void Tst_Zone_Accessible::attributs_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("debut");
    QTest::addColumn<int>("fin");
    QTest::addColumn<QStringList>("attendus"); // "name:value", all of them there
    QTest::addColumn<QStringList>("absents");  // names that must not be

    const QStringList agie{"orvanne-trame:agie", "barre:3", "valeur:64", "color:rgb(123,79,176)",
                           "font-weight:700"};
    QTest::newRow("first character of a frame that moved a bar")
        << 0 << 0 << 9 << agie << QStringList{"raison", "text-underline-type"};
    QTest::newRow("last digit of that frame") << 8 << 0 << 9 << agie << QStringList{};
    QTest::newRow("the blank after it, up to the next frame")
        << 9 << 9 << 10 << QStringList{} << QStringList{};
    QTest::newRow("a frame followed by another byte")
        << 15 << 10 << 19
        << QStringList{"orvanne-trame:vue",
                       "barre:2",
                       "valeur:128",
                       "raison:suivie d'autres octets dans le même bloc",
                       "text-underline-type:single",
                       "text-underline-color:rgb(35,134,47)"}
        << QStringList{"font-weight", "background-color"};
    QTest::newRow("the byte after it, between two frames")
        << 21 << 19 << 23 << QStringList{} << QStringList{};
    QTest::newRow("a frame for bar 7, which no frame moves")
        << 23 << 23 << 32
        << QStringList{"orvanne-trame:vue", "barre:7", "valeur:16",
                       "raison:les trames ne règlent que les barres 0 à 6"}
        << QStringList{};
    QTest::newRow("the last blank, after every frame") << 32 << 32 << 33 << QStringList{} << QStringList{};
    QTest::newRow("past the end") << 40 << 33 << 33 << QStringList{} << QStringList{};
    QTest::newRow("before the start") << -1 << 0 << 0 << QStringList{} << QStringList{};
}

// Every character of a marked frame reads the frame's attributes, over exactly its
// characters; the text between the marks reads none, over the whole stretch.
void Tst_Zone_Accessible::attributs()
{
    QFETCH(int, position);
    QFETCH(int, debut);
    QFETCH(int, fin);
    QFETCH(QStringList, attendus);
    QFETCH(QStringList, absents);

    Banc banc;
    Recevoir_Trois_Trames(*banc.zone);
    QCOMPARE(banc.zone->toPlainText(), QStringLiteral("FF 0 3 40 FF 0 2 80 41 FF 0 7 10 "));
    QAccessibleTextInterface *texte = QAccessible::queryAccessibleInterface(banc.zone)->textInterface();
    int de = -2, a = -2;
    const QString attributs = texte->attributes(position, &de, &a);
    QCOMPARE(de, debut);
    QCOMPARE(a, fin);
    // Qt's Linux bridge splits them as they stand: no blank after a separator, no
    // separator inside a value, every attribute with its value.
    QVERIFY2(!attributs.contains(QStringLiteral("; ")) && !attributs.contains(QStringLiteral(";;")),
             qPrintable(attributs));
    const QMap<QString, QString> lus = Lire_Attributs(attributs);
    for (const QString &attribut : attributs.split(u';', Qt::SkipEmptyParts))
        QCOMPARE(attribut.count(u':'), 1);
    if (attendus.isEmpty())
        QCOMPARE(attributs, QString());
    for (const QString &attendu : std::as_const(attendus))
        QVERIFY2(lus.value(attendu.section(u':', 0, 0)) == attendu.section(u':', 1), qPrintable(attributs));
    for (const QString &absent : std::as_const(absents))
        QVERIFY2(!lus.contains(absent), qPrintable(attributs));
}

// Once the oldest text has gone, the runs still fall on the frames' characters.
void Tst_Zone_Accessible::attributs_apres_rognage()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.appendText(QStringLiteral("41 ").repeated(Zone_Reception::Capacite_Minimale / 3));
    Recevoir(zone, QByteArray::fromHex("FF000340"));
    Recevoir(zone, QByteArray::fromHex("FF00028041"));
    zone.appendText(QStringLiteral("42 ").repeated(Zone_Reception::Capacite_Minimale / 3));
    QVERIFY(zone.Debut_Perdu());
    const QList<Zone_Reception::Marque_Visible> marques = zone.Marques();
    QCOMPARE(marques.size(), 2);
    QAccessibleTextInterface *texte = QAccessible::queryAccessibleInterface(&zone)->textInterface();
    for (const Zone_Reception::Marque_Visible &m : marques) {
        int de = -1, a = -1;
        const QString attributs = texte->attributes(int(m.debut + 1), &de, &a);
        QCOMPARE(de, int(m.debut));
        QCOMPARE(a, int(m.fin));
        QCOMPARE(Lire_Attributs(attributs).value(QStringLiteral("barre")), QString::number(m.index));
        texte->attributes(int(m.fin), &de, &a); // the blank after it
        QCOMPARE(de, int(m.fin));
    }
}

void Tst_Zone_Accessible::marque_au_curseur_data()
{
    QTest::addColumn<int>("curseur");
    QTest::addColumn<QString>("phrase");
    QTest::newRow("cursor on a frame that moved a bar") << 3 << "Trame appliquée : barre 3 réglée à 64.";
    QTest::newRow("cursor just after that frame's last digit")
        << 9 << "Trame appliquée : barre 3 réglée à 64.";
    QTest::newRow("cursor on a frame followed by another byte")
        << 10 << "Trame sans effet pour la barre 2, valeur 128 : suivie d'autres octets dans le même bloc.";
    QTest::newRow("cursor on the byte after it") << 21 << "Pas de trame au curseur.";
    QTest::newRow("cursor on a frame for bar 7")
        << 24 << "Trame sans effet pour la barre 7, valeur 16 : les trames ne règlent que les barres 0 à 6.";
    QTest::newRow("cursor at the end") << 33 << "Pas de trame au curseur.";
}

// Ctrl+Alt+M says what the frame at the cursor did, once; the area's own description
// stays as it was.
void Tst_Zone_Accessible::marque_au_curseur()
{
    QFETCH(int, curseur);
    QFETCH(QString, phrase);

    QList<Evenement> recus;
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.setAccessibleDescription(QStringLiteral("Chaque octet reçu"));
    Recevoir_Trois_Trames(zone);
    zone.Choisir(curseur, curseur);
    Ecouter(zone, recus);
    QSignalSpy annonces(&zone, &Zone_Reception::Annonce_Faite);

    QTest::keyClick(&zone, Qt::Key_M, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(annonces.size(), 1);
    QCOMPARE(annonces.first().first().toString(), phrase);
    QCOMPARE(zone.Annonce(), phrase);
    if (Zone_Reception_Accessible::Annonce_Par_Avis)
        QCOMPARE(Entendu(zone, recus), QStringList{phrase});
    QCOMPARE(QAccessible::queryAccessibleInterface(&zone)->text(QAccessible::Description),
             QStringLiteral("Chaque octet reçu"));
    QCOMPARE(zone.Curseur(), curseur); // the key moves nothing
}

// The menu's entry says the same, with the key shown; said again, a sentence is heard
// again, and the notification is a quiet part of the area that takes neither the focus
// nor the mouse, and shows nothing.
void Tst_Zone_Accessible::annonce_par_le_menu()
{
    QList<Evenement> recus;
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    Recevoir_Trois_Trames(zone);
    zone.Choisir(12, 12);
    Ecouter(zone, recus);

    std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
    QAction *entree = menu->findChild<QAction *>(QStringLiteral("Trame_Sous_Curseur"));
    QVERIFY(entree);
    QCOMPARE(entree->text(), QStringLiteral("Trame sous le curseur"));
    QCOMPARE(entree->shortcut(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M));
    entree->trigger();
    const QString phrase = QStringLiteral(
        "Trame sans effet pour la barre 2, valeur 128 : suivie d'autres octets dans le même bloc.");
    QCOMPARE(zone.Annonce(), phrase);
    entree->trigger();
    zone.Choisir(2, 2);
    entree->trigger();
    if (!Zone_Reception_Accessible::Annonce_Par_Avis)
        return;
    QCOMPARE(Entendu(zone, recus),
             (QStringList{phrase, phrase, QStringLiteral("Trame appliquée : barre 3 réglée à 64.")}));
    auto *avis = zone.findChild<QWidget *>(QLatin1String(Annonceur_Zone::Nom_Avis));
    QCOMPARE(QAccessible::queryAccessibleInterface(avis)->role(), QAccessible::Notification);
    QCOMPARE(avis->focusPolicy(), Qt::NoFocus);
    QVERIFY(avis->testAttribute(Qt::WA_TransparentForMouseEvents));
    QVERIFY(avis->size().isEmpty());
    QVERIFY(avis->isVisible());
}

QTEST_MAIN(Tst_Zone_Accessible)
#include "tst_zone_accessible.moc"

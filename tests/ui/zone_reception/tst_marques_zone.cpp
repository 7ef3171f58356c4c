// Frames marked in the reception area, fed as the receive cycle feeds it (the dump of a
// block, then what the real scan read in it): marks keep to their bytes when the lines are
// re-wrapped, when the oldest text is trimmed, when the area is cleared or frozen, and
// they are drawn where their bytes are.

#include "Banc_Zone.h"
#include "Couleurs_Barres.h"
#include "Decodeur.h"
#include "Zone_Reception.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

using Sort = Decodeur::Sort_Trame;

// Recevoir (Banc_Zone.h) with the continuous scan, whose state goes on from block to block.
void Recevoir_En_Continu(Zone_Reception &zone, Decodeur::Etat_Flux &etat, const QByteArray &bloc)
{
    zone.appendText(Decodeur::Format_Hexa(bloc));
    QList<Decodeur::Trame_Vue> vues;
    Decodeur::Decoder_Flux(etat, bloc, {}, [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); });
    if (!vues.isEmpty())
        zone.Marquer_Trames(vues);
}

// Bytes with no marker in them, so that only the frames a test puts in get marked.
QByteArray Sans_Marqueur(qsizetype octets, quint32 graine)
{
    QRandomGenerator hasard(graine);
    QByteArray bloc(octets, Qt::Uninitialized);
    for (char &octet : bloc)
        octet = char(hasard.bounded(255));
    return bloc;
}

// With no other marker about, every FF token starts a frame the scan read.
qsizetype Marqueurs(const QString &vidage)
{
    return vidage.split(u' ', Qt::SkipEmptyParts).count(QStringLiteral("FF"));
}

// Each mark must lie on the dump of its own frame.
void Verifier_Marques(const Zone_Reception &zone)
{
    const QString texte = zone.toPlainText();
    for (const Zone_Reception::Marque_Visible &m : zone.Marques()) {
        QVERIFY(m.debut >= 0 && m.fin <= texte.size());
        QVERIFY2(m.debut == 0 || texte.at(m.debut - 1) == u' ', "a mark starts on a token");
        const QString attendu =
            QStringLiteral("FF 0 %1 %2").arg(m.index, 0, 16).arg(m.valeur, 0, 16).toUpper();
        QCOMPARE(texte.mid(m.debut, m.fin - m.debut), attendu);
    }
}

// The rows of a picture holding the colour `teinte`: its text, its underline or its tint
// on the background. Each is the colour blended with the light background, which keeps
// its hue; the greys of plain text and background have none, and the other bars' hues
// lie farther away.
QList<int> Lignes_Teintees(const QImage &image, const QColor &teinte)
{
    const auto proche = [&](const QColor &c) {
        if (c.hsvSaturation() < 20)
            return false; // a grey, whose hue means nothing
        const int ecart = std::abs(c.hsvHue() - teinte.hsvHue());
        return std::min(ecart, 360 - ecart) <= 10;
    };
    QList<int> lignes;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (proche(image.pixelColor(x, y))) {
                lignes << y;
                break;
            }
        }
    }
    return lignes;
}

// How much ink the text inside `place` holds, whatever its colours: each pixel counts for
// how far it lies from the background (the commonest colour there) towards the text's
// colour (the farthest from it), so that a character drawn twice, one pixel apart, counts
// about half as much again as once, in any colour.
double Encre(const QImage &image, const QRect &place)
{
    QHash<QRgb, int> frequences;
    for (int y = place.top(); y <= place.bottom(); ++y)
        for (int x = place.left(); x <= place.right(); ++x)
            ++frequences[image.pixel(x, y)];
    QRgb fond = 0;
    int plus = 0;
    for (auto it = frequences.cbegin(); it != frequences.cend(); ++it) {
        if (it.value() > plus) {
            plus = it.value();
            fond = it.key();
        }
    }
    const auto ecart = [fond](QRgb c) {
        const int r = qRed(c) - qRed(fond), v = qGreen(c) - qGreen(fond), b = qBlue(c) - qBlue(fond);
        return std::sqrt(double(r * r + v * v + b * b));
    };
    double plein = 0;
    for (auto it = frequences.cbegin(); it != frequences.cend(); ++it)
        plein = std::max(plein, ecart(it.key()));
    if (plein == 0)
        return 0;
    double encre = 0;
    for (auto it = frequences.cbegin(); it != frequences.cend(); ++it)
        encre += it.value() * ecart(it.key()) / plein;
    return encre;
}

QRect Place_Texte(const Zone_Reception &zone, qsizetype debut, qsizetype fin)
{
    QRect place;
    for (qsizetype p = debut; p < fin; ++p)
        place |= zone.Rectangle_Caractere(p);
    return place;
}

} // namespace

class Tst_Marques_Zone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Repliage_data();
    void Repliage();
    void Rognage();
    void Effacement();
    void Texte_Et_Copie_Inchanges();
    void Trame_Appliquee_En_Gras();
    void Figement();
    void Figement_Au_Dela_De_La_Borne();
    void Trames_Coupees_data();
    void Trames_Coupees();
};

void Tst_Marques_Zone::Repliage_data()
{
    QTest::addColumn<int>("largeur");
    QTest::newRow("narrower") << 120;
    QTest::newRow("wider") << 600;
    QTest::newRow("a few characters wide") << 40;
}

// One acted frame for bar 1 (red) among plain bytes: after the area is re-wrapped at
// another width, the red is drawn on the line that holds the frame and on no other.
void Tst_Marques_Zone::Repliage()
{
    QFETCH(int, largeur);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    Recevoir(zone, Sans_Marqueur(40, 1));
    Recevoir(zone, QByteArray::fromHex("FF0001C8"));
    Recevoir(zone, Sans_Marqueur(6, 2));
    QCOMPARE(zone.Marques().size(), 1);

    zone.resize(largeur, zone.height());
    QVERIFY(zone.Nombre_Lignes() > 1);
    zone.verticalScrollBar()->setValue(0);
    Verifier_Marques(zone);
    const Zone_Reception::Marque_Visible marque = zone.Marques().first();

    // The lines the mark falls on, from the wrapped lines as shown.
    int premiere = -1, derniere = -1;
    qsizetype debut = 0;
    for (int l = 0; l < zone.Nombre_Lignes(); ++l) {
        const qsizetype fin = debut + zone.Ligne(l).size();
        if (premiere < 0 && marque.debut < fin)
            premiere = l;
        if (marque.fin - 1 < fin) {
            derniere = l;
            break;
        }
        debut = fin;
    }
    QVERIFY(premiere >= 0 && derniere >= premiere);
    const int lignes_visibles = (zone.viewport()->height() - Zone_Reception::Marge) / zone.Hauteur_Ligne();
    if (derniere >= lignes_visibles)
        zone.verticalScrollBar()->setValue(premiere);
    const int haut = zone.verticalScrollBar()->value();

    const QImage image = zone.viewport()->grab().toImage();
    const QList<int> rouges = Lignes_Teintees(image, Couleurs_Barres::Couleur(1));
    QVERIFY2(!rouges.isEmpty(), "the acted frame is drawn in its bar's colour");
    const int y_haut = Zone_Reception::Marge + (premiere - haut) * zone.Hauteur_Ligne();
    const int y_bas = Zone_Reception::Marge + (derniere - haut + 1) * zone.Hauteur_Ligne();
    for (int y : rouges)
        QVERIFY2(y >= y_haut && y < y_bas,
                 qPrintable(QStringLiteral("red at row %1, outside %2..%3").arg(y).arg(y_haut).arg(y_bas)));
}

// Past its bound the area drops its oldest text; the marks on it go, the rest stay on
// their frames, and frames come on being marked.
void Tst_Marques_Zone::Rognage()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    int trames = 0;
    QString tout;
    for (int bloc = 0; tout.size() <= Zone_Reception::Capacite_Maximale + 100'000; ++bloc) {
        // A block of 1000 bytes holding two frames, neither alone in it.
        QByteArray octets = Sans_Marqueur(500, quint32(bloc)) + QByteArray::fromHex("FF000102");
        octets += Sans_Marqueur(492, quint32(bloc) + 7) + QByteArray::fromHex("FF00") + char(bloc % 7)
                  + char(bloc % 200);
        Recevoir(zone, octets);
        tout += Decodeur::Format_Hexa(octets);
        trames += 2;
    }
    const QString garde = zone.toPlainText();
    QVERIFY(garde.size() < tout.size()); // it was trimmed
    Verifier_Marques(zone);
    const QList<Zone_Reception::Marque_Visible> marques = zone.Marques();
    QVERIFY(marques.size() < trames);
    // Every frame in the kept text is marked, and nothing else.
    QCOMPARE(marques.size(), Marqueurs(garde));
    QCOMPARE(marques.last().sort, Sort::Precedee_D_Octets);
    QCOMPARE(marques.last().fin, garde.size() - 1);

    Recevoir(zone, QByteArray::fromHex("FF000340"));
    QCOMPARE(zone.Marques().last().fin, zone.toPlainText().size() - 1);
    QCOMPARE(zone.Marques().last().sort, Sort::Appliquee);
    Verifier_Marques(zone);
}

void Tst_Marques_Zone::Effacement()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    Recevoir(zone, QByteArray::fromHex("0102FF000340"));
    QCOMPARE(zone.Marques().size(), 1);
    zone.clear();
    QVERIFY(zone.Marques().isEmpty());
    QCOMPARE(zone.Bulle_Marque(0), QString());

    Recevoir(zone, QByteArray::fromHex("FF000710"));
    QCOMPARE(zone.Marques().size(), 1);
    QCOMPARE(zone.Marques().first().debut, 0);
    QCOMPARE(zone.Marques().first().sort, Sort::Barre_Hors_Portee);
    QVERIFY(zone.Bulle_Marque(0).contains(QStringLiteral("barres 0 à 6")));
}

// Marks are drawn over the bytes, never written into them.
void Tst_Marques_Zone::Texte_Et_Copie_Inchanges()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    const QByteArray bloc = QByteArray::fromHex("41FF000280FF000340");
    Recevoir(zone, bloc);
    Recevoir(zone, QByteArray::fromHex("FF000710"));
    QCOMPARE(zone.Marques().size(), 3);
    const QString attendu = Decodeur::Format_Hexa(bloc) + QStringLiteral("FF 0 7 10 ");
    QCOMPARE(zone.toPlainText(), attendu);
    zone.selectAll();
    zone.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), attendu);
}

// A frame that acted is drawn bold: the same characters hold clearly more ink there
// than as plain text beside them (about 1.4 times as much; drawn once, in the bar's
// colour over its tint, they hold about 0.9 times as much).
void Tst_Marques_Zone::Trame_Appliquee_En_Gras()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    zone.appendText(QStringLiteral("FF 0 1 C8 ")); // plain text, no frame read in it
    Recevoir(zone, QByteArray::fromHex("FF0001C8"));
    QCOMPARE(zone.Marques().size(), 1);
    QCOMPARE(zone.Marques().first().debut, 10);
    QCOMPARE(zone.Marques().first().sort, Sort::Appliquee);
    QCOMPARE(zone.Nombre_Lignes(), 1);

    const QImage image = zone.viewport()->grab().toImage();
    const double simple = Encre(image, Place_Texte(zone, 0, 9));
    const double trame = Encre(image, Place_Texte(zone, 10, 19));
    QVERIFY(simple > 0);
    QVERIFY2(trame > 1.15 * simple,
             qPrintable(QStringLiteral("ink %1 in the frame, %2 as plain text").arg(trame).arg(simple)));
}

void Tst_Marques_Zone::Figement()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    for (int i = 0; i < 40; ++i)
        Recevoir(zone, Sans_Marqueur(30, quint32(i)));
    QScrollBar *barre = zone.verticalScrollBar();
    QCOMPARE(barre->value(), barre->maximum());
    const int lignes = zone.Nombre_Lignes();
    const int position = barre->value();
    const QImage avant = zone.viewport()->grab().toImage();

    QSignalSpy fige(&zone, &Zone_Reception::Figement_Change);
    zone.Figer(true);
    QCOMPARE(fige.size(), 1);
    QString attendu = zone.toPlainText();
    for (int i = 0; i < 20; ++i) {
        const QByteArray bloc = Sans_Marqueur(30, quint32(100 + i)) + QByteArray::fromHex("FF000205");
        Recevoir(zone, bloc);
        attendu += Decodeur::Format_Hexa(bloc);
    }
    // Nothing moved on screen, and what came is all in the text.
    QCOMPARE(zone.Nombre_Lignes(), lignes);
    QCOMPARE(barre->value(), position);
    QCOMPARE(zone.toPlainText(), attendu);
    QVERIFY(zone.Marques().isEmpty());
    QImage pendant = zone.viewport()->grab().toImage();
    // Only the note in the bottom corner, that says the display is frozen, differs.
    const QRect coin(0, pendant.height() * 2 / 3, pendant.width(), pendant.height());
    bool hors_coin_identique = true;
    for (int y = 0; y < pendant.height(); ++y)
        for (int x = 0; x < pendant.width(); ++x)
            if (!coin.contains(x, y) && pendant.pixel(x, y) != avant.pixel(x, y))
                hors_coin_identique = false;
    QVERIFY(hors_coin_identique);
    QVERIFY(pendant != avant);

    zone.Figer(false);
    QCOMPARE(fige.size(), 2);
    QCOMPARE(zone.toPlainText(), attendu);
    QVERIFY(zone.Nombre_Lignes() > lignes);
    QCOMPARE(barre->value(), barre->maximum()); // following the end again
    QCOMPARE(zone.Marques().size(), 20);
    Verifier_Marques(zone);
}

// Frozen long enough for more than the area holds: it comes back with the newest text,
// within its bound, and the marks on it.
void Tst_Marques_Zone::Figement_Au_Dela_De_La_Borne()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    Recevoir(zone, QByteArray::fromHex("FF000340"));
    zone.Figer(true);
    QString tout = zone.toPlainText();
    for (int bloc = 0; tout.size() <= 2 * Zone_Reception::Capacite_Maximale; ++bloc) {
        const QByteArray octets = Sans_Marqueur(20'000, quint32(bloc)) + QByteArray::fromHex("FF000401");
        Recevoir(zone, octets);
        tout += Decodeur::Format_Hexa(octets);
    }
    QCOMPARE(zone.Marques().size(), 1); // the frozen view shows the first frame only
    QVERIFY(zone.toPlainText().size() <= Zone_Reception::Capacite_Maximale);

    // The text selected before is gone with what was shown, and a screen reader hears so.
    zone.selectAll();
    QSignalSpy curseur(&zone, &Zone_Reception::Curseur_Deplace);
    zone.Figer(false);
    QVERIFY(curseur.count() >= 1);
    QCOMPARE(zone.Ancre(), zone.Curseur());
    const QString garde = zone.toPlainText();
    QVERIFY(garde.size() >= Zone_Reception::Capacite_Minimale);
    QVERIFY(garde.size() <= Zone_Reception::Capacite_Maximale);
    QVERIFY(tout.endsWith(garde));
    Verifier_Marques(zone);
    QCOMPARE(zone.Marques().size(), Marqueurs(garde));
    QCOMPARE(zone.Marques().last().fin, garde.size() - 1);
}

void Tst_Marques_Zone::Trames_Coupees_data()
{
    QTest::addColumn<QList<QByteArray>>("blocs");
    QTest::addColumn<int>("effacer_avant"); // the block before which the area is cleared, or -1
    QTest::addColumn<QStringList>("marques");

    const auto octets = [](const char *hexa) { return QByteArray::fromHex(hexa); };
    QTest::newRow("split after its marker: the mark starts on the marker")
        << QList<QByteArray>{octets("41 FF"), octets("00 02 80 42")} << -1 << QStringList{"FF 0 2 80"};
    QTest::newRow("split over three blocks")
        << QList<QByteArray>{octets("FF"), octets("00"), octets("06 07")} << -1 << QStringList{"FF 0 6 7"};
    QTest::newRow("split, then a whole frame in the same block")
        << QList<QByteArray>{octets("0D 0A FF 00 01"), octets("10 0D 0A FF 00 02 20")} << -1
        << QStringList{"FF 0 1 10", "FF 0 2 20"};
    QTest::newRow("cleared before its end: what is left of it is marked")
        << QList<QByteArray>{octets("0D FF 00"), octets("03 40")} << 1 << QStringList{"3 40"};
}

void Tst_Marques_Zone::Trames_Coupees()
{
    QFETCH(QList<QByteArray>, blocs);
    QFETCH(int, effacer_avant);
    QFETCH(QStringList, marques);

    Zone_Reception zone;
    Decodeur::Etat_Flux etat;
    for (int i = 0; i < blocs.size(); ++i) {
        if (i == effacer_avant)
            zone.clear();
        Recevoir_En_Continu(zone, etat, blocs.at(i));
    }
    const QString texte = zone.toPlainText();
    QStringList vues;
    for (const Zone_Reception::Marque_Visible &m : zone.Marques()) {
        vues << texte.mid(m.debut, m.fin - m.debut);
        QCOMPARE(m.sort, Sort::Appliquee);
        QVERIFY2(zone.Bulle_Marque(m.debut).contains(QStringLiteral("toutes les trames du flux")),
                 qPrintable(zone.Bulle_Marque(m.debut)));
    }
    QCOMPARE(vues, marques);
}

QTEST_MAIN(Tst_Marques_Zone)
#include "tst_marques_zone.moc"

// The reception area's search bar as the user meets it: opened by Ctrl+F or the menu,
// its count and its way from match to match, the display frozen while a match is shown
// and following new text otherwise, and the highlights drawn where the matches are.

#include "Banc_Zone.h"
#include "Barre_Recherche.h"
#include "Peintre_Zone.h"
#include "Zone_Reception.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

using Saisie = Recherche_Vidage::Saisie;

namespace {

QLineEdit *Motif(Zone_Reception &zone)
{
    return zone.Recherche()->findChild<QLineEdit *>(QStringLiteral("Recherche_Motif"));
}

QString Compte_Affiche(Zone_Reception &zone)
{
    return zone.Recherche()->findChild<QLabel *>(QStringLiteral("Recherche_Compte"))->text();
}

QString Choisi(Zone_Reception &zone)
{
    return zone.selectedText();
}

// Frames FF 0 i v between filler bytes of varying length, so that matches fall at every
// place of the wrapped lines.
QString Vidage_De_Trames(int trames)
{
    QString texte;
    for (int k = 0; k < trames; ++k)
        texte += QStringLiteral("FF 0 %1 %2 ").arg(k % 4).arg(k % 250 + 1, 0, 16).toUpper()
                 + QStringLiteral("A ").repeated(k % 5);
    return texte;
}

// A position of a blank inside [debut, fin) on `ligne`, not the line's last character
// (a blank there may hang past the edge), or -1.
qsizetype Blanc_Sur_Ligne(const Zone_Reception &zone, qsizetype debut, qsizetype fin, int ligne)
{
    const QString &texte = zone.Texte_Affiche();
    for (qsizetype p = debut; p < fin; ++p) {
        const QRect case_p = zone.Rectangle_Caractere(p), suivante = zone.Rectangle_Caractere(p + 1);
        if (texte.at(p) == u' ' && case_p.top() / zone.Hauteur_Ligne() == ligne
            && suivante.top() == case_p.top())
            return p;
    }
    return -1;
}

QColor Couleur_Au_Milieu(const QImage &image, const QRect &rectangle)
{
    return image.pixelColor(rectangle.center());
}

} // namespace

class Tst_Recherche_Zone : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Compte_data();
    void Compte();
    void Refus_Sous_Le_Motif();
    void Ouverture_Et_Fermeture();
    void Parcours();
    void Figement();
    void Trames_De_La_Barre_data();
    void Trames_De_La_Barre();
    void Surlignage_Dessine();
};

void Tst_Recherche_Zone::Compte_data()
{
    QTest::addColumn<QString>("vidage");
    QTest::addColumn<int>("fois"); // the dump appended so many times
    QTest::addColumn<int>("largeur");
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<bool>("texte");
    QTest::addColumn<QString>("compte");

    const QString trames = QStringLiteral("FF 0 3 40 FF 0 2 40 41 FF 0 3 FF ");
    QTest::newRow("hex with wildcards") << trames << 1 << 281 << "FF 00 03 ??" << false << "2 trouvées";
    QTest::newRow("a wildcard alone") << trames << 1 << 281 << "??" << false << "13 trouvées";
    QTest::newRow("text, by its bytes") << "4F 4B 20 4F 4B " << 1 << 281 << "OK" << true << "2 trouvées";
    QTest::newRow("text one match") << "4F 4B 20 4F 4B " << 1 << 281 << "K O" << true << "1 trouvée";
    QTest::newRow("across a line wrap") << trames << 1 << 40 << "FF 00 03 ??" << false << "2 trouvées";
    QTest::newRow("after the area trims its oldest text")
        << trames << int(Zone_Reception::Capacite_Maximale / trames.size()) + 2 << 281 << "FF 00 03 ??"
        << false << "";
    QTest::newRow("no match") << trames << 1 << 281 << "FF 00 04 ??" << false << "Aucune";
    QTest::newRow("hex written together with wildcards")
        << trames << 1 << 281 << "FF0003??" << false << "2 trouvées";
    QTest::newRow("together, lower case, a lone question mark last")
        << trames << 1 << 281 << "ff0003?" << false << "2 trouvées";
    QTest::newRow("not a pattern") << trames << 1 << 281 << "FF 0G" << false << "Motif invalide";
    QTest::newRow("digits together that read two ways")
        << trames << 1 << 281 << "FF003??" << false << "Motif ambigu : deux chiffres par octet collé";
    QTest::newRow("a pattern too long") << trames << 1 << 281 << QStringLiteral("FF ").repeated(300) << false
                                        << "Motif trop long : 300 octets, au plus 256";
    QTest::newRow("a pattern too long for the box itself")
        << trames << 1 << 281 << QStringLiteral("FF ").repeated(20'000) << false
        << "Motif trop long : au plus 256 octets";
    QTest::newRow("text too long") << trames << 1 << 281 << QStringLiteral("é").repeated(150) << true
                                   << "Motif trop long : 300 octets, au plus 256";
    QTest::newRow("nothing typed") << trames << 1 << 281 << "" << false << "";
}

// The count the bar shows, whole and as a screen reader reads it, and the matches it keeps
// being those of a fresh search, also after the area appended past its bound with the
// bar open.
void Tst_Recherche_Zone::Compte()
{
    QFETCH(QString, vidage);
    QFETCH(int, fois);
    QFETCH(int, largeur);
    QFETCH(QString, saisie);
    QFETCH(bool, texte);
    QFETCH(QString, compte);
    Banc banc(QSize(largeur, 153));
    Zone_Reception &zone = *banc.zone;
    zone.appendText(vidage);
    zone.Ouvrir_Recherche(saisie, texte ? Saisie::Texte : Saisie::Hexa);
    const int par_bloc = std::max(1, 4000 / int(vidage.size()));
    const QString bloc = vidage.repeated(par_bloc);
    for (int i = 1; i < fois; i += par_bloc)
        zone.appendText(bloc);
    const auto motif = Recherche_Vidage::Lire_Motif(saisie, texte ? Saisie::Texte : Saisie::Hexa);
    const qsizetype attendues =
        motif ? qsizetype(Recherche_Vidage::Chercher(zone.Texte_Affiche(), *motif).size()) : 0;
    QCOMPARE(zone.Recherche()->Recherche().Nombre(), attendues);
    if (fois > 1) {
        QVERIFY(zone.Debut_Perdu());
        QVERIFY(attendues > 10'000);
        compte = QStringLiteral("%1 trouvées").arg(attendues);
    }
    QCOMPARE(Compte_Affiche(zone), compte);
    QCOMPARE(zone.Recherche()->Surlignees() != nullptr, attendues > 0);

    auto *etiquette = zone.Recherche()->findChild<QLabel *>(QStringLiteral("Recherche_Compte"));
    QCOMPARE(QAccessible::queryAccessibleInterface(etiquette)->text(QAccessible::Name), compte);
    if (largeur < Taille_Reelle.width())
        return;
    // At the area's width, the count is shown whole; a refusal is a sentence, for which
    // the bar makes room under the pattern, and the lines make room for the bar.
    QTRY_COMPARE(zone.Recherche()->height(), zone.Recherche()->sizeHint().height());
    QCOMPARE(zone.viewport()->y() - zone.contentsRect().top(), zone.Recherche()->height());
    QTRY_VERIFY2(etiquette->width() >= etiquette->sizeHint().width(), qPrintable(compte));
    QVERIFY(zone.Recherche()->rect().contains(etiquette->geometry()));
    if (compte.startsWith(QLatin1String("Motif"))) // and the pattern keeps its room beside the buttons
        QVERIFY(Motif(zone)->width() >= Motif(zone)->sizeHint().width());
}

// Typed key by key: the refusal takes a line under the pattern while it lasts, and the
// lines give that room back once the pattern reads again.
void Tst_Recherche_Zone::Refus_Sous_Le_Motif()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.appendText(QStringLiteral("FF 0 3 40 FF 0 2 40 "));
    zone.Ouvrir_Recherche();
    const int lignes = zone.viewport()->height();
    const int une_rangee = zone.Recherche()->height();
    QTest::keyClicks(Motif(zone), QStringLiteral("FF00"));
    QCOMPARE(Compte_Affiche(zone), QStringLiteral("2 trouvées"));
    QTest::keyClicks(Motif(zone), QStringLiteral("0"));
    QCOMPARE(Compte_Affiche(zone), QStringLiteral("Motif ambigu : deux chiffres par octet collé"));
    QTRY_VERIFY(zone.Recherche()->height() > une_rangee);
    QCOMPARE(zone.viewport()->height(), lignes - (zone.Recherche()->height() - une_rangee));
    QTest::keyClicks(Motif(zone), QStringLiteral("3??"));
    QCOMPARE(Compte_Affiche(zone), QStringLiteral("1 trouvée"));
    QTRY_COMPARE(zone.Recherche()->height(), une_rangee);
    QCOMPARE(zone.viewport()->height(), lignes);
}

void Tst_Recherche_Zone::Ouverture_Et_Fermeture()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    auto *bouton = new QPushButton(QStringLiteral("Ailleurs"), &banc.fenetre);
    bouton->move(400, 10);
    bouton->show();
    QVERIFY(QTest::qWaitForWindowActive(&banc.fenetre));
    zone.setPlainText(QStringLiteral("FF 0 3 40 "));
    const int hauteur = zone.viewport()->height();
    const int lignes = zone.verticalScrollBar()->pageStep();

    // Made only when first wanted: until then the area has no other child.
    QCOMPARE(zone.Recherche(), nullptr);

    // Ctrl+F from anywhere in the window: the bar above the lines, focus in its pattern.
    bouton->setFocus();
    QTest::keyClick(bouton, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(zone.Recherche()->isVisible());
    QTRY_VERIFY(Motif(zone)->hasFocus());
    QVERIFY(zone.viewport()->height() < hauteur);
    QVERIFY(zone.Recherche()->geometry().bottom() < zone.viewport()->geometry().top());
    QVERIFY(zone.verticalScrollBar()->pageStep() < lignes);
    QCOMPARE(zone.Recherche()->width(), zone.viewport()->width());

    // Escape closes it, gives the room back and the focus to the area.
    QTest::keyClick(Motif(zone), Qt::Key_Escape);
    QVERIFY(!zone.Recherche()->isVisible());
    QCOMPARE(zone.viewport()->height(), hauteur);
    QTRY_VERIFY(zone.hasFocus());

    // Ctrl+F in the area, then Escape in the area itself.
    QTest::keyClick(&zone, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(zone.Recherche()->isVisible());
    zone.setFocus();
    QTest::keyClick(&zone, Qt::Key_Escape);
    QVERIFY(!zone.Recherche()->isVisible());

    // The close button.
    zone.Ouvrir_Recherche();
    zone.Recherche()->findChild<QToolButton *>(QStringLiteral("Recherche_Fermer"))->click();
    QVERIFY(!zone.Recherche()->isVisible());
    QCOMPARE(zone.viewport()->height(), hauteur);
}

void Tst_Recherche_Zone::Parcours()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QVERIFY(QTest::qWaitForWindowActive(&banc.fenetre));
    zone.setPlainText(QStringLiteral("FF 0 3 1 FF 0 2 2 FF 0 3 3 41 FF 0 3 4 "));
    zone.Ouvrir_Recherche();
    QTest::keyClicks(Motif(zone), QStringLiteral("FF 00 03 ??"));
    QCOMPARE(Compte_Affiche(zone), u"3 trouvées");
    QLineEdit *motif = Motif(zone);

    // From the top of the view, then on, round past the last and back.
    const struct
    {
        Qt::Key touche;
        Qt::KeyboardModifiers modificateurs;
        const char *compte;
        const char *choisi;
    } pas[] = {
        {Qt::Key_Return, Qt::NoModifier, "1 sur 3", "FF 0 3 1"},
        {Qt::Key_F3, Qt::NoModifier, "2 sur 3", "FF 0 3 3"},
        {Qt::Key_Enter, Qt::NoModifier, "3 sur 3", "FF 0 3 4"},
        {Qt::Key_F3, Qt::NoModifier, "1 sur 3", "FF 0 3 1"},
        {Qt::Key_F3, Qt::ShiftModifier, "3 sur 3", "FF 0 3 4"},
        {Qt::Key_Return, Qt::ShiftModifier, "2 sur 3", "FF 0 3 3"},
    };
    for (const auto &p : pas) {
        QTest::keyClick(motif, p.touche, p.modificateurs);
        QCOMPARE(Compte_Affiche(zone), QLatin1String(p.compte));
        QCOMPARE(Choisi(zone), QLatin1String(p.choisi));
    }
    // The buttons, and F3 in the area itself.
    zone.Recherche()->findChild<QToolButton *>(QStringLiteral("Recherche_Precedente"))->click();
    QCOMPARE(Compte_Affiche(zone), u"1 sur 3");
    zone.Recherche()->findChild<QToolButton *>(QStringLiteral("Recherche_Suivante"))->click();
    QCOMPARE(Compte_Affiche(zone), u"2 sur 3");
    zone.setFocus();
    QTest::keyClick(&zone, Qt::Key_F3);
    QCOMPARE(Compte_Affiche(zone), u"3 sur 3");
    QTest::keyClick(&zone, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(Compte_Affiche(zone), u"2 sur 3");

    // A new pattern starts again from the view.
    motif->setText(QStringLiteral("FF 00 02"));
    QCOMPARE(Compte_Affiche(zone), u"1 trouvée");
    QTest::keyClick(motif, Qt::Key_Return);
    QCOMPARE(Compte_Affiche(zone), u"1 sur 1");
    QCOMPARE(Choisi(zone), u"FF 0 2");
}

// Open but with no match gone to, the area follows new text and the count with it; a
// match shown freezes the display; closing unfreezes it, unless the user froze it first.
void Tst_Recherche_Zone::Figement()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    const QString trames = Vidage_De_Trames(200);
    zone.appendText(trames);
    zone.Ouvrir_Recherche(QStringLiteral("FF 00 03 ??"), Saisie::Hexa);
    QCOMPARE(Compte_Affiche(zone), u"50 trouvées");
    zone.appendText(trames);
    QCOMPARE(Compte_Affiche(zone), u"100 trouvées");
    QCOMPARE(zone.verticalScrollBar()->value(), zone.verticalScrollBar()->maximum());
    QVERIFY(!zone.Est_Fige());

    QTest::keyClick(Motif(zone), Qt::Key_F3, Qt::ShiftModifier); // the last one, in view at the end
    QCOMPARE(Compte_Affiche(zone), u"100 sur 100");
    QVERIFY(zone.Est_Fige());
    const int haut = zone.verticalScrollBar()->value();
    zone.appendText(trames);
    QCOMPARE(Compte_Affiche(zone), u"100 sur 100"); // what waits is not searched yet
    QCOMPARE(zone.verticalScrollBar()->value(), haut);
    QCOMPARE(Choisi(zone), u"FF 0 3 C8");

    zone.Fermer_Recherche();
    QVERIFY(!zone.Est_Fige());
    QCOMPARE(zone.Texte_Affiche().size(), 3 * trames.size());
    QCOMPARE(zone.Recherche()->Surlignees(), nullptr);

    // Frozen by the user first: the search leaves it so.
    zone.Figer(true);
    zone.Ouvrir_Recherche(QStringLiteral("FF 00 03 ??"), Saisie::Hexa);
    QTest::keyClick(Motif(zone), Qt::Key_Return);
    QVERIFY(Compte_Affiche(zone).endsWith(u" sur 150"));
    zone.Fermer_Recherche();
    QVERIFY(zone.Est_Fige());

    // Unfrozen by the user while a match is shown: closing has nothing to undo.
    zone.Figer(false);
    zone.Ouvrir_Recherche(QStringLiteral("FF 00 03 ??"), Saisie::Hexa);
    QTest::keyClick(Motif(zone), Qt::Key_Return);
    QVERIFY(zone.Est_Fige());
    zone.Figer(false);
    zone.appendText(trames);
    QVERIFY(Compte_Affiche(zone).endsWith(u" sur 200"));
    zone.Figer(true);
    zone.Fermer_Recherche();
    QVERIFY(zone.Est_Fige());
}

void Tst_Recherche_Zone::Trames_De_La_Barre_data()
{
    QTest::addColumn<int>("barre");
    QTest::addColumn<QString>("motif");
    QTest::addColumn<QString>("compte");

    QTest::newRow("bar 0") << 0 << "FF 00 00 ??"
                           << "1 trouvée";
    QTest::newRow("bar 3") << 3 << "FF 00 03 ??"
                           << "2 trouvées";
    QTest::newRow("bar 7, which frames never move") << 7 << "FF 00 07 ??"
                                                    << "1 trouvée";
}

void Tst_Recherche_Zone::Trames_De_La_Barre()
{
    QFETCH(int, barre);
    QFETCH(QString, motif);
    QFETCH(QString, compte);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.setPlainText(QStringLiteral("FF 0 3 40 FF 0 0 1 FF 0 7 2 FF 0 3 FF 0 "));
    std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
    auto *sous_menu = menu->findChild<QMenu *>(QStringLiteral("Trames_Barre"));
    QVERIFY(sous_menu);
    QCOMPARE(sous_menu->actions().size(), Decodeur::Nombre_Barres);
    QAction *action = sous_menu->findChild<QAction *>(QStringLiteral("Trames_Barre_%1").arg(barre));
    QVERIFY(action);
    QCOMPARE(action->text(), QStringLiteral("Trames de la barre %1").arg(barre));
    action->trigger();
    QVERIFY(zone.Recherche()->isVisible());
    QCOMPARE(Motif(zone)->text(), motif);
    QCOMPARE(Compte_Affiche(zone), compte);

    // The menu's own entry opens the bar with what it held.
    zone.Fermer_Recherche();
    menu.reset(zone.Creer_Menu_Contextuel());
    QAction *chercher = menu->findChild<QAction *>(QStringLiteral("Chercher"));
    QCOMPARE(chercher->shortcut(), QKeySequence(QKeySequence::Find));
    chercher->trigger();
    QVERIFY(zone.Recherche()->isVisible());
    QCOMPARE(Motif(zone)->text(), motif);

    // "Texte" reads the same input as text: its bytes are not in the dump.
    zone.Recherche()->findChild<QToolButton *>(QStringLiteral("Recherche_Texte"))->click();
    QCOMPARE(Compte_Affiche(zone), u"Aucune");
    Motif(zone)->setText(QStringLiteral("\xFF"));
    QCOMPARE(Compte_Affiche(zone), u"Aucune"); // ÿ is C3 BF in UTF-8
    zone.appendText(QStringLiteral("C3 BF "));
    QCOMPARE(Compte_Affiche(zone), u"1 trouvée");
}

// On a real render: every match's background, also the part past a line wrap; the match
// gone to is the selection; nothing once closed.
void Tst_Recherche_Zone::Surlignage_Dessine()
{
    Banc banc(QSize(140, 153)); // narrow, so that wraps cut many matches
    Zone_Reception &zone = *banc.zone;
    zone.setPlainText(Vidage_De_Trames(24));
    zone.verticalScrollBar()->setValue(0);
    zone.Ouvrir_Recherche(QStringLiteral("FF 00 ?? ??"), Saisie::Hexa);
    const Recherche_Vidage &recherche = zone.Recherche()->Recherche();
    QCOMPARE(recherche.Nombre(), 24);

    // A match that a wrap cuts, with a blank inside it on each of its lines, in view.
    const int lignes = zone.viewport()->height() / zone.Hauteur_Ligne();
    qsizetype coupee = -1, avant = -1, apres = -1;
    for (qsizetype i = 0; i < recherche.Nombre() && coupee < 0; ++i) {
        const auto o = recherche.A(i);
        const int ligne = zone.Rectangle_Caractere(o.debut).top() / zone.Hauteur_Ligne();
        if (ligne + 1 >= lignes)
            break;
        avant = Blanc_Sur_Ligne(zone, o.debut, o.fin, ligne);
        apres = Blanc_Sur_Ligne(zone, o.debut, o.fin, ligne + 1);
        if (avant >= 0 && apres >= 0)
            coupee = i;
    }
    QVERIFY2(coupee >= 0, "no match across a wrap in view");
    const auto o = recherche.A(coupee);
    const qsizetype dehors = o.fin; // the blank after the match
    QCOMPARE(zone.Texte_Affiche().at(dehors), u' ');
    const QColor fond = zone.palette().color(QPalette::Base);
    const QColor surligne = Peintre_Zone::Couleur_Occurrence();

    QImage image = zone.viewport()->grab().toImage();
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(avant)), surligne);
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(apres)), surligne);
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(dehors)), fond);

    // Gone to: selected, the other matches still highlighted.
    for (int i = 0; i <= coupee; ++i)
        zone.Recherche()->Suivante();
    QCOMPARE(zone.Recherche()->Recherche().Courante(), coupee);
    image = zone.viewport()->grab().toImage();
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(avant)),
             zone.palette().color(QPalette::Highlight));
    qsizetype blanc_autre = -1;
    for (qsizetype i = 0; i < coupee && blanc_autre < 0; ++i) {
        const auto autre = recherche.A(i);
        blanc_autre = Blanc_Sur_Ligne(zone, autre.debut, autre.fin,
                                      zone.Rectangle_Caractere(autre.debut).top() / zone.Hauteur_Ligne());
    }
    QVERIFY2(blanc_autre >= 0, "no other match in view");
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(blanc_autre)), surligne);

    zone.Fermer_Recherche();
    zone.Choisir(0, 0);
    zone.verticalScrollBar()->setValue(0);
    image = zone.viewport()->grab().toImage();
    QCOMPARE(Couleur_Au_Milieu(image, zone.Rectangle_Caractere(blanc_autre)), fond);
}

QTEST_MAIN(Tst_Recherche_Zone)
#include "tst_recherche_zone.moc"

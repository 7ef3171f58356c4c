// The reception area as its user and the receiver window see it: exact text, the bound on
// what it holds, following the end, selection and copy, read-only, wrapping at any size.

#include "Banc_Zone.h"
#include "Decodeur.h"
#include "Souris_Zone.h"
#include "Zone_Reception.h"

#include <QClipboard>
#include <QMenu>
#include <QPainter>
#include <QRandomGenerator>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>

namespace {

// Received bytes as the area gets them: upper-case hexadecimal, each followed by a blank.
QString Vidage(qsizetype octets, quint32 graine)
{
    // Built once, on the first call, then indexed by the byte's value. There is no leading zero: 0
    // gives "0 " and 255 gives "FF ", so a token is two or three characters long with its blank.
    static const QStringList Jetons = [] {
        QStringList jetons;
        for (int octet = 0; octet < 256; ++octet)
            jetons << QString::number(octet, 16).toUpper() + u' ';
        return jetons;
    }();
    // The caller's seed fixes the whole sequence: the same count and seed give the same text at
    // each run, so a row that fails can be replayed as it was.
    QRandomGenerator hasard(graine);
    QString texte;
    // Three characters a byte is the upper bound, reached by bytes from 10 up in hexadecimal, so
    // the loop below never outgrows it.
    texte.reserve(octets * 3);
    for (qsizetype i = 0; i < octets; ++i)
        texte += Jetons[hasard.bounded(256)];
    return texte;
}

// Cuts `texte` every `taille` characters without regard for tokens: "FF 0 " by 4 gives "FF 0" and
// " ". The last piece may be shorter, and an empty text gives an empty list. `taille` must be
// above zero, or the loop would not move on.
QStringList Morceaux(const QString &texte, qsizetype taille)
{
    QStringList morceaux;
    for (qsizetype p = 0; p < texte.size(); p += taille)
        morceaux << texte.mid(p, taille);
    return morceaux;
}

// The visual lines, top to bottom, each with its trailing blank or line break. Tests compare these
// lists because two areas can hold the same text and still break it differently.
QStringList Lignes(const Zone_Reception &zone)
{
    QStringList lignes;
    for (int l = 0; l < zone.Nombre_Lignes(); ++l)
        lignes << zone.Ligne(l);
    return lignes;
}

// The area's mouse handler: a child of the area, without a meta-object of its own for
// findChild to tell it by.
const Souris_Zone *Gestion_Souris(const Zone_Reception &zone)
{
    // Goes through direct children and tells the handler by its C++ type. The result is null when
    // there is none, so a caller checks it before use.
    for (const QObject *enfant : zone.children())
        if (const auto *souris = dynamic_cast<const Souris_Zone *>(enfant))
            return souris;
    return nullptr;
}

// Kerning is switched off so that a text is as wide as the sum of its characters' advances, which
// is how Largeur adds them up. The viewport is passed because the advances depend on the device
// that is painted.
QFontMetricsF Metriques(const Zone_Reception &zone)
{
    QFont police = zone.font();
    police.setKerning(false);
    return QFontMetricsF(police, zone.viewport());
}

// Adds the advances unrounded, so a long line gathers no error from rounding each character. It
// goes by UTF-16 unit, which is enough for the plain ASCII text measured here.
qreal Largeur(const QFontMetricsF &metriques, QStringView texte)
{
    qreal largeur = 0;
    for (QChar c : texte)
        largeur += metriques.horizontalAdvance(c);
    return largeur;
}

// The margin counts on both sides. The result goes negative if the viewport is narrower than two
// margins, so this is for widths such as those of Repliage, not for those of Petites_Tailles.
qreal Largeur_Utile(const Zone_Reception &zone)
{
    return zone.viewport()->width() - 2 * Zone_Reception::Marge;
}

// Word wrap worked out token by token: a token goes on the line if it fits, else starts one.
int Lignes_Reference(const QString &texte, const QFontMetricsF &metriques, qreal largeur)
{
    // Starts at one because an area without text still counts one line, as Effacer_Puis_Ajouter
    // checks.
    int lignes = 1;
    qreal x = 0;
    // Splits at blanks only and knows nothing of line breaks, so it holds for a text from Vidage,
    // not for one with "\n" in it.
    for (const QString &jeton : texte.split(u' ', Qt::SkipEmptyParts)) {
        const qreal chasse = Largeur(metriques, jeton);
        // The blank after a token is left out of the fit and may hang past the edge. With digits
        // 10 wide, a blank of 5 and a width of 45, "FF FF " stays on one line: 25 + 20 = 45 fits,
        // though x then reaches 50; a third "FF" starts a new line. `x > 0` keeps a token too wide
        // for any line from leaving an empty one before it, and 1e-3 absorbs floating-point error.
        if (x > 0 && x + chasse > largeur + 1e-3) {
            ++lignes;
            x = 0;
        }
        x += chasse + metriques.horizontalAdvance(u' ');
    }
    return lignes;
}

// Inside the character at `colonne` of visual line `ligne`, nearer its left edge, so that
// a click there lands before it (the view at the top).
QPoint Point(const Zone_Reception &zone, int ligne, int colonne)
{
    const QFontMetricsF metriques = Metriques(zone);
    const QString texte = zone.Ligne(ligne);
    // A quarter of the way into the character, clear of the midpoint where a click would go to its
    // other side. If each character were 8 wide, column 3 would give 24 + 2 = 26, before the
    // margin. `colonne` must be that of an existing character.
    const qreal x = Largeur(metriques, QStringView(texte).first(colonne))
                    + metriques.horizontalAdvance(texte.at(colonne)) / 4;
    return QPoint(Zone_Reception::Marge + qRound(x),
                  Zone_Reception::Marge + ligne * zone.Hauteur_Ligne() + zone.Hauteur_Ligne() / 2);
}

} // namespace

// Qt Test runs the private slots in order, and a slot with a `_data` companion once for each of
// its rows. Each test builds its own area, so the clipboard is the one state they share: a test
// that reads it first puts there, or copies, what it relies on.
class Tst_Zone_Reception : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Ajouts_Concatenes_data();
    void Ajouts_Concatenes();
    void Effacer_Puis_Ajouter();
    void Borne_data();
    void Borne();
    void Suivi_De_La_Fin();
    void Lecture_Conservee_Au_Rognage();
    void Copie();
    void Clavier_data();
    void Clavier();
    void Lecture_Seule_data();
    void Lecture_Seule();
    void Souris();
    void Glisser_Hors_De_La_Vue();
    void Menu_Contextuel();
    void Repliage_data();
    void Repliage();
    void Repliage_Suit_La_Largeur();
    void Petites_Tailles_data();
    void Petites_Tailles();
    void Dessin();
    void Repeinte_Partielle_data();
    void Repeinte_Partielle();
    void Texte_Comme_DrawText_data();
    void Texte_Comme_DrawText();
};

// The rows hold only the pieces; the expected text is their join, and the expected lines come from
// a second area given that join at once.
void Tst_Zone_Reception::Ajouts_Concatenes_data()
{
    QTest::addColumn<QStringList>("morceaux");
    QTest::newRow("nothing appended") << QStringList{};
    QTest::newRow("an empty append") << QStringList{""};
    QTest::newRow("one token") << QStringList{"FF "};
    QTest::newRow("many appends splitting tokens") << Morceaux(Vidage(600, 1), 37);
    // " FF" and "0 " join into the single token "FF0", so the second append lengthens a token that
    // was already laid out. Double blanks and a lone blank follow.
    QTest::newRow("blanks at the edges") << QStringList{" FF", "0 ", "  3  40 ", " "};
    // A line break inside a piece, one at the end of a piece, and one that comes alone right after
    // another and so makes an empty line.
    QTest::newRow("line breaks") << QStringList{"FF 0\n3 ", "40\n", "\n"};
}

// The text is exactly what was appended, and laid out as if it had come in one piece.
void Tst_Zone_Reception::Ajouts_Concatenes()
{
    QFETCH(QStringList, morceaux);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    for (const QString &morceau : std::as_const(morceaux))
        zone.appendText(morceau);

    const QString tout = morceaux.join(QString());
    QCOMPARE(zone.toPlainText(), tout);
    // The same text read by property name, as code that knows the area only through its
    // meta-object would get it.
    QCOMPARE(zone.property("plainText").toString(), tout);

    // Both benches have the same default size, so any difference in the lines comes from appending
    // in pieces and not from the width.
    Banc en_une_fois;
    en_une_fois.zone->setPlainText(tout);
    QCOMPARE(Lignes(zone), Lignes(*en_une_fois.zone));
}

void Tst_Zone_Reception::Effacer_Puis_Ajouter()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.appendText(Vidage(5000, 2));
    zone.selectAll();
    // Makes sure there was something to scroll; otherwise the zeros checked after clear() would
    // prove nothing.
    QVERIFY(zone.verticalScrollBar()->maximum() > 0);

    zone.clear();
    QCOMPARE(zone.toPlainText(), QString());
    QCOMPARE(zone.selectedText(), QString());
    QCOMPARE(zone.Nombre_Lignes(), 1);
    QCOMPARE(zone.verticalScrollBar()->maximum(), 0);
    QCOMPARE(zone.verticalScrollBar()->value(), 0);

    // The area must still work after clear(), with nothing left of the old text; setPlainText then
    // replaces the text where appendText would add to it.
    zone.appendText("FF 0 ");
    QCOMPARE(zone.toPlainText(), QStringLiteral("FF 0 "));
    zone.setPlainText("3 40 ");
    QCOMPARE(zone.toPlainText(), QStringLiteral("3 40 "));
}

void Tst_Zone_Reception::Borne_data()
{
    QTest::addColumn<QStringList>("morceaux");
    QTest::addColumn<bool>("debut_de_jeton"); // whether the kept text must start a token

    // A token averages (16 × 2 + 240 × 3) / 256, about 2.94 characters, so 1,100,000 bytes give
    // some 3.23 million.
    const QString vidage = Vidage(1'100'000, 3); // over three million characters
    QTest::newRow("dump in 7,700-character chunks") << Morceaux(vidage, 7700) << true;
    // Here a single append is larger than the whole cap, so the trimming has to drop part of the
    // very text being added.
    QTest::newRow("one append of three million characters") << QStringList{vidage} << true;
    // 25 × 100,000 gives 2.5 million "A" without one blank. There is no token boundary to cut at,
    // hence false: the bound must hold even so.
    QTest::newRow("a token longer than the cap, in pieces")
        << QStringList(25, QString(100'000, u'A')) << false;
}

void Tst_Zone_Reception::Borne()
{
    QFETCH(QStringList, morceaux);
    QFETCH(bool, debut_de_jeton);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QString tout;
    for (const QString &morceau : std::as_const(morceaux)) {
        tout += morceau;
        zone.appendText(morceau);
        // Checked after each append, not just at the end: the area may not go over the cap even
        // for a while between two trimmings.
        QVERIFY(zone.toPlainText().size() <= Zone_Reception::Capacite_Maximale);
    }

    const QString garde = zone.toPlainText();
    QVERIFY(tout.size() > Zone_Reception::Capacite_Maximale);
    QVERIFY(garde.size() >= Zone_Reception::Capacite_Minimale);
    // Only the front may go: what is kept is the exact tail of all that was appended, with no gap
    // inside.
    QVERIFY(tout.endsWith(garde));
    // Looks at the last character dropped: with 10 characters appended and 4 kept, that is index
    // 5. It must be a blank, so that the kept text begins with a whole token. The index cannot be
    // negative, since `tout` is above the cap and `garde` is not.
    if (debut_de_jeton)
        QCOMPARE(tout.at(tout.size() - garde.size() - 1), u' ');

    // The index kept through the trimming is the one a fresh layout gives.
    Banc fraiche;
    fraiche.zone->setPlainText(garde);
    QCOMPARE(zone.Nombre_Lignes(), fraiche.zone->Nombre_Lignes());
    QCOMPARE(Lignes(zone), Lignes(*fraiche.zone));
}

void Tst_Zone_Reception::Suivi_De_La_Fin()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    QScrollBar *barre = zone.verticalScrollBar();

    // At the first appends the bar may have no range yet, and 0 equals 0. The check on the maximum
    // after the loop makes sure that the later ones really scrolled.
    for (int i = 0; i < 20; ++i) {
        zone.appendText(Vidage(100, 10 + i));
        QCOMPARE(barre->value(), barre->maximum());
    }
    QVERIFY(barre->maximum() > 10);

    barre->setValue(barre->maximum() - 5); // the user scrolls up to read
    // The line number is enough to find the line again here, since so little text trims nothing
    // and earlier lines keep their numbers. Lecture_Conservee_Au_Rognage covers the case where
    // they shift.
    const int lu = barre->value();
    const QString ligne_lue = zone.Ligne(lu);
    const int ancien_maximum = barre->maximum();
    zone.appendText(Vidage(100, 40));
    QVERIFY(barre->maximum() > ancien_maximum);
    QCOMPARE(barre->value(), lu);
    QCOMPARE(zone.Ligne(lu), ligne_lue);

    // Following depends on where the bar stands when text arrives, so putting it back at the
    // maximum is all it takes to resume.
    barre->setValue(barre->maximum()); // and back to the end: following again
    zone.appendText(Vidage(100, 41));
    QCOMPARE(barre->value(), barre->maximum());
}

// Dropping the front shifts every line; the one the user reads must stay on top.
void Tst_Zone_Reception::Lecture_Conservee_Au_Rognage()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    // 660,000 bytes at about 2.94 characters each make some 1.94 million characters, so the next
    // append is the one that goes over.
    zone.appendText(Vidage(660'000, 4)); // just under the cap
    QScrollBar *barre = zone.verticalScrollBar();
    // Three lines above the end, so that the view is not following; if it were, the append would
    // take it to the new end and the lines read would be lost.
    barre->setValue(barre->maximum() - 3);
    // Keeps the lines' text rather than their numbers, because the trimming changes the numbers.
    // Two lines in a row make a chance match of the random text unlikely.
    const QStringList lues{zone.Ligne(barre->value()), zone.Ligne(barre->value() + 1)};

    const qsizetype avant = zone.toPlainText().size();
    zone.appendText(Vidage(30'000, 5));
    // Some 88,000 characters came in and yet the text is shorter, which only a trimming of the
    // front can explain.
    QVERIFY(zone.toPlainText().size() < avant); // it was trimmed
    QCOMPARE((QStringList{zone.Ligne(barre->value()), zone.Ligne(barre->value() + 1)}), lues);
    // The view kept its place without being taken for one that stands at the end and follows.
    QVERIFY(barre->value() < barre->maximum());
}

void Tst_Zone_Reception::Copie()
{
    Zone_Reception zone;
    // A leading blank, a trailing one and a line break: the copy must keep them all, with no
    // trimming and no change of separator.
    const QString texte = " FF 0 3 40 \n7 ";
    zone.appendText(texte);
    zone.selectAll();
    QCOMPARE(zone.selectedText(), texte);
    zone.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), texte);

    // Nothing selected: the clipboard keeps what it had.
    QGuiApplication::clipboard()->setText("avant");
    // A plain arrow drops the selection that selectAll() made, so the copy below has nothing to
    // take.
    QTest::keyClick(&zone, Qt::Key_Right);
    QCOMPARE(zone.selectedText(), QString());
    zone.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("avant"));
}

// Each row gives a text, the keys pressed in order and the selection they must leave. The texts
// are short enough for Clavier's 400-pixel area, so visual lines end only at line breaks, and Home
// and End reach both ends of a text without one.
void Tst_Zone_Reception::Clavier_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QList<QKeyCombination>>("touches");
    QTest::addColumn<QString>("selection");

    const QString une = "FF 0 3 40 ";
    const auto Ctrl = Qt::ControlModifier;
    const auto Maj = Qt::ShiftModifier;
    QTest::newRow("Ctrl+A selects everything") << une << QList<QKeyCombination>{Ctrl | Qt::Key_A} << une;
    QTest::newRow("Shift+Right twice from the start")
        << une << QList<QKeyCombination>{Ctrl | Qt::Key_Home, Maj | Qt::Key_Right, Maj | Qt::Key_Right}
        << "FF";
    // Two steps back from position 10 reach position 8, which takes the last blank and the "0" of
    // "40".
    QTest::newRow("Shift+Left from the end")
        << une << QList<QKeyCombination>{Ctrl | Qt::Key_End, Maj | Qt::Key_Left, Maj | Qt::Key_Left} << "0 ";
    QTest::newRow("Shift+End from the start of the line")
        << une << QList<QKeyCombination>{Qt::Key_Home, Maj | Qt::Key_End} << une;
    QTest::newRow("Shift+Home from the end")
        << une << QList<QKeyCombination>{Ctrl | Qt::Key_End, Maj | Qt::Key_Home} << une;
    QTest::newRow("Ctrl+Shift+Right takes a token and its blank")
        << une << QList<QKeyCombination>{Ctrl | Qt::Key_Home, Ctrl | Maj | Qt::Key_Right} << "FF ";
    // From column 0 of the first line, Down lands on column 0 of the second, position 5. That is
    // past the line break at position 4, which is therefore selected too.
    QTest::newRow("Shift+Down takes the line and its line break")
        << "FF 0\n3 40" << QList<QKeyCombination>{Ctrl | Qt::Key_Home, Maj | Qt::Key_Down} << "FF 0\n";
    QTest::newRow("Ctrl+Shift+End from the start selects everything")
        << "FF 0\n3 40" << QList<QKeyCombination>{Ctrl | Qt::Key_Home, Ctrl | Maj | Qt::Key_End}
        << "FF 0\n3 40";
    QTest::newRow("a plain arrow drops the selection")
        << une << QList<QKeyCombination>{Ctrl | Qt::Key_A, Qt::Key_Right} << "";
}

// The selection made with the keys, then Ctrl+C puts exactly it on the clipboard.
void Tst_Zone_Reception::Clavier()
{
    QFETCH(QString, texte);
    QFETCH(QList<QKeyCombination>, touches);
    QFETCH(QString, selection);
    Banc banc(QSize(400, 100));
    Zone_Reception &zone = *banc.zone;
    zone.appendText(texte);
    // Keys go one at a time, each starting from the cursor and anchor left by the one before,
    // which is why most rows begin with a key that sets a known place.
    for (QKeyCombination touche : std::as_const(touches))
        QTest::keyClick(&zone, touche.key(), touche.keyboardModifiers());
    QCOMPARE(zone.selectedText(), selection);

    // A marker, so that a copy with no selection shows: Ctrl+C must then leave "avant" and not put
    // an empty text in its place.
    QGuiApplication::clipboard()->setText("avant");
    QTest::keyClick(&zone, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             selection.isEmpty() ? QStringLiteral("avant") : selection);
    QCOMPARE(zone.toPlainText(), texte);
}

void Tst_Zone_Reception::Lecture_Seule_data()
{
    QTest::addColumn<QKeyCombination>("touche");
    QTest::newRow("a letter") << QKeyCombination(Qt::Key_A);
    QTest::newRow("a digit") << QKeyCombination(Qt::Key_5);
    QTest::newRow("Backspace") << QKeyCombination(Qt::Key_Backspace);
    QTest::newRow("Delete") << QKeyCombination(Qt::Key_Delete);
    QTest::newRow("Return") << QKeyCombination(Qt::Key_Return);
    QTest::newRow("paste") << (Qt::ControlModifier | Qt::Key_V);
    QTest::newRow("cut") << (Qt::ControlModifier | Qt::Key_X);
}

// Everything is selected first, so that an edit of any kind would show: a typed character or a
// paste would replace the whole text, and Backspace or Delete would empty it. The clipboard is
// compared too, since "cut" may not put the selection there either.
void Tst_Zone_Reception::Lecture_Seule()
{
    QFETCH(QKeyCombination, touche);
    Zone_Reception zone;
    zone.appendText("FF 0 3 40 ");
    zone.selectAll();
    QGuiApplication::clipboard()->setText("XYZ ");
    QTest::keyClick(&zone, touche.key(), touche.keyboardModifiers());
    QCOMPARE(zone.toPlainText(), QStringLiteral("FF 0 3 40 "));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("XYZ "));
}

void Tst_Zone_Reception::Souris()
{
    Banc banc(QSize(400, 100));
    Zone_Reception &zone = *banc.zone;
    zone.appendText("FF 0 3 40 \nA5 7 ");
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    QWidget *vue = zone.viewport();

    // In "FF 0 3 40 " column 5 is the "3". A double click takes the token alone, without the blank
    // after it.
    QTest::mouseDClick(vue, Qt::LeftButton, {}, Point(zone, 0, 5)); // on the "3"
    QCOMPARE(zone.selectedText(), QStringLiteral("3"));

    // Press on the "0", drag to the "7" on the next line.
    QTest::mousePress(vue, Qt::LeftButton, {}, Point(zone, 0, 3));
    // Both ends fall before column 3 of their line: the selection starts with the "0" and stops
    // before the "7", with the line break between them included.
    QTest::mouseMove(vue, Point(zone, 1, 3));
    QTest::mouseRelease(vue, Qt::LeftButton, {}, Point(zone, 1, 3));
    QCOMPARE(zone.selectedText(), QStringLiteral("0 3 40 \nA5 "));

    // Shift+click moves the end of the selection.
    QTest::mouseClick(vue, Qt::LeftButton, Qt::ShiftModifier, Point(zone, 0, 7));
    // The anchor is still before the "0", at column 3, where the drag began. The end comes back
    // from the second line to column 7, before the "40", which leaves "0 3 ".
    QCOMPARE(zone.selectedText(), QStringLiteral("0 3 "));
}

// Dragging below the view scrolls it line by line and extends the selection, until the
// button comes up.
void Tst_Zone_Reception::Glisser_Hors_De_La_Vue()
{
    Banc banc(QSize(400, 100));
    Zone_Reception &zone = *banc.zone;
    QString texte;
    for (int i = 0; i < 40; ++i)
        texte += QStringLiteral("L%1 \n").arg(i, 2, 10, QChar(u'0'));
    zone.setPlainText(texte);
    // The view has to be at the top, both for Point to be right and to leave lines below to scroll
    // to.
    zone.verticalScrollBar()->setValue(0);
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    QWidget *vue = zone.viewport();

    const Souris_Zone *souris = Gestion_Souris(zone);
    QVERIFY(souris);

    // Pressing before the first character sets the anchor at 0, which must hold through all the
    // scrolling.
    QTest::mousePress(vue, Qt::LeftButton, {}, Point(zone, 0, 0));
    // One move to 10 pixels below the view, and no other: what scrolls after that comes from the
    // handler's own clock, not from mouse events.
    QTest::mouseMove(vue, QPoint(20, vue->height() + 10));
    // QTRY_VERIFY keeps the event loop turning while it waits, so the clock can tick; a plain
    // check would see no scrolling.
    QTRY_VERIFY(zone.verticalScrollBar()->value() >= 3);
    QVERIFY(souris->En_Defilement());
    QTest::mouseRelease(vue, Qt::LeftButton, {}, QPoint(20, vue->height() + 10));
    const int arret = zone.verticalScrollBar()->value();
    QVERIFY(zone.selectedText().startsWith(QStringLiteral("L00 \nL01 \nL02 \nL03 \n")));
    QCOMPARE(zone.Ancre(), 0);
    // The cursor must have gone down with the view, at least to the line after the one on top.
    // Each line has 5 characters, so with `arret` at 3 that is "L04", from position 20.
    QVERIFY(zone.Curseur() >= texte.indexOf(QStringLiteral("L%1").arg(arret + 1, 2, 10, QChar(u'0'))));
    // No scrolling once the button is up: its clock is stopped with the release.
    QVERIFY(!souris->En_Defilement());
    // Gives a tick still on its way the chance to arrive; the view must stay where the release
    // left it.
    QCoreApplication::processEvents();
    QCOMPARE(zone.verticalScrollBar()->value(), arret);
}

void Tst_Zone_Reception::Menu_Contextuel()
{
    Zone_Reception zone;
    zone.appendText("FF 0 3 40 ");
    // Finds an entry by the text the user reads, null if there is none, so the presence of an
    // entry is checked before it is used.
    const auto Action = [](QMenu *menu, const QString &texte) -> QAction * {
        for (QAction *action : menu->actions())
            if (action->text() == texte)
                return action;
        return nullptr;
    };

    // The caller owns the menu it is given; the unique_ptr deletes it, and reset() below does so
    // for the first when the second takes its place.
    std::unique_ptr<QMenu> menu(zone.Creer_Menu_Contextuel());
    QVERIFY(Action(menu.get(), "Copier"));
    QVERIFY(!Action(menu.get(), "Copier")->isEnabled()); // nothing selected yet
    QVERIFY(Action(menu.get(), "Tout sélectionner"));
    Action(menu.get(), "Tout sélectionner")->trigger();
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 3 40 "));

    // A new menu, made now that there is a selection: the first was made without one, with
    // "Copier" disabled.
    menu.reset(zone.Creer_Menu_Contextuel());
    QGuiApplication::clipboard()->setText("avant");
    Action(menu.get(), "Copier")->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("FF 0 3 40 "));
}

void Tst_Zone_Reception::Repliage_data()
{
    QTest::addColumn<int>("largeur");
    QTest::newRow("the receiver's width") << Taille_Reelle.width();
    QTest::newRow("narrow, a few tokens a line") << 70;
    QTest::newRow("wide") << 900;
}

// While tokens fit the width, no token is ever split and each line holds all it can.
void Tst_Zone_Reception::Repliage()
{
    QFETCH(int, largeur);
    Banc banc(QSize(largeur, 150));
    Zone_Reception &zone = *banc.zone;
    const QString texte = Vidage(3000, 6);
    zone.appendText(texte);

    const QFontMetricsF metriques = Metriques(zone);
    const qreal utile = Largeur_Utile(zone);
    // The margins and the scroll bar may take less than 40 pixels. A larger gap would mean that
    // the window did not get the width asked for, and the row would test something else.
    QVERIFY(utile > largeur - 40); // laid out at the width asked for
    const QStringList lignes = Lignes(zone);
    QCOMPARE(lignes.join(QString()), texte);
    for (int l = 0; l < lignes.size(); ++l) {
        // Each line ends with a blank and none starts with one, so every break falls just after a
        // token's blank and no token is cut.
        QVERIFY2(lignes[l].endsWith(u' ') && !lignes[l].startsWith(u' '), qPrintable(lignes[l]));
        // The last blank is left out of the width, the same rule as in Lignes_Reference.
        QVERIFY(Largeur(metriques, QStringView(lignes[l]).chopped(1)) <= utile + 1e-3);
    }
    // The checks above would also pass with lines broken too early; the count equal to the
    // reference's is what shows that each line is filled.
    QCOMPARE(zone.Nombre_Lignes(), Lignes_Reference(texte, metriques, utile));
}

void Tst_Zone_Reception::Repliage_Suit_La_Largeur()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    const QString texte = Vidage(3000, 8);
    zone.appendText(texte);
    const int lignes = zone.Nombre_Lignes();

    zone.resize(Taille_Reelle.width() / 2, Taille_Reelle.height());
    QVERIFY(zone.Nombre_Lignes() > lignes);
    QCOMPARE(zone.toPlainText(), texte);
    // The view was at the end after the append, and the new line count must not take it away from
    // there.
    QCOMPARE(zone.verticalScrollBar()->value(), zone.verticalScrollBar()->maximum());

    // Back at the first width the count is the first one too: the layout depends on the width and
    // not on the sizes it went through.
    zone.resize(Taille_Reelle);
    QCOMPARE(zone.Nombre_Lignes(), lignes);
}

void Tst_Zone_Reception::Petites_Tailles_data()
{
    QTest::addColumn<QSize>("taille");
    QTest::newRow("nothing at all") << QSize(0, 0);
    QTest::newRow("one pixel") << QSize(1, 1);
    QTest::newRow("a thin column") << QSize(3, 200);
    QTest::newRow("a thin strip") << QSize(200, 3);
}

// Nothing fits: still every character shows, on lines of its own, and nothing loops.
void Tst_Zone_Reception::Petites_Tailles()
{
    QFETCH(QSize, taille);
    Banc banc(taille);
    Zone_Reception &zone = *banc.zone;
    const QString texte = Vidage(3000, 9);
    // Appends in pieces, so that lines broken inside tokens are also taken up again by the next
    // append.
    for (const QString &morceau : Morceaux(texte, 700))
        zone.appendText(morceau);

    QCOMPARE(zone.toPlainText(), texte);
    QCOMPARE(Lignes(zone).join(QString()), texte);
    // A line must take at least one character even when none fits; an empty one would mean a
    // layout that does not move forward.
    for (int l = 0; l < zone.Nombre_Lignes(); ++l)
        QVERIFY(!zone.Ligne(l).isEmpty());
    // Moves by line and by page in a view that may be less than one line high, with Shift so that
    // the selection is worked out as well.
    for (Qt::Key touche : {Qt::Key_PageUp, Qt::Key_Up, Qt::Key_End, Qt::Key_Down, Qt::Key_PageDown})
        QTest::keyClick(&zone, touche, Qt::ShiftModifier);
    QTest::mouseClick(zone.viewport(), Qt::LeftButton, {}, QPoint(0, 0));
    QTest::mouseDClick(zone.viewport(), Qt::LeftButton, {}, QPoint(0, 0));
    // Grabbing a widget of no size gives a null pixmap, which is accepted for the 0 × 0 row alone.
    QVERIFY(!zone.grab().isNull() || taille.isEmpty());
    zone.selectAll();
    QCOMPARE(zone.selectedText(), texte);
}

// The selection is drawn in the style's highlight colour, and only when there is one.
void Tst_Zone_Reception::Dessin()
{
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.appendText(Vidage(2000, 11));
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));

    // Looks for a single pixel of exactly the highlight colour. The check made before anything is
    // selected shows that the text and its smoothed edges do not give that colour by themselves.
    const auto Surligne = [&zone] {
        const QImage image = zone.viewport()->grab().toImage();
        const QRgb surlignage = zone.palette().color(QPalette::Highlight).rgb();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == surlignage)
                    return true;
        return false;
    };
    QVERIFY(!Surligne());
    zone.selectAll();
    QVERIFY(Surligne());
    QVERIFY(!zone.grab().isNull());
}

void Tst_Zone_Reception::Repeinte_Partielle_data()
{
    QTest::addColumn<int>("octets");  // bytes a block
    QTest::addColumn<bool>("trames"); // each block starts with a frame, marked as it comes
    QTest::addColumn<QString>("bandeau");
    QTest::newRow("blocks that stay on the last line") << 1 << false << QString();
    QTest::newRow("blocks of a few lines each") << 40 << false << QString();
    QTest::newRow("blocks of more than a page") << 400 << false << QString();
    QTest::newRow("frames marked as they come") << 6 << true << QString();
    QTest::newRow("frames marked, a few lines each") << 30 << true << QString();
    // The banner stays in place while the text moves under it, so pixels shifted along with the
    // text would leave traces of it.
    QTest::newRow("under the banner of a lost line") << 20 << false << QStringLiteral("Liaison perdue");
}

// The area paints only what an append changed and moves the rest: what is on screen after
// many appends, each painted as it came, is what painting it all at once gives.
void Tst_Zone_Reception::Repeinte_Partielle()
{
    QFETCH(int, octets);
    QFETCH(bool, trames);
    QFETCH(QString, bandeau);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.Indiquer_Liaison(bandeau);
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    QRandomGenerator hasard(5);
    for (int k = 1; k <= 60; ++k) {
        QByteArray bloc;
        // The length is given because the literal holds a zero byte, where a plain C string would
        // end. The next two bytes are a bar from 0 to 6 and any value from 0 to 255.
        if (trames)
            bloc += QByteArray("\xFF\x00", 2) + char(hasard.bounded(7)) + char(hasard.bounded(256));
        // bounded(255) stops at 254, so the filler holds no FF; only a frame's first byte, or its
        // value, can be one.
        for (int i = 0; i < octets; ++i)
            bloc += char(hasard.bounded(255));
        // The text goes in before its marks, so the block may be changed twice before it is
        // painted, which the partial repaint has to take into account.
        zone.appendText(Decodeur::Format_Hexa(bloc));
        QList<Decodeur::Trame_Vue> vues;
        Decodeur::Decoder_Trames(bloc, {}, [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); });
        if (trames && !vues.isEmpty())
            zone.Marquer_Trames(vues);
        // Lets this block be painted before the next one comes. Without it Qt would merge the
        // updates of several blocks into one repaint, and the moving of old pixels would hardly be
        // tested.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (k % 10 != 0)
            continue;
        // Read from the screen, so these are the pixels left by all the partial repaints. The grab
        // below renders the area anew and in full. Both go to RGB32 so that only colours are
        // compared, not pixel formats.
        const QImage montre =
            banc.fenetre.screen()
                ->grabWindow(banc.fenetre.winId(), zone.x(), zone.y(), zone.width(), zone.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        const QImage entier = zone.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(montre == entier, qPrintable(QStringLiteral("after %1 blocks").arg(k)));
    }
}

void Tst_Zone_Reception::Texte_Comme_DrawText_data()
{
    QTest::addColumn<QString>("texte");
    QTest::newRow("a dump") << QStringLiteral("FF 0 3 40 12 AB 7F ");
    QTest::newRow("text that is not a dump") << QStringLiteral("Zoé à 3 € ");
    // A font without these characters draws them from another one or as a placeholder; the area
    // must make the same choice as drawText and advance by the same widths.
    QTest::newRow("characters the font may lack") << QStringLiteral("a \u4E2D\u6587 \u2400 b");
}

// The area places its glyphs itself, at the advances it broke the lines with: a line looks
// exactly as QPainter::drawText draws the same text in the same font.
void Tst_Zone_Reception::Texte_Comme_DrawText()
{
    QFETCH(QString, texte);
    Banc banc;
    Zone_Reception &zone = *banc.zone;
    zone.appendText(texte);
    zone.setFocusPolicy(Qt::NoFocus); // no cursor drawn
    zone.clearFocus();
    QVERIFY(QTest::qWaitForWindowExposed(&banc.fenetre));
    const QImage vue = zone.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);

    QImage attendue(vue.size(), QImage::Format_RGB32);
    attendue.fill(zone.palette().color(QPalette::Base));
    QFont police = zone.font();
    // The area lays out its text without kerning; with it, drawText could bring some pairs closer
    // and the images would differ.
    police.setKerning(false);
    QPainter peintre(&attendue);
    peintre.setFont(police);
    peintre.setPen(zone.palette().color(QPalette::Text));
    // drawText takes the baseline and not the top of the line, hence the ascent added to the top
    // margin.
    peintre.drawText(QPointF(Zone_Reception::Marge, Zone_Reception::Marge + QFontMetricsF(police).ascent()),
                     texte);
    peintre.end();
    // The reference is one line drawn in one call, so the comparison means something only if the
    // area did not wrap the text.
    QCOMPARE(zone.Nombre_Lignes(), 1);
    QVERIFY(vue == attendue);
}

// Provides a main() with a QApplication, which widgets need. The class is declared in a source
// file, so moc's output is included below, after the class it refers to.
QTEST_MAIN(Tst_Zone_Reception)
#include "tst_zone_reception.moc"

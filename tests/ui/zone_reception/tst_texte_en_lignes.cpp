// The capped text and its line index, with simple advances (one unit a character unless
// a row says otherwise), so that every expected line can be worked out by hand.

#include "Texte_En_Lignes.h"

#include <QRandomGenerator>
#include <QtTest>

namespace {

// Cuts the text from each line's start to its visible end. That end leaves out a closing '\n' but
// keeps hanging blanks, so "AB\nCD\n" gives "AB", "CD" and "".
QStringList Lignes(const Texte_En_Lignes &texte)
{
    QStringList lignes;
    for (qsizetype l = 0; l < texte.Nombre_Lignes(); ++l)
        lignes << texte.Texte().mid(texte.Debut_Ligne(l), texte.Fin_Visible(l) - texte.Debut_Ligne(l));
    return lignes;
}

QList<qsizetype> Debuts(const Texte_En_Lignes &texte)
{
    QList<qsizetype> debuts;
    for (qsizetype l = 0; l < texte.Nombre_Lignes(); ++l)
        debuts << texte.Debut_Ligne(l);
    return debuts;
}

// The same text laid out in one go, as the reference for the incremental index.
QList<qsizetype> Debuts_En_Une_Fois(const QString &texte, qreal largeur, qsizetype capacite)
{
    // The text must fit the cap: if this reference trimmed as well, its offsets would count from a
    // different first character.
    Texte_En_Lignes frais(capacite);
    frais.Definir_Largeur(largeur);
    frais.Ajouter(texte);
    return Debuts(frais);
}

// Bytes shown the way the reception area receives them: "FF 0 3 40 ".
QString Vidage(int octets, quint32 graine)
{
    // The fixed seed gives the same bytes on every run. Each byte makes two or three characters
    // with its blank, so 400 bytes give between 800 and 1200 characters.
    QRandomGenerator hasard(graine);
    QString texte;
    for (int i = 0; i < octets; ++i)
        texte += QString::number(hasard.bounded(256), 16).toUpper() + u' ';
    return texte;
}

} // namespace

// Qt Test runs each private slot as one test, fed row by row by its `_data` namesake where there
// is one. Each test builds its own models, so the order of the slots does not matter.
class Tst_Texte_En_Lignes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Coupures_data();
    void Coupures();
    void Chasses_Propres();
    void Tolerance_data();
    void Tolerance();
    void Ajouts_Comme_En_Une_Fois_data();
    void Ajouts_Comme_En_Une_Fois();
    void Rognage_data();
    void Rognage();
    void Positions();
    void Deplacements_data();
    void Deplacements();
    void Mot_Autour_data();
    void Mot_Autour();
};

void Tst_Texte_En_Lignes::Coupures_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qreal>("largeur");
    QTest::addColumn<QStringList>("lignes");

    QTest::newRow("empty text is one empty line") << "" << 10.0 << QStringList{""};
    QTest::newRow("tokens that fit stay on one line") << "FF 0 3 40 " << 20.0 << QStringList{"FF 0 3 40 "};
    // "FF 0 3" fills the six units exactly. The blank at offset 6 hangs past the edge and the next
    // line starts at offset 7.
    QTest::newRow("a line breaks after a blank") << "FF 0 3 40 " << 6.0 << QStringList{"FF 0 3 ", "40 "};
    QTest::newRow("an exact fit is not pushed down") << "ABC DEF" << 7.0 << QStringList{"ABC DEF"};
    QTest::newRow("blanks hang past the edge") << "AB    CD" << 3.0 << QStringList{"AB    ", "CD"};
    QTest::newRow("a word wider than the width breaks anywhere")
        << "ABCDEFGHIJ" << 4.0 << QStringList{"ABCD", "EFGH", "IJ"};
    QTest::newRow("a long word after a short one")
        << "AB ABCDEFG" << 4.0 << QStringList{"AB ", "ABCD", "EFG"};
    QTest::newRow("a line break always ends a line") << "AB\nCD\n" << 10.0 << QStringList{"AB", "CD", ""};
    // A line takes at least one character even when none fits, or the layout could not advance.
    QTest::newRow("zero width: one character a line, blanks hanging")
        << "AB C" << 0.0 << QStringList{"A", "B ", "C"};
    QTest::newRow("negative width behaves as zero") << "AB" << -5.0 << QStringList{"A", "B"};
}

void Tst_Texte_En_Lignes::Coupures()
{
    QFETCH(QString, texte);
    QFETCH(qreal, largeur);
    QFETCH(QStringList, lignes);

    Texte_En_Lignes modele(100);
    modele.Definir_Largeur(largeur);
    modele.Ajouter(texte);
    QCOMPARE(Lignes(modele), lignes);
    QCOMPARE(modele.Texte(), texte);
}

// The table covers Latin-1; anything else is asked of the fallback.
void Tst_Texte_En_Lignes::Chasses_Propres()
{
    Texte_En_Lignes modele(100);
    modele.Definir_Largeur(7);
    // With these advances "W W" is 3 + 1 + 3 = 7, an exact fit. After the third "W ", an omega
    // would reach 3 + 1 + 5 = 9, so the pair moves down; at 10 units it is still too wide and is
    // split.
    modele.Definir_Chasses([](char16_t c) { return c == u'W' ? 3.0 : c < 256 ? 1.0 : 5.0; });
    modele.Ajouter(u"W W W \u03A9\u03A9");
    QCOMPARE(Lignes(modele), (QStringList{"W W ", "W ", "\u03A9", "\u03A9"}));

    modele.Definir_Largeur(100); // a new width redoes every line
    QCOMPARE(Lignes(modele), QStringList{"W W W \u03A9\u03A9"});

    // Moved down after its blank, the word still does not fit: it is split.
    Texte_En_Lignes etroit(100);
    etroit.Definir_Largeur(10);
    etroit.Definir_Chasses([](char16_t c) { return c == u'W' ? 9.0 : 1.0; });
    etroit.Ajouter(u"1 11W");
    QCOMPARE(Lignes(etroit), (QStringList{"1 ", "11", "W"}));
}

void Tst_Texte_En_Lignes::Tolerance_data()
{
    QTest::addColumn<qreal>("chasse"); // of every character
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qreal>("largeur");
    QTest::addColumn<QStringList>("lignes");

    // 1.1 + 1.1 + 1.1 adds up to 3.3000000000000003, and 6.1 eight times to 48.800000000000004.
    QTest::newRow("advances that add up a hair over the width still fit")
        << 1.1 << "ABC" << 3.3 << QStringList{"ABC"};
    QTest::newRow("pixel advances adding up a hair over")
        << 6.1 << "ABCDEFGH" << 48.8 << QStringList{"ABCDEFGH"};
    // Four units exceed 3.995 by 0.005. Together with the rows above, this places the tolerance
    // between the rounding error and 0.005.
    QTest::newRow("a two-hundredth over the width breaks")
        << 1.0 << "ABCD" << 3.995 << QStringList{"ABC", "D"};
    QTest::newRow("a token a two-hundredth too wide moves down")
        << 1.0 << "AB CD" << 4.995 << QStringList{"AB ", "CD"};
}

// Sums of advances drift by rounding: an exact fit must stay on its line, but no more
// than rounding may be forgiven.
void Tst_Texte_En_Lignes::Tolerance()
{
    QFETCH(qreal, chasse);
    QFETCH(QString, texte);
    QFETCH(qreal, largeur);
    QFETCH(QStringList, lignes);

    Texte_En_Lignes modele(100);
    modele.Definir_Chasses([chasse](char16_t) { return chasse; });
    modele.Definir_Largeur(largeur);
    modele.Ajouter(texte);
    QCOMPARE(Lignes(modele), lignes);
}

void Tst_Texte_En_Lignes::Ajouts_Comme_En_Une_Fois_data()
{
    QTest::addColumn<qreal>("largeur");
    QTest::newRow("zero width") << 0.0;
    QTest::newRow("narrower than some tokens") << 3.0;
    QTest::newRow("a few tokens a line") << 8.0;
    QTest::newRow("wider than the text") << 100.0;
}

// Appending re-wraps only the last line; cut anywhere, the lines must be those of the whole.
void Tst_Texte_En_Lignes::Ajouts_Comme_En_Une_Fois()
{
    QFETCH(qreal, largeur);
    // Holds the cases that make a cut delicate: a token of eleven characters, blanks before a '\n'
    // and at a line's start, a double blank, an empty line and a blank at the end.
    const QString texte = "FF 0 3 40 A5 ABCDEFGHIJK 7 \n 12  34\n\nFF 0 ";
    const QList<qsizetype> attendu = Debuts_En_Une_Fois(texte, largeur, 1000);

    // Both bounds are included, so pieces can be empty: i = j gives an empty middle append, which
    // must leave the lines unchanged. The 42 characters make 43 * 44 / 2 = 946 pairs of cuts.
    for (qsizetype i = 0; i <= texte.size(); ++i) {
        for (qsizetype j = i; j <= texte.size(); ++j) {
            Texte_En_Lignes modele(1000);
            modele.Definir_Largeur(largeur);
            modele.Ajouter(QStringView(texte).first(i));
            modele.Ajouter(QStringView(texte).sliced(i, j - i));
            modele.Ajouter(QStringView(texte).sliced(j));
            if (Debuts(modele) != attendu)
                QFAIL(qPrintable(QString("cut at %1 and %2").arg(i).arg(j)));
        }
    }
}

void Tst_Texte_En_Lignes::Rognage_data()
{
    QTest::addColumn<QStringList>("morceaux");
    QTest::addColumn<qreal>("largeur");
    QTest::addColumn<bool>("debut_de_mot"); // whether the kept text must start a token

    QStringList petits;
    const QString vidage = Vidage(400, 7);
    for (qsizetype p = 0; p < vidage.size(); p += 13)
        petits << vidage.mid(p, 13);
    QTest::newRow("dump in small chunks, cut where a line starts") << petits << 7.0 << true;
    // At zero width a token such as "A5 " covers two lines, so a line start alone is not enough:
    // the text kept must still begin after a separator.
    QTest::newRow("dump in small chunks, lines of one character") << petits << 0.0 << true;
    QTest::newRow("one append far over the cap") << QStringList{vidage} << 7.0 << true;
    // 210 letters without a separator leave no token start to cut at, so the cap has to win and
    // the last column is false.
    QTest::newRow("a word longer than the cap, in pieces")
        << QStringList(30, QString(7, u'A')) << 7.0 << false;
    QTest::newRow("line breaks in the text")
        << QStringList(40, QStringLiteral("FF 0\n3 40 ")) << 6.0 << true;
}

void Tst_Texte_En_Lignes::Rognage()
{
    QFETCH(QStringList, morceaux);
    QFETCH(qreal, largeur);
    QFETCH(bool, debut_de_mot);

    Texte_En_Lignes modele(20);
    modele.Definir_Largeur(largeur);
    QString tout;
    qsizetype retires = 0;
    for (const QString &morceau : std::as_const(morceaux)) {
        tout += morceau;
        // Ajouter returns how many characters it removed from the front. Their sum turns an offset
        // in the kept text into one in everything appended.
        retires += modele.Ajouter(morceau);
        const QString &garde = modele.Texte();
        QVERIFY(garde.size() <= modele.Capacite_Maximale());
        QVERIFY(garde.size() >= std::min(tout.size(), modele.Capacite_Minimale()));
        QCOMPARE(retires, tout.size() - garde.size());
        QVERIFY(tout.endsWith(garde));
        // The last character removed must be a separator, so that no token is left cut at the
        // front. The check on `retires` also keeps the index from being -1.
        if (debut_de_mot && retires > 0)
            QVERIFY(Texte_En_Lignes::Est_Separateur(tout.at(retires - 1).unicode()));
        // Trimming shifts the starts and can change where the first lines wrap, so the index is
        // compared with a fresh layout of the kept text after each append.
        QCOMPARE(Debuts(modele), Debuts_En_Une_Fois(garde, largeur, 20));
    }
    // Without this, a row that stayed under the cap would pass with no trimming tested.
    QVERIFY(retires > 0);
}

void Tst_Texte_En_Lignes::Positions()
{
    Texte_En_Lignes modele(100);
    modele.Definir_Largeur(6);
    modele.Ajouter(u"FF 0 3 40 \nAB");
    QCOMPARE(Lignes(modele), (QStringList{"FF 0 3 ", "40 ", "AB"}));

    QCOMPARE(modele.Ligne_De(0), 0);
    QCOMPARE(modele.Ligne_De(6), 0);
    QCOMPARE(modele.Ligne_De(7), 1);  // the first character of the next line
    QCOMPARE(modele.Ligne_De(13), 2); // the very end
    QCOMPARE(modele.Abscisse(8), 1.0);
    QCOMPARE(modele.Abscisse(13), 2.0);

    QCOMPARE(modele.Position_A(1, -3), 7);
    QCOMPARE(modele.Position_A(1, 0.4), 7);
    QCOMPARE(modele.Position_A(1, 0.6), 8);
    QCOMPARE(modele.Position_A(1, 100), 10); // before the line break, not after it
    QCOMPARE(modele.Position_A(2, 100), 13);
}

// Lines "FF 0 3 ", "40 " and "AB": a wrapped line, a line ended by '\n', the last one.
const QString Trois_Lignes = "FF 0 3 40 \nAB";

void Tst_Texte_En_Lignes::Deplacements_data()
{
    using M = Texte_En_Lignes::Mouvement;
    QTest::addColumn<int>("depart");
    QTest::addColumn<Texte_En_Lignes::Mouvement>("mouvement");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("arrivee");

    QTest::newRow("next character at the end stays") << 13 << M::Caractere_Suivant << 1 << 13;
    QTest::newRow("previous character at the start stays") << 0 << M::Caractere_Precedent << 1 << 0;
    QTest::newRow("next word skips the token and its blank") << 0 << M::Mot_Suivant << 1 << 3;
    QTest::newRow("next word from a blank") << 2 << M::Mot_Suivant << 1 << 3;
    QTest::newRow("previous word back to the token's start") << 9 << M::Mot_Precedent << 1 << 7;
    // Going back from 11 passes the '\n' at 10 and the blank at 9 before reaching "40", which
    // starts at 7.
    QTest::newRow("previous word across a line break") << 11 << M::Mot_Precedent << 1 << 7;
    QTest::newRow("down keeps the column") << 1 << M::Ligne_Suivante << 1 << 8;
    // Column 6 does not exist on "40 ", which is three units wide, so the position stops at 10,
    // before the '\n'.
    QTest::newRow("down onto a shorter line goes to its end") << 6 << M::Ligne_Suivante << 1 << 10;
    QTest::newRow("down on the last line goes to the end") << 11 << M::Ligne_Suivante << 1 << 13;
    QTest::newRow("up on the first line goes to the start") << 3 << M::Ligne_Precedente << 1 << 0;
    QTest::newRow("page down past the last line goes to the end") << 0 << M::Page_Suivante << 5 << 13;
    QTest::newRow("page up by two lines keeps the column") << 12 << M::Page_Precedente << 2 << 1;
    QTest::newRow("home of a wrapped line") << 9 << M::Debut_Ligne << 1 << 7;
    // Offset 7 already belongs to the next line, so the end of this wrapped line has to be 6;
    // going to 7 would land one line lower.
    QTest::newRow("end of a wrapped line stops before its blank") << 2 << M::Fin_Ligne << 1 << 6;
    QTest::newRow("end of a line stops before its line break") << 8 << M::Fin_Ligne << 1 << 10;
    QTest::newRow("end of the last line") << 11 << M::Fin_Ligne << 1 << 13;
}

void Tst_Texte_En_Lignes::Deplacements()
{
    QFETCH(int, depart);
    QFETCH(Texte_En_Lignes::Mouvement, mouvement);
    QFETCH(int, page);
    QFETCH(int, arrivee);
    Texte_En_Lignes modele(100);
    modele.Definir_Largeur(6);
    modele.Ajouter(Trois_Lignes);
    QCOMPARE(modele.Deplacer(depart, mouvement, page), arrivee);
}

void Tst_Texte_En_Lignes::Mot_Autour_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("mot");
    QTest::newRow("inside a token") << 5 << "3";
    QTest::newRow("on the blank after a token") << 4 << "0";
    QTest::newRow("at the very end") << 13 << "AB";
    QTest::newRow("between a blank and a line break") << 10 << "";
}

void Tst_Texte_En_Lignes::Mot_Autour()
{
    QFETCH(int, position);
    QFETCH(QString, mot);
    Texte_En_Lignes modele(100);
    modele.Definir_Largeur(6);
    modele.Ajouter(Trois_Lignes);
    // The range is half-open, and its offsets apply to Trois_Lignes because 13 characters under a
    // cap of 100 are not trimmed.
    const auto [debut, fin] = modele.Mot_Autour(position);
    QCOMPARE(Trois_Lignes.mid(debut, fin - debut), mot);
}

// No application object is created: the advances come from functions here, not from fonts, so
// these tests need no display.
QTEST_APPLESS_MAIN(Tst_Texte_En_Lignes)
#include "tst_texte_en_lignes.moc"

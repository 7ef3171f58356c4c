// Searching the dump: reading what the user types (and saying why it is no pattern),
// finding every match, keeping the matches while the area appends and drops its oldest
// text, and going from one to the next.

#include "Recherche_Vidage.h"
#include "Texte_En_Lignes.h"

#include <QRandomGenerator>
#include <QtTest>

using Motif = Recherche_Vidage::Motif;
using Saisie = Recherche_Vidage::Saisie;
using Refus = Recherche_Vidage::Refus;
using Occurrences = std::vector<Recherche_Vidage::Occurrence>;
// The data tables store these types in columns and QFETCH takes them back by type, which goes
// through Qt's meta-type system.
Q_DECLARE_METATYPE(Motif)
Q_DECLARE_METATYPE(Saisie)
Q_DECLARE_METATYPE(Refus)

namespace {

// Stands for a wildcard among the byte values of a pattern, as in {0xFF, 0, 3, X}.
constexpr int X = Recherche_Vidage::Quelconque;

// Matches as the texts they cover, which reads better in a table than positions.
QStringList Couverts(const QString &texte, const Occurrences &occurrences)
{
    QStringList couverts;
    // Each match becomes its start, a colon and its text, with `fin` one past the last character.
    // A match from 0 to 9 in "FF 0 3 40 FF" gives "0:FF 0 3 40", so a wrong position shows even
    // where the text covered is the same.
    for (const auto &o : occurrences)
        couverts << QString::number(o.debut) + u':' + texte.mid(o.debut, o.fin - o.debut);
    return couverts;
}

// Bytes the way the reception area receives them, frames of bar 3 among them.
QString Vidage(int octets, quint32 graine)
{
    // A fixed seed gives the same dump on every run, so a failing step can be replayed.
    QRandomGenerator hasard(graine);
    QString texte;
    for (int i = 0; i < octets; ++i) {
        // About one turn in eight starts a frame: its three fixed bytes here, its last byte from
        // the line after the branch. That makes four bytes, so `i` moves by 3 here and by 1 in the
        // loop. A frame begun on the last turns runs up to three bytes past `octets`.
        if (hasard.bounded(8) == 0) {
            texte += QStringLiteral("FF 0 3 ");
            i += 3;
        }
        // No leading zero is written: 10 gives "A " and 255 gives "FF ", so tokens are one or two
        // digits long and positions can't be worked out from a byte count.
        texte += QString::number(hasard.bounded(256), 16).toUpper() + u' ';
    }
    return texte;
}

} // namespace

// Qt Test runs the private slots as tests and pairs each one with the slot of the same name ending
// in _data, which fills its table. The first tests check reading and searching without state; the
// later ones check the matches an object keeps, taking the plain search as their reference.
class Tst_Recherche_Vidage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void Lecture_Motif_data();
    void Lecture_Motif();
    void Textes_Refus_data();
    void Textes_Refus();
    void Occurrences_data();
    void Occurrences();
    void Suivi_Comme_Recherche_Neuve_data();
    void Suivi_Comme_Recherche_Neuve();
    void Courante_Suit_Le_Texte();
    void Ordre_Suivante_Precedente();
};

void Tst_Recherche_Vidage::Lecture_Motif_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<Saisie>("sorte");
    QTest::addColumn<Refus>("refus");
    QTest::addColumn<Motif>("motif");
    QTest::addColumn<qsizetype>("octets"); // counted, also when too many

    // The expected count comes from the pattern itself, so an accepted row can't contradict
    // itself.
    const auto accepte = [](const char *nom, const QString &saisie, Saisie sorte, const Motif &motif) {
        QTest::newRow(nom) << saisie << sorte << Refus::Aucun << motif << qsizetype(motif.size());
    };
    // Each refusal expects an empty pattern. `octets` matters for Trop_Long only: the test doesn't
    // compare the count for the other refusals, so their 0 claims nothing.
    const auto refuse = [](const char *nom, const QString &saisie, Saisie sorte, Refus refus,
                           qsizetype octets = 0) {
        QTest::newRow(nom) << saisie << sorte << refus << Motif{} << octets;
    };
    accepte("bytes and a wildcard", "FF 00 03 ??", Saisie::Hexa, {0xFF, 0, 3, X});
    accepte("lower case, one digit, a lone question mark", " ff 0  3 ? ", Saisie::Hexa, {0xFF, 0, 3, X});
    accepte("bytes written together two digits each", "FF0003 ??", Saisie::Hexa, {0xFF, 0, 3, X});
    accepte("bytes and a wildcard all together", "FF0003??", Saisie::Hexa, {0xFF, 0, 3, X});
    accepte("together, lower case, a lone question mark last", "ff0003?", Saisie::Hexa, {0xFF, 0, 3, X});
    accepte("a lone question mark between bytes together", "FF?03", Saisie::Hexa, {0xFF, X, 3});
    accepte("question marks together, two a byte", "????FF", Saisie::Hexa, {X, X, 0xFF});
    accepte("blank input is an empty pattern", "   ", Saisie::Hexa, {});
    // 256 bytes is the last length accepted; the row with 257 below holds the other side of the
    // limit.
    accepte("the most bytes", QStringLiteral("A ").repeated(256), Saisie::Hexa, Motif(256, 0xA));
    accepte("the most bytes, together", QStringLiteral("0A").repeated(256), Saisie::Hexa, Motif(256, 0xA));
    accepte("text is its bytes", "OK ?", Saisie::Texte, {0x4F, 0x4B, 0x20, 0x3F});
    accepte("text outside ASCII is its UTF-8", "é", Saisie::Texte, {0xC3, 0xA9});
    accepte("text that reads as hexadecimal stays text", "FF", Saisie::Texte, {0x46, 0x46});
    accepte("text that reads as an ambiguous pattern stays text", "F03?", Saisie::Texte,
            {0x46, 0x30, 0x33, 0x3F});

    refuse("a letter past F", "FF 0G", Saisie::Hexa, Refus::Invalide);
    // Common number parsers take a sign, so this row makes sure that one isn't let through as part
    // of a byte.
    refuse("a sign before a byte", "-1", Saisie::Hexa, Refus::Invalide);
    refuse("an odd run of digits", "FFF", Saisie::Hexa, Refus::Ambigu);
    refuse("an odd run of digits before a wildcard", "F03??", Saisie::Hexa, Refus::Ambigu);
    refuse("a digit and a question mark, not half a byte", "FF 3?", Saisie::Hexa, Refus::Ambigu);
    refuse("three question marks", "???", Saisie::Hexa, Refus::Ambigu);
    // The limit is passed long before the G, yet the answer is Invalide: reading has to go on past
    // 256 bytes, both to find a bad word and to give the full count in the rows below.
    refuse("a bad word after too many bytes still is one", QStringLiteral("A ").repeated(300) + "G",
           Saisie::Hexa, Refus::Invalide);
    refuse("too many bytes", QStringLiteral("A ").repeated(257), Saisie::Hexa, Refus::Trop_Long, 257);
    refuse("too many bytes, together", QStringLiteral("FF").repeated(300), Saisie::Hexa, Refus::Trop_Long,
           300);
    // The limit counts UTF-8 bytes, not characters: 200 letters of two bytes each make 400.
    refuse("too many bytes of text", QStringLiteral("é").repeated(200), Saisie::Texte, Refus::Trop_Long,
           400);
}

void Tst_Recherche_Vidage::Lecture_Motif()
{
    QFETCH(QString, saisie);
    QFETCH(Saisie, sorte);
    QFETCH(Refus, refus);
    QFETCH(Motif, motif);
    QFETCH(qsizetype, octets);
    const Recherche_Vidage::Lecture lecture = Recherche_Vidage::Lire(saisie, sorte);
    QCOMPARE(lecture.refus, refus);
    QCOMPARE(lecture.motif, motif);
    // The count is compared only where it has a meaning: for an accepted pattern, and for one too
    // long, whose message quotes it.
    if (refus == Refus::Aucun || refus == Refus::Trop_Long)
        QCOMPARE(lecture.octets, octets);
    const std::optional<Motif> lu = Recherche_Vidage::Lire_Motif(saisie, sorte);
    // Blank input is accepted, so it must give an optional that holds an empty pattern, not an
    // empty optional.
    QCOMPARE(lu.has_value(), refus == Refus::Aucun);
    QCOMPARE(Recherche_Vidage::Texte_Refus(lecture).isEmpty(), refus == Refus::Aucun);
    if (sorte == Saisie::Hexa && refus == Refus::Aucun) {
        // The same bytes written together, two characters a byte, read the same.
        QString ensemble;
        for (const int octet : motif)
            ensemble += octet == X ? QStringLiteral("??")
                                   : QStringLiteral("%1").arg(octet, 2, 16, QChar(u'0'));
        QCOMPARE(Recherche_Vidage::Lire_Motif(ensemble, sorte), lu);
    }
}

// What the search bar says of each refusal, the count of a pattern too long in it.
void Tst_Recherche_Vidage::Textes_Refus_data()
{
    QTest::addColumn<QString>("saisie");
    QTest::addColumn<Saisie>("sorte");
    // When true, the message leaves out the number of bytes and gives only the limit.
    QTest::addColumn<bool>("coupe");
    QTest::addColumn<QString>("texte");

    QTest::newRow("not hexadecimal") << "FF 0G" << Saisie::Hexa << false << "Motif invalide";
    QTest::newRow("digits that read two ways")
        << "F03??" << Saisie::Hexa << false << "Motif ambigu : deux chiffres par octet collé";
    QTest::newRow("question marks that read two ways")
        << "FF ???" << Saisie::Hexa << false << "Motif ambigu : ?? par octet quelconque";
    QTest::newRow("too long") << QStringLiteral("FF ").repeated(300) << Saisie::Hexa << false
                              << "Motif trop long : 300 octets, au plus 256";
    QTest::newRow("too long, the box full") << QStringLiteral("FF ").repeated(300) << Saisie::Hexa << true
                                            << "Motif trop long : au plus 256 octets";
    // 129 letters of two bytes make 258 bytes, the shortest such text past the limit.
    QTest::newRow("text too long") << QStringLiteral("é").repeated(129) << Saisie::Texte << false
                                   << "Motif trop long : 258 octets, au plus 256";
}

void Tst_Recherche_Vidage::Textes_Refus()
{
    QFETCH(QString, saisie);
    QFETCH(Saisie, sorte);
    QFETCH(bool, coupe);
    QFETCH(QString, texte);
    QCOMPARE(Recherche_Vidage::Texte_Refus(Recherche_Vidage::Lire(saisie, sorte), coupe), texte);
}

void Tst_Recherche_Vidage::Occurrences_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<Motif>("motif");
    QTest::addColumn<QStringList>("couverts");

    // The optional is dereferenced unchecked, since this pattern is known to read. Its "00" and
    // "03" must match the dump's "0" and "3", so bytes are compared by value, not by spelling.
    const Motif barre_3 = *Recherche_Vidage::Lire_Motif(u"FF 00 03 ??", Saisie::Hexa);
    QTest::newRow("a bar's frames among others")
        << "FF 0 3 40 FF 0 2 10 41 FF 0 3 7 " << barre_3 << QStringList{"0:FF 0 3 40", "23:FF 0 3 7"};
    QTest::newRow("the bar shortcut is that pattern")
        << "FF 0 3 40 FF 0 2 10 41 FF 0 3 7 " << Recherche_Vidage::Motif_Barre(3)
        << QStringList{"0:FF 0 3 40", "23:FF 0 3 7"};
    QTest::newRow("a wildcard first") << "1 FF 0 2 FF 0 " << Motif{X, 0} << QStringList{"2:FF 0", "9:FF 0"};
    // A line break parts tokens as a blank does, and the match covers it.
    QTest::newRow("across a line break in the text")
        << "40 FF 0\n3 40 " << barre_3 << QStringList{"3:FF 0\n3 40"};
    // The line feed is byte 0A, written "A" in the dump. The first 4F 4B is followed by 4F, so
    // only the pair at position 6 matches.
    QTest::newRow("text, by the bytes that spell it")
        << "4F 4B 4F 4B A " << *Recherche_Vidage::Lire_Motif(u"OK\n", Saisie::Texte)
        << QStringList{"6:4F 4B A"};
    // After a match the search goes on from the next token, not from the end of the match: three
    // FF give matches at 0 and 3.
    QTest::newRow("overlapping matches all count")
        << "FF FF FF " << Motif{0xFF, 0xFF} << QStringList{"0:FF FF", "3:FF FF"};
    // FFF has three digits and xy is no number, so neither counts as a byte even for a wildcard.
    QTest::newRow("a token that is not a byte matches nothing, not even a wildcard")
        << "FF FFF 0 3 40 xy " << Motif{X} << QStringList{"0:FF", "7:0", "9:3", "11:40"};
    QTest::newRow("the last token without its blank")
        << "2 FF 0 3 4" << barre_3 << QStringList{"2:FF 0 3 4"};
    QTest::newRow("the pattern running past the end") << "FF 0 3 " << barre_3 << QStringList{};
    QTest::newRow("no match") << "FF 0 2 40 FF 0 4 40 " << barre_3 << QStringList{};
    QTest::newRow("an empty pattern matches nothing") << "FF 0 3 40 " << Motif{} << QStringList{};
    QTest::newRow("empty text") << "" << barre_3 << QStringList{};
}

void Tst_Recherche_Vidage::Occurrences()
{
    QFETCH(QString, texte);
    QFETCH(Motif, motif);
    QFETCH(QStringList, couverts);
    QCOMPARE(Couverts(texte, Recherche_Vidage::Chercher(texte, motif)), couverts);
    Recherche_Vidage recherche;
    // The matches kept by an object must equal those of the static search just checked.
    recherche.Definir(motif, texte);
    QCOMPARE(Couverts(texte, recherche.Toutes()), couverts);
}

// The area appends blocks, some cut inside a token, and past its bound drops its oldest
// words; at every step the matches kept are those a search of the whole text finds.
void Tst_Recherche_Vidage::Suivi_Comme_Recherche_Neuve_data()
{
    QTest::addColumn<QString>("flux");
    QTest::addColumn<Motif>("motif");
    QTest::addColumn<qsizetype>("capacite");

    const QString vidage = Vidage(3000, 22);
    const Motif barre_3 = Recherche_Vidage::Motif_Barre(3);
    // 3000 bytes take roughly 9000 characters at most, well under this capacity, so the row covers
    // appending alone.
    QTest::newRow("a bar's frames, nothing dropped") << vidage << barre_3 << qsizetype(100'000);
    QTest::newRow("a bar's frames, after the area trims its oldest text")
        << vidage << barre_3 << qsizetype(300);
    QTest::newRow("one byte, after trims") << vidage << Motif{0xFF} << qsizetype(300);
    QTest::newRow("overlapping wildcards, after trims") << vidage << Motif{X, X, X} << qsizetype(300);
    // 200 bytes need at least 399 characters with their blanks, against a capacity of 100, so no
    // match may ever appear.
    QTest::newRow("a pattern longer than what is held") << vidage << Motif(200, X) << qsizetype(100);
    // The area cuts a word longer than it holds: what is left of it may read as a byte.
    QString longs;
    // The runs of F grow from 1 to 97 characters, then start again. A long one is no byte, but cut
    // down to its last one or two F it reads as one, and {X, 0, 3} gains a match that wasn't there
    // before the cut.
    for (int i = 0; i < 300; ++i)
        longs += QStringLiteral("F").repeated(1 + i % 97) + QStringLiteral(" 0 3 A B C D E ");
    QTest::newRow("words longer than what is held, cut at the front")
        << longs << Motif{X, 0, 3} << qsizetype(40);
}

void Tst_Recherche_Vidage::Suivi_Comme_Recherche_Neuve()
{
    QFETCH(QString, flux);
    QFETCH(Motif, motif);
    QFETCH(qsizetype, capacite);
    Texte_En_Lignes zone(capacite);
    Recherche_Vidage recherche;
    // The pattern is set on the still empty area, so every match has to come from following the
    // text.
    recherche.Definir(motif, zone.Texte());
    QRandomGenerator hasard(5);
    qsizetype retires = 0;
    for (qsizetype p = 0; p < flux.size();) {
        // Blocks of 1 to 40 characters often end inside a token. A last token "F" may become "FF"
        // or "FFF" with the next block, so a match ending there can change or vanish.
        const qsizetype taille = std::min<qsizetype>(1 + hasard.bounded(40), flux.size() - p);
        const qsizetype retire = zone.Ajouter(QStringView(flux).mid(p, taille));
        retires += retire;
        p += taille;
        // Follows each append with the text as it now stands and the number of characters dropped
        // from its front, by which the kept positions must move back.
        recherche.Suivre(zone.Texte(), retire);
        QCOMPARE(recherche.Toutes(), Recherche_Vidage::Chercher(zone.Texte(), motif));
    }
    // Guards the table itself: text must have been dropped exactly in the rows whose capacity is
    // smaller than the stream, or the trimming rows would prove nothing.
    QCOMPARE(retires > 0, capacite < flux.size());
}

void Tst_Recherche_Vidage::Courante_Suit_Le_Texte()
{
    QString texte = QStringLiteral("FF 0 3 1 FF 0 3 2 ");
    Recherche_Vidage recherche;
    recherche.Definir(Recherche_Vidage::Motif_Barre(3), texte);
    // The frames start at 0 and 9, so the first one from position 1 on is number 1.
    QCOMPARE(recherche.Aller_Suivante(1), 1);

    // Text after it, then the first match dropped: the current one is the same text.
    texte += QStringLiteral("FF 0 3 3 ");
    recherche.Suivre(texte, 0);
    QCOMPARE(recherche.Courante(), 1);
    // Each frame takes 9 characters. Dropping the first moves the current match from start 9 to 0
    // and from number 1 to 0.
    texte = texte.mid(9) + QStringLiteral("FF 0 3 4 ");
    recherche.Suivre(texte, 9);
    QCOMPARE(recherche.Courante(), 0);
    const auto courante = recherche.A(recherche.Courante());
    QCOMPARE(texte.mid(courante.debut, courante.fin - courante.debut), u"FF 0 3 2");

    // Once its text is dropped there is no current match, and the next is the first.
    texte = texte.mid(9) + QStringLiteral("FF 0 3 5 ");
    // This drops the frame ending in 2, the current one. Those ending in 3, 4 and 5 remain, and
    // none of them may take its place as current.
    recherche.Suivre(texte, 9);
    QCOMPARE(recherche.Courante(), -1);
    QCOMPARE(recherche.Nombre(), 3);
    QCOMPARE(recherche.Aller_Suivante(0), 0);

    // Cleared: nothing is left to go to.
    recherche.Suivre(u"", texte.size());
    QCOMPARE(recherche.Nombre(), 0);
    QCOMPARE(recherche.Courante(), -1);
    QCOMPARE(recherche.Aller_Precedente(0), -1);
}

void Tst_Recherche_Vidage::Ordre_Suivante_Precedente()
{
    const QString texte = QStringLiteral("FF 0 3 1 2 FF 0 3 2 3 FF 0 3 3 ");
    Recherche_Vidage recherche;
    recherche.Definir(Recherche_Vidage::Motif_Barre(3), texte);
    QCOMPARE(recherche.Nombre(), 3);

    // With none current, from a position: the next starts there or after it, the previous before it.
    QCOMPARE(recherche.Aller_Suivante(11), 1);
    // Once a match is current, the steps go from it and the position no longer counts: 0 leads on
    // to number 2.
    QCOMPARE(recherche.Aller_Suivante(0), 2);
    QCOMPARE(recherche.Aller_Suivante(0), 0);   // past the last, the first again
    QCOMPARE(recherche.Aller_Precedente(0), 2); // before the first, round to the last
    QCOMPARE(recherche.Aller_Precedente(0), 1);

    // Setting the same pattern again leaves no match current, so the position counts again: the
    // last start before 12 is 11, number 1.
    recherche.Definir(recherche.Motif_Cherche(), texte);
    QCOMPARE(recherche.Aller_Precedente(12), 1);
    recherche.Definir(recherche.Motif_Cherche(), texte);
    // No match starts at or after the end of the text, so the search wraps to the first; likewise
    // none starts before 0 below, which wraps to the last.
    QCOMPARE(recherche.Aller_Suivante(texte.size()), 0);
    recherche.Definir(recherche.Motif_Cherche(), texte);
    QCOMPARE(recherche.Aller_Precedente(0), 2);

    QCOMPARE(recherche.Premiere_Finissant_Apres(0), 0);
    // The end must lie strictly after the position: the first match ends at 8, so asking from 8
    // gives number 1. Past them all, the answer is the number of matches, 3, not -1.
    QCOMPARE(recherche.Premiere_Finissant_Apres(recherche.A(0).fin), 1);
    QCOMPARE(recherche.Premiere_Finissant_Apres(texte.size()), 3);
}

// Runs without a GUI application, as nothing here needs a widget. The .moc include that follows is
// needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(Tst_Recherche_Vidage)
#include "tst_recherche_vidage.moc"

// The settings file's own reading against Qt's INI reader, and the store's writing
// against Qt's INI writer: files without values of other types read and are written
// byte for byte as Qt does, so that files already on the disk load as they always
// have and files written now read the same in an earlier Orvanne.

#include "Fichier_Ini.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QtTest>

namespace {

// Every key of `settings` and its value, as Qt gives them.
QVariantMap Valeurs(QSettings &settings)
{
    // The map sorts by key, so two readers that list the same keys in different orders still
    // compare equal.
    QVariantMap valeurs;
    const QStringList cles = settings.allKeys();
    for (const QString &cle : cles)
        valeurs.insert(cle, settings.value(cle));
    return valeurs;
}

// A file that cannot be opened gives an empty array, the same as an empty file; a caller that
// needs to tell them apart must check for itself.
QByteArray Contenu(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// Opened without text mode, so line ends and odd bytes reach the disk unchanged. The file is
// closed on return, which makes the contents ready for the QSettings opened next.
bool Ecrire(const QString &chemin, const QByteArray &contenu)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::WriteOnly | QIODevice::Truncate)
           && fichier.write(contenu) == contenu.size();
}

} // namespace

class Tst_Fichier_Ini : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void lu_comme_qt_le_lit_data();
    void lu_comme_qt_le_lit();
    void valeurs_a_arobase_lues_en_texte_data();
    void valeurs_a_arobase_lues_en_texte();
    void ecrit_comme_qt_l_ecrit_data();
    void ecrit_comme_qt_l_ecrit();

private:
    Stockage_Temporaire m_stockage;
    int m_fichiers = 0; // each file has a name of its own: QSettings caches by name
};

// When this check fails, Qt Test runs none of the test functions, so they can count on the folder
// being there.
void Tst_Fichier_Ini::initTestCase()
{
    QVERIFY(m_stockage.Est_Pret());
}

void Tst_Fichier_Ini::lu_comme_qt_le_lit_data()
{
    QTest::addColumn<QByteArray>("contenu");

    QTest::newRow("what the program writes")
        << QByteArray("[Ports]\nCom1=/dev/ttyUSB0\n\n[Settings]\nBit_Arret=0\nBit_Donnee=4\nVitesse=5\n");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("keys before any section, [General] and [%General]")
        << QByteArray("a=1\n[General]\nb=2\n[%General]\nc=3\n[general]\nd=4\n");
    QTest::newRow("section and key in other cases")
        << QByteArray("[settings]\nVITESSE=3\n[Settings]\nvitesse=4\n");
    QTest::newRow("one section in two places, a key twice")
        << QByteArray("[S]\na=1\n[T]\nb=2\n[S]\na=3\nc=4\n");
    QTest::newRow("blanks around keys and values, tabs, CRLF")
        << QByteArray("  [S]  \r\n\t a \t=\t 1 2 \t\r\n b=\r\n");
    QTest::newRow("comments, a comment after a value")
        << QByteArray("; first\n[S]\n;a=1\nb=2 ; two\n c=3;\n  ; indented\n");
    QTest::newRow("quotes: blanks kept, an = and a ; inside, a line end inside")
        << QByteArray("[S]\na=\" x \"\nb=\"p=q;r\"\nc=\"one\ntwo\"\nd=x\"y\"z\n");
    QTest::newRow("escapes") << QByteArray(
        "[S]\na=\\a\\b\\f\\n\\r\\t\\v\\\"\\?\\'\\\\\nb=\\x41\\x4a2\\101\\0\nc=\\q\\x\n"
        "d=x\\\ny\ne=\\\r\nf=end \\x20\n");
    QTest::newRow("escape at the very end of the file") << QByteArray("[S]\na=x\\");
    QTest::newRow("lists: commas, quoted commas, blanks, empty items")
        << QByteArray("[S]\na=12,5\nb= x , y ,z \nc=\"1,2\",3\nd=,\ne=\" a \" , b\n");
    QTest::newRow("\"@@\" for a text that begins with \"@\", alone and in a list")
        << QByteArray("[S]\na=@@x\nb=@@1,@@@2,3\nc=@\nd=x@y\n");
    QTest::newRow("names escaped: %XX, %UXXXX, backslash, a bad %") << QByteArray(
        "[%53ettings]\n%56itesse=1\nk%C3%A9=2\nu%U00e9=3\na\\b=4\np%zz=5\nq%=6\n[x\\y]\nz=7\n");
    QTest::newRow("UTF-8 values and keys, a sequence cut by quotes")
        << QByteArray("[S]\nclé=été\nq=\"\xc3\"\xa9\nbad=\xff\xfe\n");
    QTest::newRow("byte-order mark before a section") << QByteArray("\xef\xbb\xbf[S]\na=1\n");
    QTest::newRow("byte-order mark before a key") << QByteArray("\xef\xbb\xbf"
                                                                "a=1\n[S]\nb=2\n");
    QTest::newRow("byte-order mark before a comment") << QByteArray("\xef\xbb\xbf; réglages\n[S]\na=1\n");
    QTest::newRow("byte-order mark before a blank line") << QByteArray("\xef\xbb\xbf\r\n[S]\r\na=1\r\n");
    QTest::newRow("byte-order mark before a malformed line") << QByteArray("\xef\xbb\xbf[S\na=1\n");
    QTest::newRow("a section without its ]") << QByteArray("[Settings\nVitesse=3\nPort=2\n");
    QTest::newRow("a line without =") << QByteArray("[S]\nVitesse=3\nPort\n");
    QTest::newRow("a section header with more after it") << QByteArray("[S] x=1\na=2\n[T]]\nb=3\n");
    QTest::newRow("two sections spell one key") << QByteArray("[a]\nb\\c=1\n[a\\b]\nc=2\n");
    QTest::newRow("a key without a name") << QByteArray("[S]\n=1\na=2\n");
    static constexpr char Octets_Divers[] = "[S]\na=x\0y\nb=\x01\x7f\n";
    QTest::newRow("NUL and other bytes") << QByteArray(Octets_Divers, sizeof Octets_Divers - 1);
}

// Files without values of other types: the same keys, values, and the same verdict on
// malformed lines, as Qt's own reader gives; but a byte-order mark at the start is no
// part of the text, which Qt's reader takes for a malformed line: the file is read as
// Qt reads what follows the mark.
void Tst_Fichier_Ini::lu_comme_qt_le_lit()
{
    QFETCH(QByteArray, contenu);
    // Two files: QSettings keeps one parse per file name, whatever the format.
    const QString par_qt = m_stockage.Dossier() + QStringLiteral("/qt-%1.ini").arg(++m_fichiers);
    const QString par_le_store = m_stockage.Dossier() + QStringLiteral("/store-%1.conf").arg(m_fichiers);
    QVERIFY(Ecrire(par_qt, contenu.startsWith("\xef\xbb\xbf") ? contenu.sliced(3) : contenu));
    QVERIFY(Ecrire(par_le_store, contenu));
    QSettings qt(par_qt, QSettings::IniFormat);
    const QVariantMap attendues = Valeurs(qt);

    // Values are compared as QSettings gives them: it has no value for a key without a
    // name, which it takes for its section.
    QSettings store(par_le_store, Fichier_Ini::Format());
    QCOMPARE(Valeurs(store), attendues);
    const Fichier_Ini::Lecture lecture = Fichier_Ini::Lire(contenu);
    QCOMPARE(lecture.valeurs.keys(), attendues.keys());
    QCOMPARE(lecture.bien_forme, qt.status() != QSettings::FormatError);
}

void Tst_Fichier_Ini::valeurs_a_arobase_lues_en_texte_data()
{
    QTest::addColumn<QByteArray>("ecrit");
    QTest::addColumn<QVariant>("lu");

    // The expected text is the value with its escapes resolved and nothing more: \xB becomes the
    // byte 11, and the brackets are ordinary characters.
    QTest::newRow("a string list claiming hundreds of millions of items")
        << QByteArray("@Variant(\\0\\0\\0\\xB(1i 2)")
        << QVariant(QStringLiteral("@Variant(\0\0\0\x0b(1i 2)"));
    QTest::newRow("a date") << QByteArray("@DateTime(\\0\\0\\0\\x10)")
                            << QVariant(QStringLiteral("@DateTime(\0\0\0\x10)"));
    QTest::newRow("bytes") << QByteArray("@ByteArray(2)") << QVariant(QStringLiteral("@ByteArray(2)"));
    QTest::newRow("a size") << QByteArray("@Size(1 2)") << QVariant(QStringLiteral("@Size(1 2)"));
    QTest::newRow("nothing") << QByteArray("@Invalid()") << QVariant(QStringLiteral("@Invalid()"));
    // The escape is resolved before the value is judged: \x40 is @, and this row must raise
    // autres_types like the others.
    QTest::newRow("an escaped @") << QByteArray("\\x40Point(1 2)")
                                  << QVariant(QStringLiteral("@Point(1 2)"));
    QTest::newRow("quoted") << QByteArray("\"@Rect(1 2 3 4)\"")
                            << QVariant(QStringLiteral("@Rect(1 2 3 4)"));
    // Each item is judged by itself: @@3 loses its doubled @, while @Size(1 2) stays as written.
    QTest::newRow("in a list") << QByteArray("1, @Size(1 2), @@3")
                               << QVariant(QStringList{"1", "@Size(1 2)", "@3"});
    // The second line wins and the value is 7, but autres_types must still be true: it tells what
    // was met in the file, not what was kept.
    QTest::newRow("replaced by a later line")
        << QByteArray("@Variant(\\0\\0\\0\\xB(1i 2)\nVitesse=7") << QVariant(QStringLiteral("7"));
}

// A value Qt would turn into another type stays the text it spells, to the byte.
void Tst_Fichier_Ini::valeurs_a_arobase_lues_en_texte()
{
    QFETCH(QByteArray, ecrit);
    QFETCH(QVariant, lu);
    const Fichier_Ini::Lecture lecture = Fichier_Ini::Lire("[Settings]\nVitesse=" + ecrit + '\n');
    QVERIFY(lecture.bien_forme);
    QVERIFY(lecture.autres_types);
    // The whole map is compared, so a stray extra key fails the test too.
    QCOMPARE(lecture.valeurs, QVariantMap({{QStringLiteral("Settings/Vitesse"), lu}}));
}

void Tst_Fichier_Ini::ecrit_comme_qt_l_ecrit_data()
{
    QTest::addColumn<QByteArray>("avant");
    QTest::addColumn<QStringList>("changements"); // key=text to write, or key alone to remove

    QTest::newRow("a new file") << QByteArray() << QStringList{"Settings/Vitesse=5", "Settings/Port=1"};
    QTest::newRow("sections and keys keep their order")
        << QByteArray("[Settings]\nVitesse=3\nParite=1\n\n[Ports]\nCom2=/dev/b\nCom1=/dev/a\n")
        << QStringList{"Settings/Bit_Arret=0", "Settings/Parite=2", "Ports/Com3=/dev/c"};
    QTest::newRow("a key removed, another spelling kept")
        << QByteArray("[settings]\nVitesse=6\n[Settings]\nvitesse=2\nPort=1\n")
        << QStringList{"settings/Vitesse", "Settings/Vitesse=4"};
    QTest::newRow("texts that need quotes, escapes, or \"@@\"")
        << QByteArray("[Ports]\nCom1=/dev/x\n")
        << QStringList{"Ports/Com1= /dev/ttyUSB0 ", "Ports/Com2=a;b,c", "Ports/Com3=@ici",
                       "Ports/Com4=été\t\"x\"\\"};
    QTest::newRow("hand-edited file: comments go, lists and General stay")
        << QByteArray("; mine\na=1\n[General]\nb=2\n[%General]\nc=3\n[S]\nl=1, 2 ,3\nk%C3%A9=v\n")
        << QStringList{"S/n=4"};
    QTest::newRow("names Qt escapes")
        << QByteArray("[a b]\nc d=1\n") << QStringList{"a b/e f=2", "x%y/z=3", "clé/é=4"};
}

// The store writes what Qt's INI writer would write over the same file.
void Tst_Fichier_Ini::ecrit_comme_qt_l_ecrit()
{
    QFETCH(QByteArray, avant);
    QFETCH(QStringList, changements);
    const QString par_qt = m_stockage.Dossier() + QStringLiteral("/qt-%1.conf").arg(++m_fichiers);
    const QString par_le_store = m_stockage.Dossier() + QStringLiteral("/store-%1.conf").arg(m_fichiers);
    // An empty start means no file at all, so that row has both writers create theirs.
    if (!avant.isEmpty()) {
        QVERIFY(Ecrire(par_qt, avant));
        QVERIFY(Ecrire(par_le_store, avant));
    }
    // The same changes are made in the same order through Qt's format and then through the
    // store's, so the format is the only difference between the two files.
    for (const auto &[chemin, format] :
         {std::pair{par_qt, QSettings::IniFormat}, std::pair{par_le_store, Fichier_Ini::Format()}}) {
        QSettings settings(chemin, format);
        for (const QString &c : changements) {
            // Only the first = separates key from text; any later one belongs to the text. Without
            // an = the whole entry is a key to remove.
            if (c.contains(u'='))
                settings.setValue(c.section(u'=', 0, 0), c.section(u'=', 1));
            else
                settings.remove(c);
        }
        // Writes the file now, so that the status checked next covers the writing as well.
        settings.sync();
        QCOMPARE(settings.status(), QSettings::NoError);
    }
    // Contenu gives an empty array for a file it cannot open, so without this check two missing
    // files would pass as equal.
    QVERIFY(!Contenu(par_qt).isEmpty());
    QCOMPARE(Contenu(par_le_store), Contenu(par_qt));
}

QTEST_GUILESS_MAIN(Tst_Fichier_Ini)
#include "tst_fichier_ini.moc"

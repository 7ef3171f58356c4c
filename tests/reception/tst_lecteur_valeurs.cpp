// The reader of the numbers in the text lines: a table of lines against the values and
// series they give, then what only the chunking shows: lines cut between chunks, frames
// taken out of the text (in a line, with println's CR LF, begun in the chunk before),
// the times, and the bounds (64 series, 40 characters, 4 KB lines).

#include "Lecteur_Valeurs.h"

#include <QtTest>

#include <numeric>

namespace {

using Positions = QList<qsizetype>;

// "nom=valeur unité" for each value, in order, joined by "; ".
QString Decrire(const Lecteur_Valeurs &lecteur, const QList<Lecteur_Valeurs::Valeur> &valeurs)
{
    QStringList textes;
    for (const Lecteur_Valeurs::Valeur &v : valeurs) {
        QString texte = lecteur.Series().at(v.serie).nom + u'=' + QString::number(v.valeur);
        if (!v.unite.isEmpty())
            texte += u' ' + v.unite;
        textes << texte;
    }
    return textes.join(QStringLiteral("; "));
}

// Each byte arrives at 1000 ms plus its place in the whole stream.
struct Flux
{
    Lecteur_Valeurs lecteur;
    QList<Lecteur_Valeurs::Valeur> valeurs;
    QStringList avertissements;
    qint64 deja = 0;

    void Envoyer(const QByteArray &octets, const Positions &trames = {})
    {
        QList<qint64> instants(octets.size());
        std::iota(instants.begin(), instants.end(), 1000 + deja);
        deja += octets.size();
        const Lecteur_Valeurs::Lecture &lu = lecteur.Ajouter(octets, instants.constData(), trames);
        valeurs += lu.valeurs;
        if (!lu.avertissement.isEmpty())
            avertissements << lu.avertissement;
    }
    QString Texte() const { return Decrire(lecteur, valeurs); }
};

QString Lire(const QByteArray &texte)
{
    Flux flux;
    flux.Envoyer(texte);
    return flux.Texte();
}

} // namespace

class Tst_Lecteur_Valeurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lignes_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("labels with values, commas")
            << QByteArray("dist:42,batt:7.4\r\n") << "dist=42; batt=7.4";
        QTest::newRow("name=value") << QByteArray("dist=42 batt=7.4\n") << "dist=42; batt=7.4";
        QTest::newRow("spaces, tabs and commas mixed")
            << QByteArray("a:1, b:2\tc:3 ,d:4 \t, e=5\n") << "a=1; b=2; c=3; d=4; e=5";
        QTest::newRow("units stuck to the number")
            << QByteArray("batt:7.4V charge:23% boucle:12ms\n") << "batt=7.4 V; charge=23 %; boucle=12 ms";
        QTest::newRow("unit with letters outside ASCII") << QByteArray("temp:21.5°C\n") << "temp=21.5 °C";
        QTest::newRow("label, colon set apart, value and unit word")
            << QByteArray("dist : 42 cm, vitesse = 0.5 m/s\n") << "dist=42 cm; vitesse=0.5 m/s";
        QTest::newRow("label-only part before its number")
            << QByteArray("dist: 42, batt: 7.4V\n") << "dist=42; batt=7.4 V";
        QTest::newRow("colon stuck to the value") << QByteArray("dist :42\n") << "dist=42";
        QTest::newRow("bare values get default names")
            << QByteArray("1 2.5 -3\n") << "valeur 1=1; valeur 2=2.5; valeur 3=-3";
        QTest::newRow("signs, points and exponents")
            << QByteArray("+5 -0.5 .25 5. 1e3 -2.5E-2\n")
            << "valeur 1=5; valeur 2=-0.5; valeur 3=0.25; valeur 4=5; valeur 5=1000; valeur 6=-0.025";
        QTest::newRow("letters after a number without exponent digits are a unit")
            << QByteArray("a:2e b:3E+\n") << "a=2 e";
        QTest::newRow("labels only name the bare values of the lines after")
            << QByteArray("dist: batt:\n1 2\n3 4\n") << "dist=1; batt=2; dist=3; batt=4";
        QTest::newRow("bare values past the labels keep default names")
            << QByteArray("dist:\n1 2\n") << "dist=1; valeur 2=2";
        QTest::newRow("CSV header then values")
            << QByteArray("gauche,droite\n12,15\n13,16\n") << "gauche=12; droite=15; gauche=13; droite=16";
        QTest::newRow("header not followed by as many values names nothing")
            << QByteArray("gauche,droite\n12,15,18\n") << "valeur 1=12; valeur 2=15; valeur 3=18";
        QTest::newRow("header followed by labelled values names nothing")
            << QByteArray("gauche droite\na:1 b:2\n3 4\n") << "a=1; b=2; valeur 1=3; valeur 2=4";
        QTest::newRow("blank line between a header and its values")
            << QByteArray("x,y\n\r\n  \n1,2\n") << "x=1; y=2";
        QTest::newRow("plain text with a version number") << QByteArray("Démarrage du robot v1.2\n") << "";
        QTest::newRow("plain text with a number among words") << QByteArray("Tour 3 terminé\n") << "";
        QTest::newRow("words before a label and value")
            << QByteArray("Batterie faible: 7.1V\nerreur 3 capteurs\n") << "";
        QTest::newRow("plain text between values changes nothing")
            << QByteArray("a:1\nAttention : obstacle\na:2\n") << "a=1; a=2";
        QTest::newRow("empty places keep the places of the values after")
            << QByteArray("dist: batt: temp:\n1,,3\n,5\n") << "dist=1; temp=3; batt=5";
        QTest::newRow("commas ending the line leave no place") << QByteArray("x,y\n1,2,,\n") << "x=1; y=2";
        QTest::newRow("CR LF, CR alone and LF")
            << QByteArray("a:1\r\n\r\nb:2\n\rc:3\r\r\n") << "a=1; b=2; c=3";
        QTest::newRow("times and words after a colon are passed over")
            << QByteArray("12:30:05 etat:ok :5 = dist:42\n") << "dist=42";
        QTest::newRow("number too large for a double") << QByteArray("a:1e999 b:2\n") << "b=2";
        QTest::newRow("hexadecimal and dotted numbers are words")
            << QByteArray("a:0x1F b:1.2.3 c:12h30\n") << "";
        QTest::newRow("unit too long is no unit") << QByteArray("a:5abcdefghijklm b:1\n") << "b=1";
        QTest::newRow("unfinished last line is not read yet") << QByteArray("a:1\nb:2") << "a=1";
        QTest::newRow("invalid UTF-8 in a label and a unit")
            << QByteArray("\xff\xfe:1 ok:2\xff\n") << "\uFFFD\uFFFD=1; ok=2 \uFFFD";
        QTest::newRow("invalid UTF-8 word makes the line text") << QByteArray("\xc3\x28 5\n") << "";
        QTest::newRow("control bytes in a label") << QByteArray("a\x01:5 b:6\n") << "b=6";
        QTest::newRow("malformed lines leave the series as they were")
            << QByteArray("a:1\n::::\n,,,\n:\n=\x80\n\xff\xff\xff\na:2\n") << "a=1; a=2";
    }
    void lignes()
    {
        QFETCH(QByteArray, texte);
        QFETCH(QString, attendu);
        QCOMPARE(Lire(texte), attendu);
    }

    // Whatever the chunks, the same values at the same times: every cut in two, and
    // one byte at a time.
    void coupures()
    {
        const QByteArray texte("dist: batt:\n1 2V\nDémarrage v1.2\ngauche,droite\n12,15\r\nx:-1.5e-3ms\n");
        Flux entier;
        entier.Envoyer(texte);
        QCOMPARE(entier.Texte(), QStringLiteral("dist=1; batt=2 V; gauche=12; droite=15; x=-0.0015 ms"));
        QList<qint64> instants;
        for (const auto &v : entier.valeurs)
            instants << v.instant;
        // Each line is dated by its first byte.
        QCOMPARE(instants, (QList<qint64>{1012, 1012, 1047, 1047, 1054}));
        for (qsizetype coupure = 0; coupure <= texte.size(); ++coupure) {
            Flux coupe;
            coupe.Envoyer(texte.left(coupure));
            coupe.Envoyer(texte.mid(coupure));
            QCOMPARE(coupe.Texte(), entier.Texte());
            for (qsizetype i = 0; i < coupe.valeurs.size(); ++i)
                QCOMPARE(coupe.valeurs.at(i).instant, instants.at(i));
        }
        Flux octet_par_octet;
        for (const char octet : texte)
            octet_par_octet.Envoyer(QByteArray(1, octet));
        QCOMPARE(octet_par_octet.Texte(), entier.Texte());
    }

    void trames_data()
    {
        QTest::addColumn<QList<QByteArray>>("morceaux");
        QTest::addColumn<QList<Positions>>("trames");
        QTest::addColumn<QString>("attendu");
        QTest::addColumn<qint64>("instant"); // of the first value
        const QByteArray trame("\xff\x00\x03\x40", 4);
        QTest::newRow("frame inside a line") << QList<QByteArray>{"di" + trame + "st:42\n"}
                                             << QList<Positions>{{2}} << "dist=42" << qint64(1000);
        QTest::newRow("frame sent with println, then a line")
            << QList<QByteArray>{trame + "\r\n" + "a:1\n"} << QList<Positions>{{0}} << "a=1" << qint64(1006);
        QTest::newRow("frame whose value is a line feed")
            << QList<QByteArray>{QByteArray("a:1\xff\x00\x02\n\n", 8)} << QList<Positions>{{3}} << "a=1"
            << qint64(1000);
        QTest::newRow("frames back to back before the text")
            << QList<QByteArray>{trame + trame + "b:2\n"} << QList<Positions>{{0, 4}} << "b=2"
            << qint64(1008);
        QTest::newRow("frame begun in the chunk before")
            << QList<QByteArray>{QByteArray("a:1\xff\x00", 5), QByteArray("\x02\n\r\n", 4)}
            << QList<Positions>{{}, {-2}} << "a=1" << qint64(1000);
        QTest::newRow("frame begun three bytes before, a line alone")
            << QList<QByteArray>{QByteArray("\n\xff\x00\x01", 4), QByteArray("\x05z:9\n", 5)}
            << QList<Positions>{{}, {-3}} << "z=9" << qint64(1005);
        QTest::newRow("frame begun over three chunks of one byte")
            << QList<QByteArray>{"a:1\xff", QByteArray(1, '\0'), "\x02", "\n\n"}
            << QList<Positions>{{}, {}, {}, {-3}} << "a=1" << qint64(1000);
        QTest::newRow("frame running past the chunk, given again in the next")
            << QList<QByteArray>{QByteArray("a:1\xff\x00", 5), QByteArray("\x02\n\r\n", 4)}
            << QList<Positions>{{3}, {-2}} << "a=1" << qint64(1000);
        QTest::newRow("frames in both decodings' places, lines every other frame")
            << QList<QByteArray>{trame + "\r\n" + trame + "\r\nv:1\r\n" + trame,
                                 "\r\n" + trame + "\r\nv:2\r\n"}
            << QList<Positions>{{0, 6, 17}, {2}} << "v=1; v=2" << qint64(1012);
    }
    void trames()
    {
        QFETCH(QList<QByteArray>, morceaux);
        QFETCH(QList<Positions>, trames);
        QFETCH(QString, attendu);
        QFETCH(qint64, instant);
        Flux flux;
        for (qsizetype i = 0; i < morceaux.size(); ++i)
            flux.Envoyer(morceaux.at(i), trames.at(i));
        QCOMPARE(flux.Texte(), attendu);
        QCOMPARE(flux.valeurs.constFirst().instant, instant);
    }

    // Past 64 series, one message and the new ones ignored; the 64 still read.
    void soixante_cinq_series()
    {
        QByteArray ligne;
        for (int i = 1; i <= 65; ++i)
            ligne += "s" + QByteArray::number(i) + ":" + QByteArray::number(i) + " ";
        Flux flux;
        flux.Envoyer(ligne + "\n" + "s1:7 nouvelle:1 s64:8\n" + "1 2\n");
        QCOMPARE(flux.lecteur.Series().size(), 64);
        QCOMPARE(flux.valeurs.size(), 64 + 2);
        QCOMPARE(flux.lecteur.Series().constLast().nom, QStringLiteral("s64"));
        QCOMPARE(flux.avertissements.size(), 1);
        QVERIFY2(flux.avertissements.first().contains(QStringLiteral("64 séries")),
                 qPrintable(flux.avertissements.first()));
        QVERIFY(flux.avertissements.first().contains(QStringLiteral("« s65 »")));
        QCOMPARE(flux.valeurs.at(64).valeur, 7.0);
        QCOMPARE(flux.valeurs.at(65).valeur, 8.0);
    }

    void noms_de_40_caracteres()
    {
        const QByteArray quarante = QString(40, u'é').toUtf8();
        Flux flux;
        flux.Envoyer(quarante + ":1 " + quarante + "x:2 " + QByteArray(41, 'a') + ":3\n");
        QCOMPARE(flux.lecteur.Series().size(), 2); // the 41st character tells no series apart
        QCOMPARE(flux.lecteur.Series().at(0).nom, QString(40, u'é'));
        QCOMPARE(flux.lecteur.Series().at(1).nom, QString(40, u'a'));
        QCOMPARE(flux.valeurs.size(), 3);
        QCOMPARE(flux.valeurs.at(1).serie, 0);
        // Invalid bytes count one character each, decoded or not.
        Flux invalide;
        invalide.Envoyer(QByteArray(200, '\x80') + ":1\n");
        QCOMPARE(invalide.lecteur.Series().at(0).nom, QString(40, QChar(0xFFFD)));
        // Overlong forms look like 40 characters of three bytes; decoded, they are more.
        invalide.Envoyer("x" + QByteArray("\xe0\x80\x80").repeated(50) + ":1\n");
        QCOMPARE(invalide.lecteur.Series().size(), 2);
        QCOMPARE(invalide.lecteur.Series().at(1).nom.size(), 40);
    }

    void lignes_longues_data()
    {
        QTest::addColumn<qsizetype>("longueur"); // of the line, CR LF not counted
        QTest::addColumn<bool>("lue");
        QTest::newRow("line of 4096 bytes") << qsizetype(4096) << true;
        QTest::newRow("line of 4097 bytes") << qsizetype(4097) << false;
        QTest::newRow("line of 10 KB") << qsizetype(10 * 1024) << false;
    }
    void lignes_longues()
    {
        QFETCH(qsizetype, longueur);
        QFETCH(bool, lue);
        QByteArray ligne = "a:1";
        ligne += QByteArray(longueur - 3 - 3, ' ') + "b:2";
        QCOMPARE(ligne.size(), longueur);
        for (const char *fin : {"\n", "\r\n"}) {
            Flux flux;
            flux.Envoyer("x:5\n" + ligne.left(longueur / 2));
            flux.Envoyer(ligne.mid(longueur / 2) + fin + "x:6\n");
            QCOMPARE(flux.Texte(), lue ? QStringLiteral("x=5; a=1; b=2; x=6") : QStringLiteral("x=5; x=6"));
        }
    }

    // The unit as last seen, and the answer says when a series or a unit is new.
    void unites_et_changements()
    {
        Lecteur_Valeurs lecteur;
        const qint64 instants[32] = {};
        const auto Ajouter = [&](const QByteArray &octets) -> const Lecteur_Valeurs::Lecture & {
            return lecteur.Ajouter(octets, instants, {});
        };
        QVERIFY(Ajouter("batt:7.4V\n").series_changees);
        QVERIFY(!Ajouter("batt:7.3V\n").series_changees);
        QCOMPARE(lecteur.Series().at(0).unite, QStringLiteral("V"));
        QVERIFY(Ajouter("batt:7300mV\n").series_changees);
        QCOMPARE(lecteur.Series().at(0).unite, QStringLiteral("mV"));
        const Lecteur_Valeurs::Lecture &sans = Ajouter("batt:7\n");
        QVERIFY(sans.series_changees);
        QCOMPARE(sans.valeurs.constFirst().unite, QString());
        QCOMPARE(lecteur.Series().at(0).unite, QString());
        QVERIFY(!Ajouter("rien\n").series_changees);
    }

    void ligne_oubliee()
    {
        Flux flux;
        flux.Envoyer("a:1");
        flux.lecteur.Oublier_Ligne();
        flux.Envoyer("b:2\n");
        QCOMPARE(flux.Texte(), QStringLiteral("b=2"));
    }
};

QTEST_GUILESS_MAIN(Tst_Lecteur_Valeurs)
#include "tst_lecteur_valeurs.moc"

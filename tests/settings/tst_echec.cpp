// The sentence table of every failure the program can report, checked as a whole.

#include "Echec.h"

#include <QtTest>

#include <set>

namespace {

// The numbers n of the %n placeholders in `modele`.
std::set<int> Numeros_Places(const QString &modele)
{
    std::set<int> numeros;
    for (qsizetype i = 0; i + 1 < modele.size(); ++i) {
        if (modele.at(i) == u'%' && modele.at(i + 1) >= u'1' && modele.at(i + 1) <= u'9')
            numeros.insert(modele.at(i + 1).unicode() - u'0');
    }
    return numeros;
}

} // namespace

class Tst_Echec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chaque_cause_a_sa_phrase();
    void valeurs_remplies_en_une_passe();
    void valeurs_citees_data();
    void valeurs_citees();
};

void Tst_Echec::chaque_cause_a_sa_phrase()
{
    const QList<Cause> causes = Causes_Connues();
    QVERIFY(!causes.isEmpty());
    QCOMPARE(causes.first(), Cause::Aucune);
    QVERIFY(Modele_Echec(Cause::Aucune).isEmpty());
    QVERIFY(!Echec());
    QVERIFY(Echec().Message().isEmpty());

    for (qsizetype i = 0; i < causes.size(); ++i) {
        // The enum counts from 0 with no gap: a cause left out of the table shows as a jump.
        QCOMPARE(int(causes[i]), int(i));
        if (causes[i] == Cause::Aucune)
            continue;
        const QString modele = Modele_Echec(causes[i]);
        const QByteArray nom = QByteArray::number(int(causes[i])) + ": " + modele.toUtf8();
        QVERIFY2(!modele.trimmed().isEmpty(), nom.constData());
        QVERIFY2(Echec(causes[i]), nom.constData());

        // %1 to %k, each used: no value is dropped and none is asked for that is never given.
        const std::set<int> numeros = Numeros_Places(modele);
        int attendu = 1;
        for (int n : numeros)
            QVERIFY2(n == attendu++, nom.constData());

        QStringList valeurs;
        for (int n : numeros)
            valeurs << QStringLiteral("<valeur %1>").arg(n);
        const QString message = Echec(causes[i], valeurs).Message();
        for (const QString &v : valeurs)
            QVERIFY2(message.contains(v), nom.constData());
        QVERIFY2(Numeros_Places(message).empty(), nom.constData());
    }
}

void Tst_Echec::valeurs_remplies_en_une_passe()
{
    // A typed text or a path may hold "%2" or "%1": it is shown as it is.
    const Echec echec(Cause::Liste_Hors_Choix, {QStringLiteral("Vitesse"), QStringLiteral("%1 %2 %%3")});
    QCOMPARE(echec.Message(),
             Echec(Cause::Liste_Hors_Choix, {QStringLiteral("Vitesse"), QStringLiteral("X")})
                 .Message()
                 .replace(QStringLiteral("X"), QStringLiteral("%1 %2 %%3")));
    QVERIFY(echec.Message().contains(QStringLiteral("%1 %2 %%3")));
    QVERIFY(echec.Message().contains(QStringLiteral("Vitesse")));

    // Equal failures compare equal; a different value makes another failure.
    QCOMPARE(echec,
             Echec(Cause::Liste_Hors_Choix, {QStringLiteral("Vitesse"), QStringLiteral("%1 %2 %%3")}));
    QVERIFY(
        !(echec == Echec(Cause::Liste_Hors_Choix, {QStringLiteral("Parité"), QStringLiteral("%1 %2 %%3")})));
}

void Tst_Echec::valeurs_citees_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("citee");

    const QString tete = QString(Longueur_Citee, u'a');
    QTest::newRow("a plain path stays as it is") << "/dev/ttyUSB0"
                                                 << "/dev/ttyUSB0";
    QTest::newRow("accents and a backslash stay") << "C:\\Câble é"
                                                  << "C:\\Câble é";
    QTest::newRow("a NUL") << QString::fromUtf8("ab\0c", 4) << "ab\\x00c";
    QTest::newRow("an escape, as a terminal's colour code") << "\x1b[31mrouge"
                                                            << "\\x1B[31mrouge";
    QTest::newRow("a line end and a tab") << "a\nb\r\tc"
                                          << "a\\nb\\r\\tc";
    QTest::newRow("DEL") << "x\x7f"
                         << "x\\x7F";
    QTest::newRow("a C1 control (NEL)") << QString::fromUtf8("x\u0085y") << "x\\u0085y";
    QTest::newRow("the longest value quoted whole") << tete << tete;
    QTest::newRow("one character more: its head and its length")
        << tete + u'b' << tete + QString::fromUtf8("… (81 caractères)");
    QTest::newRow("ten megabytes") << QString(
        10'000'000, u'z') << QString(Longueur_Citee, u'z') + QString::fromUtf8("… (10000000 caractères)");
    // A character outside the first plane (two UTF-16 units) is not cut in half.
    QTest::newRow("cut before a character of two units")
        << QString(Longueur_Citee - 1, u'a') + QString::fromUtf8("\U0001F600") + u'b'
        << QString(Longueur_Citee - 1, u'a') + QString::fromUtf8("… (82 caractères)");
    QTest::newRow("controls past the head are not counted twice")
        << tete + QString(5, u'\x1b') << tete + QString::fromUtf8("… (85 caractères)");
}

// What a message quotes of a refused value is readable in every font and on a terminal,
// and bounded whatever the value's size.
void Tst_Echec::valeurs_citees()
{
    QFETCH(QString, valeur);
    QFETCH(QString, citee);
    QCOMPARE(Citer(valeur), citee);
}

QTEST_APPLESS_MAIN(Tst_Echec)
#include "tst_echec.moc"

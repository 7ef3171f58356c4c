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

QTEST_APPLESS_MAIN(Tst_Echec)
#include "tst_echec.moc"

#include "Stockage.h"
#include "Variable.h"

#include <QtTest>

using Variable::Parametres;

// Every test runs against a private store in a temporary folder.
class Tst_Stockage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void premier_lancement_donne_les_valeurs_par_defaut();
    void enregistrer_puis_charger_rend_les_memes_valeurs();
    void textes_stockes_data();
    void textes_stockes();
    void cle_des_bits_de_donnees_sans_casse();
    void une_seule_orthographe_apres_enregistrement();
    void valeurs_hors_limites_data();
    void valeurs_hors_limites();
    void stockage_impossible_a_ecrire();

private:
    static void Ecrire_Brut(const QString &cle, const QString &texte);
    QTemporaryDir m_dossier;
};

void Tst_Stockage::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dossier.path()));
}

void Tst_Stockage::init()
{
    QDir(m_dossier.path()).removeRecursively();
    QDir().mkpath(m_dossier.path());
    Variable::Parametres_Port = {-7, -7, -7, -7, -7, -7, -7, -7};
}

void Tst_Stockage::Ecrire_Brut(const QString &cle, const QString &texte)
{
    auto store = Stockage::Ouvrir_Stockage();
    store->setValue(QStringLiteral("Settings/") + cle, texte);
}

void Tst_Stockage::premier_lancement_donne_les_valeurs_par_defaut()
{
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
    QCOMPARE(Variable::Compose_Settings(), std::optional<QString>("4800,N,8,1"));
    QCOMPARE(Variable::Parametres_Port.Port, qint16(1));
    // Loading writes nothing.
    QVERIFY(!QFile::exists(Stockage::Ouvrir_Stockage()->fileName()));
}

void Tst_Stockage::enregistrer_puis_charger_rend_les_memes_valeurs()
{
    const Parametres p{13, 0, 3, 1, 3, 4, -3, 32767};
    Variable::Parametres_Port = p;
    const auto resultat = Stockage::Enregistrer_Parametres();
    QVERIFY2(resultat.reussi, qPrintable(resultat.message));

    auto store = Stockage::Ouvrir_Stockage();
    QCOMPARE(store->fileName(), m_dossier.filePath("Orvanne/Orvanne.conf"));
    store->beginGroup("Settings");
    QCOMPARE(store->childKeys().size(), 8);
    // A negative value keeps its sign: -3 is written -3, not 3.
    QCOMPARE(store->value("Time_Out_Debut").toString(), "-3");
    QCOMPARE(store->value("Vitesse").toString(), "13");
    QCOMPARE(store->value("Bit_Donnee").toString(), "3");
    store->endGroup();

    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port, p);
}

void Tst_Stockage::textes_stockes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint16>("attendu");

    QTest::newRow("blank then 12") << " 12" << qint16(12);
    QTest::newRow("12 then letters") << "12abc" << qint16(12);
    QTest::newRow("letters only read as 0") << "abc" << qint16(0);
    QTest::newRow("empty reads as 0") << "" << qint16(0);
    QTest::newRow("half goes to even, down") << "2.5" << qint16(2);
    QTest::newRow("half goes to even, up") << "3.5" << qint16(4);
    QTest::newRow("negative half goes to even") << "-2.5" << qint16(-2);
    QTest::newRow("negative") << "-300" << qint16(-300);
    QTest::newRow("largest 16-bit") << "32767" << qint16(32767);
}

void Tst_Stockage::textes_stockes()
{
    QFETCH(QString, texte);
    QFETCH(qint16, attendu);
    // The time-outs take any 16-bit value, so they show the reading alone.
    Ecrire_Brut("Time_Out_Fin", texte);
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port.Time_Out_Fin, attendu);
    QCOMPARE(Variable::Parametres_Port.Time_Out_Debut, qint16(5));
}

void Tst_Stockage::cle_des_bits_de_donnees_sans_casse()
{
    // Saved under "Bit_Donnee", read under "Bit_donnee".
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    Variable::Parametres_Port.Bit_Donnee = 3;
    QVERIFY(Stockage::Enregistrer_Parametres().reussi);
    Variable::Parametres_Port.Bit_Donnee = 0;
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port.Bit_Donnee, qint16(3));

    // A file edited by hand with yet another spelling is found too.
    init();
    Ecrire_Brut("BIT_DONNEE", "2");
    Ecrire_Brut("vitesse", "6");
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port.Bit_Donnee, qint16(2));
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(6));
}

void Tst_Stockage::une_seule_orthographe_apres_enregistrement()
{
    Ecrire_Brut("bit_donnee", "1");
    Ecrire_Brut("VITESSE", "1");
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    QVERIFY(Stockage::Enregistrer_Parametres().reussi);

    auto store = Stockage::Ouvrir_Stockage();
    store->beginGroup("Settings");
    QStringList cles = store->childKeys();
    cles.sort();
    QCOMPARE(cles, QStringList({"Bit_Arret", "Bit_Donnee", "Flux", "Parite", "Port",
                                "Time_Out_Debut", "Time_Out_Fin", "Vitesse"}));
    QCOMPARE(store->value("Bit_Donnee").toString(), "4");
}

void Tst_Stockage::valeurs_hors_limites_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint16>("attendu");

    QTest::newRow("speed past its table loads the default") << "Vitesse" << "14" << qint16(5);
    QTest::newRow("negative parity loads the default") << "Parite" << "-1" << qint16(2);
    QTest::newRow("data bits past the table") << "Bit_donnee" << "5" << qint16(4);
    QTest::newRow("stop bits past the table") << "Bit_Arret" << "3" << qint16(0);
    QTest::newRow("flow past the table") << "Flux" << "4" << qint16(0);
    QTest::newRow("flow 3 is in the table") << "Flux" << "3" << qint16(3);
    QTest::newRow("port 7 loads as it is") << "Port" << "7" << qint16(7);
    QTest::newRow("port past 16 bits loads the default") << "Port" << "40000" << qint16(1);
    QTest::newRow("time-out past 16 bits loads 5") << "Time_Out_Debut" << "40000" << qint16(5);
    QTest::newRow("time-out below 16 bits loads 5") << "Time_Out_Fin" << "-32769" << qint16(5);
}

void Tst_Stockage::valeurs_hors_limites()
{
    QFETCH(QString, cle);
    QFETCH(QString, texte);
    QFETCH(qint16, attendu);

    Ecrire_Brut(cle, texte);
    Stockage::Charger_Parametres();
    const Parametres &p = Variable::Parametres_Port;
    const QHash<QString, qint16> lus{
        {"vitesse", p.Vitesse},       {"parite", p.Parite},
        {"bit_donnee", p.Bit_Donnee}, {"bit_arret", p.Bit_Arret},
        {"flux", p.Flux},             {"port", p.Port},
        {"time_out_debut", p.Time_Out_Debut}, {"time_out_fin", p.Time_Out_Fin}};
    QCOMPARE(lus.value(cle.toLower()), attendu);
}

void Tst_Stockage::stockage_impossible_a_ecrire()
{
    // A plain file where the store's folder should be: no user, root included, can write there.
    QFile bouchon(m_dossier.filePath("Orvanne"));
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();

    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    const auto resultat = Stockage::Enregistrer_Parametres();
    QVERIFY(!resultat.reussi);
    QVERIFY2(resultat.message.contains("n'ont pas été enregistrés"), qPrintable(resultat.message));

    // Reading an unreadable store falls back on the defaults.
    Variable::Parametres_Port = {-7, -7, -7, -7, -7, -7, -7, -7};
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
}

QTEST_GUILESS_MAIN(Tst_Stockage)
#include "tst_stockage.moc"

#include "Champs.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QtTest>

#include <iterator>

#ifdef Q_OS_UNIX
#include "Limite_Memoire.h"
#include "Limite_Taille.h"

#include <unistd.h>
#endif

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
    void fichier_ecrit_a_la_main_data();
    void fichier_ecrit_a_la_main();
    void valeurs_a_arobase_data();
    void valeurs_a_arobase();
    void stockage_impossible_a_ecrire();
    void fichier_illisible_data();
    void fichier_illisible();
    void sauvegarde_apres_fichier_mal_forme();
    void ecriture_refusee_par_le_systeme_data();
    void ecriture_refusee_par_le_systeme();
    void vitesse_autre_lue_data();
    void vitesse_autre_lue();
    void vitesse_autre_enregistree_puis_retiree();
    void lecture_apres_changement_data();
    void lecture_apres_changement();

private:
    static void Ecrire_Brut(const QString &cle, const QString &texte);
    // The settings file holding exactly `contenu`, as a user's editor would leave it.
    static void Ecrire_Fichier(const QByteArray &contenu);
    static qint16 Valeur_Lue(const QString &cle);
    static QString Fichier();
    Stockage_Temporaire m_stockage;
};

void Tst_Stockage::initTestCase()
{
    QVERIFY(m_stockage.Est_Pret());
}

void Tst_Stockage::init()
{
    QDir(m_stockage.Dossier()).removeRecursively();
    QDir().mkpath(m_stockage.Dossier());
    Variable::Parametres_Port = {-7, -7, -7, -7, -7, -7, -7, -7};
    Variable::Vitesse_Autre = -7;
}

QString Tst_Stockage::Fichier()
{
    return Stockage::Ouvrir_Stockage()->fileName();
}

void Tst_Stockage::Ecrire_Fichier(const QByteArray &contenu)
{
    QVERIFY(QDir().mkpath(QFileInfo(Fichier()).absolutePath()));
    QFile fichier(Fichier());
    QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(fichier.write(contenu), contenu.size());
}

// The loaded value of the field stored under `cle`, in any case; -7 for no such field.
qint16 Tst_Stockage::Valeur_Lue(const QString &cle)
{
    for (const Variable::Champ &champ : Variable::Champs) {
        if (cle.compare(QLatin1String(champ.cle), Qt::CaseInsensitive) == 0)
            return Variable::Parametres_Port.*champ.membre;
    }
    return -7;
}

void Tst_Stockage::Ecrire_Brut(const QString &cle, const QString &texte)
{
    auto store = Stockage::Ouvrir_Stockage();
    store->setValue(QStringLiteral("Settings/") + cle, texte);
}

void Tst_Stockage::premier_lancement_donne_les_valeurs_par_defaut()
{
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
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
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec());

    auto store = Stockage::Ouvrir_Stockage();
    QCOMPARE(store->fileName(), QDir(m_stockage.Dossier()).filePath("Orvanne/Orvanne.conf"));
    store->beginGroup("Settings");
    QCOMPARE(store->childKeys().size(), qsizetype(std::size(Variable::Champs)));
    // A negative value keeps its sign: -3 is written -3, not 3.
    QCOMPARE(store->value("Time_Out_Debut").toString(), "-3");
    QCOMPARE(store->value("Vitesse").toString(), "13");
    QCOMPARE(store->value("Bit_Donnee").toString(), "3");
    store->endGroup();

    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Variable::Parametres_Port, p);
}

void Tst_Stockage::textes_stockes_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint16>("attendu");

    QTest::newRow("blank then 12") << " 12" << qint16(12);
    QTest::newRow("12 then letters") << "12abc" << qint16(12);
    QTest::newRow("letters only load the default") << "abc" << qint16(5);
    QTest::newRow("empty loads the default") << "" << qint16(5);
    QTest::newRow("signs only load the default") << "@#!" << qint16(5);
    QTest::newRow("a sign and a point without digits load the default") << "-." << qint16(5);
    QTest::newRow("letters before digits read as 0") << "a1" << qint16(0);
    QTest::newRow("zero") << "0" << qint16(0);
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
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec());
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
    Stockage::Ouvrir_Stockage()->setValue("settings/Vitesse", "2"); // the same section in another case
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec());

    auto store = Stockage::Ouvrir_Stockage();
    store->beginGroup("Settings");
    QStringList cles = store->childKeys();
    cles.sort();
    // Written out rather than taken from the field table: these are the spellings files
    // already hold, which a change to the table must not alter.
    QCOMPARE(cles, QStringList({"Bit_Arret", "Bit_Donnee", "Flux", "Parite", "Port", "Time_Out_Debut",
                                "Time_Out_Fin", "Vitesse"}));
    QCOMPARE(store->value("Bit_Donnee").toString(), "4");
    store->endGroup();
    QCOMPARE(store->childGroups(), QStringList({"Settings"}));
}

void Tst_Stockage::valeurs_hors_limites_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint16>("attendu");

    QTest::newRow("speed past its table loads the default") << "Vitesse"
                                                            << "14" << qint16(5);
    QTest::newRow("negative parity loads the default") << "Parite"
                                                       << "-1" << qint16(2);
    QTest::newRow("data bits past the table") << "Bit_donnee"
                                              << "5" << qint16(4);
    QTest::newRow("stop bits past the table") << "Bit_Arret"
                                              << "3" << qint16(0);
    QTest::newRow("flow past the table") << "Flux"
                                         << "4" << qint16(0);
    QTest::newRow("flow 3 is in the table") << "Flux"
                                            << "3" << qint16(3);
    QTest::newRow("port 7 loads as it is") << "Port"
                                           << "7" << qint16(7);
    QTest::newRow("port past 16 bits loads the default") << "Port"
                                                         << "40000" << qint16(1);
    QTest::newRow("time-out past 16 bits loads 5") << "Time_Out_Debut"
                                                   << "40000" << qint16(5);
    QTest::newRow("time-out below 16 bits loads 5") << "Time_Out_Fin"
                                                    << "-32769" << qint16(5);
    QTest::newRow("speed past the largest double loads the default")
        << "Vitesse" << QString(u'1' + QString(309, u'0')) << qint16(5);
}

void Tst_Stockage::valeurs_hors_limites()
{
    QFETCH(QString, cle);
    QFETCH(QString, texte);
    QFETCH(qint16, attendu);

    Ecrire_Brut(cle, texte);
    Stockage::Charger_Parametres();
    QCOMPARE(Valeur_Lue(cle), attendu);
}

void Tst_Stockage::fichier_ecrit_a_la_main_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<QString>("cle");
    QTest::addColumn<qint16>("attendu");

    QTest::newRow("decimal comma, unquoted, reads the number before it")
        << QByteArray("[Settings]\nVitesse=12,5\n") << "Vitesse" << qint16(12);
    QTest::newRow("several commas") << QByteArray("[Settings]\nTime_Out_Fin=3,5,7\n") << "Time_Out_Fin"
                                    << qint16(3);
    QTest::newRow("a comma before any digit reads 0")
        << QByteArray("[Settings]\nTime_Out_Fin=a,5\n") << "Time_Out_Fin" << qint16(0);
    QTest::newRow("section in lower case")
        << QByteArray("[settings]\nVitesse=6\n") << "Vitesse" << qint16(6);
    QTest::newRow("section and key in other cases")
        << QByteArray("[SETTINGS]\nbit_DONNEE=2\n") << "Bit_Donnee" << qint16(2);
    QTest::newRow("the section spelt as the program spells it wins")
        << QByteArray("[settings]\nVitesse=6\n[Settings]\nVitesse=7\n") << "Vitesse" << qint16(7);
    QTest::newRow("another spelling fills what the exact one lacks")
        << QByteArray("[Settings]\nPort=2\n[settings]\nVitesse=6\n") << "Vitesse" << qint16(6);
    QTest::newRow("parity letter instead of its position loads the default")
        << QByteArray("[Settings]\nParite=Z\n") << "Parite" << qint16(2);
    QTest::newRow("a byte-order mark before the section, as some editors save it")
        << QByteArray("\xef\xbb\xbf[Settings]\r\nVitesse=6\r\n") << "Vitesse" << qint16(6);
    QTest::newRow("a byte-order mark before a comment")
        << QByteArray("\xef\xbb\xbf; Orvanne\n[Settings]\nParite=1\n") << "Parite" << qint16(1);
    QTest::newRow("empty speed loads the default")
        << QByteArray("[Settings]\nVitesse=\n") << "Vitesse" << qint16(5);
}

// Texts the program never writes itself, as a hand edit leaves them in the file.
void Tst_Stockage::fichier_ecrit_a_la_main()
{
    QFETCH(QByteArray, contenu);
    QFETCH(QString, cle);
    QFETCH(qint16, attendu);

    Ecrire_Fichier(contenu);
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Valeur_Lue(cle), attendu);
}

void Tst_Stockage::valeurs_a_arobase_data()
{
    QTest::addColumn<QByteArray>("ecrit");
    QTest::addColumn<QString>("texte"); // what the store reads there

    QTest::newRow("a string list claiming hundreds of millions of items")
        << QByteArray("@Variant(\\0\\0\\0\\xB(1i 2)") << QStringLiteral("@Variant(\0\0\0\x0b(1i 2)");
    QTest::newRow("a string list claiming tens of gigabytes")
        << QByteArray("@Variant(\\0\\0\\0\\xBit_donnee=2\\0\\0\\0\\x5)")
        << QStringLiteral("@Variant(\0\0\0\x0bit_donnee=2\0\0\0\x05)");
    QTest::newRow("bytes holding a number")
        << QByteArray("@ByteArray(2)") << QStringLiteral("@ByteArray(2)");
    QTest::newRow("a size") << QByteArray("@Size(1 2)") << QStringLiteral("@Size(1 2)");
    QTest::newRow("a bare @") << QByteArray("@") << QStringLiteral("@");
    QTest::newRow("a text beginning with @, as Qt writes it")
        << QByteArray("@@text") << QStringLiteral("@text");
    QTest::newRow("a number behind an @, as Qt writes it") << QByteArray("@@12") << QStringLiteral("@12");
}

// A value beginning with "@" is one the program never writes: whatever type Qt would make
// of it, it is read as its text, with nothing decoded, and its field loads its default,
// as any value the program cannot use; the other fields load as usual.
void Tst_Stockage::valeurs_a_arobase()
{
    QFETCH(QByteArray, ecrit);
    QFETCH(QString, texte);
    Ecrire_Fichier("[Settings]\nVitesse=" + ecrit + "\nPort=" + ecrit + "\nTime_Out_Fin=" + ecrit
                   + "\nBit_Arret=1\n");

    Echec echec;
    std::optional<QString> lu;
    {
#ifdef Q_OS_UNIX
        // Room for the load, not for the gigabytes Qt would give the bytes of a "@Variant(…)".
        const Limite_Memoire limite(256 * 1024 * 1024);
#ifndef ORVANNE_ADRESSES_SURVEILLEES
        QVERIFY(limite.Est_Active());
#endif
#endif
        echec = Stockage::Charger_Parametres();
        lu = Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Settings", "Vitesse");
    }
    QCOMPARE(lu, std::optional<QString>(texte));
    QCOMPARE(echec, Echec());
    Parametres attendus = Variable::Parametres_Premier_Lancement;
    attendus.Bit_Arret = 1;
    QCOMPARE(Variable::Parametres_Port, attendus);
}

void Tst_Stockage::stockage_impossible_a_ecrire()
{
    // A plain file where the store's folder should be: no user, root included, can write there.
    QFile bouchon(QDir(m_stockage.Dossier()).filePath("Orvanne"));
    QVERIFY(bouchon.open(QIODevice::WriteOnly));
    bouchon.close();

    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec(Cause::Stockage_Non_Inscriptible, {Fichier()}));

    // Reading an unreadable store falls back on the defaults.
    Variable::Parametres_Port = {-7, -7, -7, -7, -7, -7, -7, -7};
    Stockage::Charger_Parametres();
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
}

namespace {
// How the settings file is kept from being read.
enum class Obstacle { Dossier_A_Sa_Place, Droits_Retires, Fichier_A_La_Place_Du_Dossier };
} // namespace
Q_DECLARE_METATYPE(Obstacle)

void Tst_Stockage::fichier_illisible_data()
{
    QTest::addColumn<Obstacle>("obstacle");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("a folder in the file's place") << Obstacle::Dossier_A_Sa_Place << Cause::Stockage_Dossier;
    QTest::newRow("read permission withdrawn")
        << Obstacle::Droits_Retires << Cause::Stockage_Lecture_Refusee;
    QTest::newRow("a plain file in the settings folder's place")
        << Obstacle::Fichier_A_La_Place_Du_Dossier << Cause::Stockage_Pas_Un_Dossier;
}

// The file is there but cannot be read, or can never be there: the defaults load, and
// the load says why.
void Tst_Stockage::fichier_illisible()
{
    QFETCH(Obstacle, obstacle);
    QFETCH(Cause, cause);

    QStringList valeurs{Fichier()};
    switch (obstacle) {
    case Obstacle::Droits_Retires:
#ifdef Q_OS_UNIX
        if (geteuid() == 0)
            QSKIP("root reads every file whatever its permissions");
#endif
        Ecrire_Fichier("[Settings]\nVitesse=3\n");
        QVERIFY(QFile::setPermissions(Fichier(), QFileDevice::WriteOwner));
        break;
    case Obstacle::Dossier_A_Sa_Place: QVERIFY(QDir().mkpath(Fichier())); break;
    case Obstacle::Fichier_A_La_Place_Du_Dossier: {
        const QString dossier = QFileInfo(Fichier()).absolutePath();
        QFile bouchon(dossier);
        QVERIFY(bouchon.open(QIODevice::WriteOnly));
        valeurs << dossier;
        break;
    }
    }

    QCOMPARE(Stockage::Charger_Parametres(), Echec(cause, valeurs));
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Premier_Lancement);
    QFile::setPermissions(Fichier(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Lines the INI reader cannot parse are reported once, by the load. A save over
// such a file writes a clean one and says nothing went wrong: the parse error is
// no write error.
void Tst_Stockage::sauvegarde_apres_fichier_mal_forme()
{
    Ecrire_Fichier("[Settings\nVitesse=3\nPort=2\n");
    QCOMPARE(Stockage::Charger_Parametres(), Echec(Cause::Stockage_Format_Illisible, {Fichier()}));
    // What could be read is kept.
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(3));
    // Reported at each load, whatever store read the file before.
    QCOMPARE(Stockage::Charger_Parametres(), Echec(Cause::Stockage_Format_Illisible, {Fichier()}));

    // Saved straight over a file nothing in the program has read yet.
    init();
    Ecrire_Fichier("[Settings\nVitesse=3\nPort=2\n");
    Variable::Parametres_Port = Variable::Parametres_Marzine;
    Variable::Parametres_Port.Flux = 2;
    const Parametres sauves = Variable::Parametres_Port;
    QCOMPARE(Stockage::Enregistrer_Parametres(), Echec());

    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Variable::Parametres_Port, sauves);
}

void Tst_Stockage::ecriture_refusee_par_le_systeme_data()
{
    QTest::addColumn<QByteArray>("contenu");

    QTest::newRow("over a sound file") << QByteArray("[Settings]\nVitesse=3\n");
    // The parse error already in status() must not hide the write error.
    QTest::newRow("over a file with a malformed line") << QByteArray("[Settings\nVitesse=3\n");
}

// The file can be opened for writing, but the system refuses the bytes (here a file
// size limit; a full disk does the same).
void Tst_Stockage::ecriture_refusee_par_le_systeme()
{
#ifndef Q_OS_UNIX
    QSKIP("the file size limit is a Unix facility");
#else
    QFETCH(QByteArray, contenu);
    Ecrire_Fichier(contenu);
    Variable::Parametres_Port = Variable::Parametres_Marzine;

    Echec echec;
    {
        const Limite_Taille limite(16);
        QVERIFY(limite.Est_Active());
        echec = Stockage::Enregistrer_Parametres();
    }
    // QSettings keeps the refused values to write them at its next chance: let it, so
    // that they do not surface in another test.
    Stockage::Ouvrir_Stockage()->sync();

    QCOMPARE(echec, Echec(Cause::Stockage_Ecriture_Echouee, {Fichier()}));
#endif
}

void Tst_Stockage::vitesse_autre_lue_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<qint32>("attendue");

    QTest::newRow("no file") << QByteArray() << 0;
    QTest::newRow("key absent") << QByteArray("[Settings]\nVitesse=6\n") << 0;
    QTest::newRow("a usual fast speed") << QByteArray("[Reception]\nVitesse_Autre=115200\n") << 115200;
    QTest::newRow("a typed speed, key in another case")
        << QByteArray("[reception]\nvitesse_autre=250000\n") << 250000;
    QTest::newRow("0 is the list's speed") << QByteArray("[Reception]\nVitesse_Autre=0\n") << 0;
    QTest::newRow("not a number") << QByteArray("[Reception]\nVitesse_Autre=rapide\n") << 0;
    QTest::newRow("out of bounds") << QByteArray("[Reception]\nVitesse_Autre=99999999\n") << 0;
    QTest::newRow("under the eight settings' section it is not this key")
        << QByteArray("[Settings]\nVitesse_Autre=115200\n") << 0;
}

void Tst_Stockage::vitesse_autre_lue()
{
    QFETCH(QByteArray, contenu);
    QFETCH(qint32, attendue);

    if (!contenu.isEmpty())
        Ecrire_Fichier(contenu);
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Variable::Vitesse_Autre, attendue);
}

// Written on its own, at once: the eight settings are neither written nor changed.
void Tst_Stockage::vitesse_autre_enregistree_puis_retiree()
{
    Ecrire_Fichier("[Settings]\nVitesse=6\n");
    QCOMPARE(Stockage::Enregistrer_Vitesse_Autre(460800), Echec());
    {
        auto store = Stockage::Ouvrir_Stockage();
        QCOMPARE(store->value("Reception/Vitesse_Autre").toString(), "460800");
        QCOMPARE(store->value("Settings/Vitesse").toString(), "6");
        QCOMPARE(store->allKeys().size(), 2);
    }
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Variable::Vitesse_Autre, 460800);
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(6));

    QCOMPARE(Stockage::Enregistrer_Vitesse_Autre(0), Echec());
    QVERIFY(!Stockage::Ouvrir_Stockage()->contains("Reception/Vitesse_Autre"));
    QCOMPARE(Stockage::Charger_Parametres(), Echec());
    QCOMPARE(Variable::Vitesse_Autre, 0);
}

namespace {
// How the file changes between two lookups.
enum class Changement { Par_Le_Programme, A_La_Main, Par_Un_Autre_Store, Retire_Par_Le_Programme };
} // namespace
Q_DECLARE_METATYPE(Changement)

void Tst_Stockage::lecture_apres_changement_data()
{
    QTest::addColumn<Changement>("changement");
    QTest::addColumn<std::optional<QString>>("attendu");

    QTest::newRow("written by the program")
        << Changement::Par_Le_Programme << std::optional<QString>("continu");
    QTest::newRow("edited by hand") << Changement::A_La_Main << std::optional<QString>("continu");
    QTest::newRow("written through another store")
        << Changement::Par_Un_Autre_Store << std::optional<QString>("continu");
    QTest::newRow("removed by the program")
        << Changement::Retire_Par_Le_Programme << std::optional<QString>();
}

// The store's listings are kept from one lookup to the next: whatever changes the file
// in between, a lookup reads what the file holds now, in any spelling.
void Tst_Stockage::lecture_apres_changement()
{
    QFETCH(Changement, changement);
    QFETCH(std::optional<QString>, attendu);
    const bool present = changement == Changement::Retire_Par_Le_Programme;
    Ecrire_Fichier(present ? "[Settings]\nVitesse=6\n[reception]\ndecodage=continu\n"
                           : "[Settings]\nVitesse=6\n");
    QCOMPARE(Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Reception", "Decodage"),
             present ? std::optional<QString>("continu") : std::nullopt);
    QCOMPARE(Stockage::Charger_Parametres(), Echec());

    switch (changement) {
    case Changement::Par_Le_Programme:
        QVERIFY(
            Stockage::Ecrire_Valeurs(*Stockage::Ouvrir_Stockage(), "RECEPTION", {{"DECODAGE", "continu"}}));
        break;
    case Changement::A_La_Main:
        Ecrire_Fichier("[Settings]\nVitesse=6\n[reception]\ndecodage=continu\n");
        break;
    case Changement::Par_Un_Autre_Store:
        Stockage::Ouvrir_Stockage()->setValue("reception/decodage", "continu");
        break;
    case Changement::Retire_Par_Le_Programme:
        QVERIFY(
            Stockage::Ecrire_Valeurs(*Stockage::Ouvrir_Stockage(), "Reception", {{"Decodage", QString()}}));
        break;
    }
    QCOMPARE(Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), "Reception", "Decodage"), attendu);
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Instantane lecture(*store);
    QCOMPARE(lecture.Lire("reception", "decodage"), attendu);
}

QTEST_GUILESS_MAIN(Tst_Stockage)
#include "tst_stockage.moc"

/*
 * Checks how serial line settings, held as positions in tables of texts, become a line such as
 * "4800,N,8,1", and how bad positions and bad typed speeds are refused. The tests build a
 * Parametres, pass it to Compose_Settings and Verifier_Indices, and compare the text or the Echec
 * that comes back. Some also write the globals Parametres_Port and Vitesse_Autre, which the
 * no-argument Compose_Settings reads. Those writes outlive the function that made them, so a test
 * that depends on either global must set it or know what was left there.
 */
#include "Champs.h"
#include "Echec_Lisible.h"
#include "Variable.h"

#include <QtTest>

using Variable::Parametres;

// QtTest runs these slots in the order they are declared. A slot ending in _data supplies the rows
// for the slot of the same name without that ending, so the two must be renamed together.
class Tst_Variable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tables_ont_leurs_entrees_dans_l_ordre();
    void compose_settings_data();
    void compose_settings();
    void indice_hors_table_data();
    void indice_hors_table();
    void preset_marzine_ne_change_que_la_vitesse();
    void chaque_reglage_a_une_ligne_et_une_seule();
    void vitesse_autre_saisie_data();
    void vitesse_autre_saisie();
    void vitesse_autre_dans_le_texte_de_ligne();
};

// Settings store positions, not texts, so the order matters as much as the content: inserting a
// speed before "2400" would make index 4 mean another speed.
void Tst_Variable::tables_ont_leurs_entrees_dans_l_ordre()
{
    QCOMPARE(Variable::Table_Vitesse,
             QStringList({"110", "300", "600", "1200", "2400", "4800", "9600", "14400", "19200", "28800",
                          "38400", "56000", "128000", "256000"}));
    QCOMPARE(Variable::Table_Parite, QStringList({"E", "M", "N", "O", "S"}));
    QCOMPARE(Variable::Table_Bit_Donnee, QStringList({"4", "5", "6", "7", "8"}));
    QCOMPARE(Variable::Table_Bit_Arret, QStringList({"1", "1.5", "2"}));
    QCOMPARE(Variable::Table_Flux, QStringList({"comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"}));
}

void Tst_Variable::compose_settings_data()
{
    QTest::addColumn<qint16>("vitesse");
    QTest::addColumn<qint16>("parite");
    QTest::addColumn<qint16>("donnees");
    QTest::addColumn<qint16>("arret");
    QTest::addColumn<QString>("attendu");

    const Parametres d = Variable::Parametres_Premier_Lancement;
    const Parametres m = Variable::Parametres_Marzine;
    QTest::newRow("first-run defaults")
        << d.Vitesse << d.Parite << d.Bit_Donnee << d.Bit_Arret << "4800,N,8,1";
    QTest::newRow("Marzine preset") << m.Vitesse << m.Parite << m.Bit_Donnee << m.Bit_Arret << "2400,N,8,1";
    // Index 13 is the last speed, 256000; parity 0 is E, data bits 3 is 7 and stop bits 1 is 1.5.
    QTest::newRow("last speed, even, 7 bits, 1.5 stop keeps its point")
        << qint16(13) << qint16(0) << qint16(3) << qint16(1) << "256000,E,7,1.5";
    // Zero is a real choice in each table, not a mark for "unset".
    QTest::newRow("first entry of every table")
        << qint16(0) << qint16(0) << qint16(0) << qint16(0) << "110,E,4,1";
}

void Tst_Variable::compose_settings()
{
    QFETCH(qint16, vitesse);
    QFETCH(qint16, parite);
    QFETCH(qint16, donnees);
    QFETCH(qint16, arret);
    QFETCH(QString, attendu);

    // Starting from the first-run values keeps the fields the row does not set, flow among them,
    // valid for the index check at the end.
    Parametres p = Variable::Parametres_Premier_Lancement;
    p.Vitesse = vitesse;
    p.Parite = parite;
    p.Bit_Donnee = donnees;
    p.Bit_Arret = arret;
    QCOMPARE(Variable::Compose_Settings(p), std::optional<QString>(attendu));

    // The no-argument form reads the settings in force.
    Variable::Parametres_Port = p;
    // This form also gives way to a non-zero Vitesse_Autre, so the comparison holds only while
    // that global is 0.
    QCOMPARE(Variable::Compose_Settings(), std::optional<QString>(attendu));
    // A default-constructed Echec stands for "no failure".
    QCOMPARE(Variable::Verifier_Indices(p), Echec());
}

void Tst_Variable::indice_hors_table_data()
{
    QTest::addColumn<int>("champ"); // its row in Variable::Champs: 0 speed, 1 parity, 2 data, 3 stop, 4 flow
    QTest::addColumn<qint16>("valeur");
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("dernier");

    // The speed table has 14 entries, so 13 is the last valid index and 14 the first one refused.
    QTest::newRow("speed one past the end") << 0 << qint16(14) << "Vitesse"
                                            << "13";
    QTest::newRow("parity -1 (a list with no selection)") << 1 << qint16(-1) << "Parité"
                                                          << "4";
    QTest::newRow("data bits far out") << 2 << qint16(32767) << "Bits de données"
                                       << "4";
    QTest::newRow("stop bits one past the end") << 3 << qint16(3) << "Bits d'arrêt"
                                                << "2";
    QTest::newRow("flow one past the end") << 4 << qint16(4) << "Flux"
                                           << "3";
}

void Tst_Variable::indice_hors_table()
{
    QFETCH(int, champ);
    QFETCH(qint16, valeur);
    QFETCH(QString, nom);
    QFETCH(QString, dernier);

    Parametres p = Variable::Parametres_Premier_Lancement;
    const Variable::Champ &ligne = Variable::Champs[champ];
    // The row holds a pointer to member, so one line can spoil whichever field the data names
    // while the others stay valid.
    p.*ligne.membre = valeur;

    // The failure carries the field's name, the refused value and the last valid index, in that
    // order.
    QCOMPARE(Variable::Verifier_Indices(p),
             Echec(Cause::Reglage_Hors_Liste, {nom, QString::number(valeur), dernier}));
    if (ligne.membre != &Parametres::Flux)
        QCOMPARE(Variable::Compose_Settings(p), std::nullopt);
    else
        QVERIFY(Variable::Compose_Settings(p).has_value()); // flow is not part of the text
    QCOMPARE(Variable::Lire_Table(Variable::Table_Flux, -1), std::nullopt);
}

void Tst_Variable::preset_marzine_ne_change_que_la_vitesse()
{
    // Filled with other values first, so that the comparison below proves the call really
    // overwrites the settings in force.
    Variable::Parametres_Port = {13, 0, 0, 2, 3, 4, -3, 700};
    Variable::Appliquer_Parametres_Marzine();
    QCOMPARE(Variable::Parametres_Port, Variable::Parametres_Marzine);
    QCOMPARE(Variable::Parametres_Port.Vitesse, qint16(4));

    // With its speed index 4 (2400) replaced by the first-run one, the preset must equal the
    // first-run settings in full.
    Parametres sans_vitesse = Variable::Parametres_Marzine;
    sans_vitesse.Vitesse = Variable::Parametres_Premier_Lancement.Vitesse;
    QCOMPARE(sans_vitesse, Variable::Parametres_Premier_Lancement);
    QCOMPARE(*Variable::Lire_Table(Variable::Table_Flux, 3), "comRTSXOnXOff");
}

void Tst_Variable::chaque_reglage_a_une_ligne_et_une_seule()
{
    qint16 Parametres::*const membres[] = {
        &Parametres::Vitesse, &Parametres::Parite, &Parametres::Bit_Donnee,     &Parametres::Bit_Arret,
        &Parametres::Flux,    &Parametres::Port,   &Parametres::Time_Out_Debut, &Parametres::Time_Out_Fin};
    // Equal counts, together with exactly one row found for each member below, leave no room for a
    // duplicate or stray row. A new setting must be added to this list too.
    QCOMPARE(std::size(Variable::Champs), std::size(membres));
    for (const auto membre : membres) {
        const auto lignes = std::count_if(std::begin(Variable::Champs), std::end(Variable::Champs),
                                          [&](const Variable::Champ &c) { return c.membre == membre; });
        QCOMPARE(lignes, 1);
        const Variable::Champ &c = Variable::Champ_De(membre);
        // The first-run value can be reached through the row and through the constant; both must
        // agree.
        QCOMPARE(c.Premier_Lancement(), Variable::Parametres_Premier_Lancement.*membre);
        // The first run must open the port: its indices lie in their tables.
        if (c.table)
            QVERIFY2(Variable::Lire_Table(*c.table, c.Premier_Lancement()), c.cle);
    }
}

void Tst_Variable::vitesse_autre_saisie_data()
{
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint32>("attendue"); // 0: refused

    QTest::newRow("a usual fast speed") << "115200" << 115200;
    QTest::newRow("blanks around it") << "  250000 " << 250000;
    QTest::newRow("the smallest taken") << "50" << 50;
    QTest::newRow("the largest taken") << "12000000" << 12000000;
    QTest::newRow("below the smallest") << "49" << 0;
    QTest::newRow("above the largest") << "12000001" << 0;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("negative") << "-9600" << 0;
    // QString's own integer conversion accepts a leading plus, so refusing it takes a stricter
    // check.
    QTest::newRow("with a sign") << "+9600" << 0;
    QTest::newRow("a decimal point") << "115200.5" << 0;
    // Blanks are accepted around the number but not inside it.
    QTest::newRow("a thousands separator") << "115 200" << 0;
    QTest::newRow("letters after the number") << "9600bauds" << 0;
    QTest::newRow("letters only") << "rapide" << 0;
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("beyond 32 bits") << "99999999999" << 0;
}

void Tst_Variable::vitesse_autre_saisie()
{
    QFETCH(QString, texte);
    // Zero can mean "refused" here because the smallest accepted speed is 50.
    QFETCH(qint32, attendue);

    Echec refus;
    const std::optional<qint32> lue = Variable::Lire_Vitesse_Autre(texte, &refus);
    if (attendue > 0) {
        QCOMPARE(lue, std::optional<qint32>(attendue));
        QCOMPARE(refus, Echec());
    } else {
        QCOMPARE(lue, std::nullopt);
        // The refusal quotes the text exactly as typed, then the two inclusive bounds.
        QCOMPARE(refus, Echec(Cause::Vitesse_Autre_Invalide, {texte, "50", "12000000"}));
        QVERIFY(refus.Message().contains(QStringLiteral("n'est pas une vitesse")));
    }
}

void Tst_Variable::vitesse_autre_dans_le_texte_de_ligne()
{
    Parametres p = Variable::Parametres_Premier_Lancement;
    QCOMPARE(Variable::Compose_Settings(p, 115200), std::optional<QString>("115200,N,8,1"));
    // Zero means no typed speed, so the list's index decides: 5 gives 4800.
    QCOMPARE(Variable::Compose_Settings(p, 0), std::optional<QString>("4800,N,8,1"));
    // The list's index must still be valid under it.
    p.Vitesse = 14;
    QCOMPARE(Variable::Compose_Settings(p, 115200), std::nullopt);

    Variable::Parametres_Port = Variable::Parametres_Marzine;
    Variable::Vitesse_Autre = 921600;
    QCOMPARE(Variable::Compose_Settings(), std::optional<QString>("921600,N,8,1"));
    QCOMPARE(Variable::Texte_Etiquette_Vitesse(Variable::Parametres_Port.Vitesse, Variable::Vitesse_Autre),
             "Vitesse : 921600 Bauds");
    // Back at 0, the preset's index 4 gives 2400 again in both the line text and the label. It
    // also leaves the global neutral for whatever runs next.
    Variable::Vitesse_Autre = 0;
    QCOMPARE(Variable::Compose_Settings(), std::optional<QString>("2400,N,8,1"));
    QCOMPARE(Variable::Texte_Etiquette_Vitesse(Variable::Parametres_Port.Vitesse, 0),
             "Vitesse : 2400 Bauds");
}

// This main creates no application object, so tests added here cannot count on an event loop. The
// moc file is included because the Q_OBJECT class is defined in a .cpp.
QTEST_APPLESS_MAIN(Tst_Variable)
#include "tst_variable.moc"

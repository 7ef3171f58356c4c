// The command line's choice of frame scan: the parser on its own, the usage, then the
// built program run as a user does, whose journal tells which frames moved a bar.

#include "Choix_Decodage.h"
#include "Echec_Lisible.h"
#include "Ligne_Commande.h"
#include "Pty.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"

#include <QtTest>

#include <memory>

using Decodeur::Regle_Decodage;
using Ligne_Commande::Action;
// Both types travel through data columns and need a metatype. Action is declared here again
// because this test is a program of its own, with its own main.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(std::optional<Regle_Decodage>)

class Tst_Option_Decodage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void analyse_data();
    void analyse();
    void aide();
    void pour_une_seance_data();
    void pour_une_seance();

private:
    // One store for the whole class. Only pour_une_seance needs a device, and it makes one for
    // each row, so there is no init().
    std::unique_ptr<Stockage_Temporaire> m_stockage;
};

void Tst_Option_Decodage::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Option_Decodage::analyse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Cause>("cause");
    QTest::addColumn<std::optional<Regle_Decodage>>("decodage");

    // An empty optional means that the line made no choice, which differs from naming either rule:
    // the stored choice then applies, as the last row of pour_une_seance_data shows.
    const std::optional<Regle_Decodage> aucun;
    QTest::newRow("not asked for") << QStringList{} << Action::Lancer << Cause::Aucune << aucun;
    QTest::newRow("continu") << QStringList{"--decodage", "continu"} << Action::Lancer << Cause::Aucune
                             << std::optional(Regle_Decodage::Continu);
    QTest::newRow("blocs") << QStringList{"--decodage", "blocs"} << Action::Lancer << Cause::Aucune
                           << std::optional(Regle_Decodage::Blocs);
    QTest::newRow("after an equals sign") << QStringList{"--decodage=continu"} << Action::Lancer
                                          << Cause::Aucune << std::optional(Regle_Decodage::Continu);
    QTest::newRow("with the journal")
        << QStringList{"--journal", "j.txt", "--decodage", "continu"} << Action::Lancer << Cause::Aucune
        << std::optional(Regle_Decodage::Continu);
    QTest::newRow("a value that names no scan")
        << QStringList{"--decodage", "tout"} << Action::Erreur << Cause::Decodage_Inconnu << aucun;
    // The comparison is exact: "Continu" is refused, not converted to lower case.
    QTest::newRow("capitals are not read")
        << QStringList{"--decodage", "Continu"} << Action::Erreur << Cause::Decodage_Inconnu << aucun;
    // An empty argument is still a value, so the error is Decodage_Inconnu; Valeur_Manquante is
    // kept for an option with nothing after it.
    QTest::newRow("an empty value") << QStringList{"--decodage", ""} << Action::Erreur
                                    << Cause::Decodage_Inconnu << aucun;
    QTest::newRow("no value") << QStringList{"--decodage"} << Action::Erreur << Cause::Valeur_Manquante
                              << aucun;
}

void Tst_Option_Decodage::analyse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(Cause, cause);
    QFETCH(std::optional<Regle_Decodage>, decodage);

    const Ligne_Commande::Options options = Ligne_Commande::Analyser(QStringList{"orvanne"} + arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.erreur.cause, cause);
    // After an error the rule is not compared, so `aucun` in those rows only fills the column.
    if (action == Action::Lancer)
        QCOMPARE(options.decodage, decodage);
}

void Tst_Option_Decodage::aide()
{
    const QString aide = Ligne_Commande::Texte_Aide();
    QVERIFY(aide.contains(QStringLiteral("--decodage RÈGLE")));
    QVERIFY(aide.contains(QStringLiteral("--decodage continu")));
    QVERIFY(aide.contains(QStringLiteral("--decodage blocs")));
    for (const QString &ligne : aide.split(u'\n'))
        QVERIFY2(ligne.size() <= 80, qPrintable(ligne));
    // Message() gives the sentence alone, without the program's name or the usage, and quotes the
    // value as it was typed.
    const Echec erreur = Ligne_Commande::Analyser({"orvanne", "--decodage", "tout"}).erreur;
    QCOMPARE(erreur.Message(),
             QStringLiteral("l'option --decodage attend « blocs » ou « continu », pas « tout »"));
}

// An empty `stocke` means nothing stored, and an empty `option` means that --decodage is left off
// the line.
void Tst_Option_Decodage::pour_une_seance_data()
{
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<QString>("option");
    QTest::addColumn<bool>("continu"); // whether frames followed by CR LF act

    QTest::newRow("continu over nothing stored") << QString() << "continu" << true;
    QTest::newRow("blocs over a stored continu") << "continu"
                                                 << "blocs" << false;
    QTest::newRow("no option: the stored continu") << "continu" << QString() << true;
}

// The program run as a user does: the choice holds for the run, and what the store held
// is left as it was.
void Tst_Option_Decodage::pour_une_seance()
{
    QFETCH(QString, stocke);
    QFETCH(QString, option);
    QFETCH(bool, continu);

    Pty robot;
    QVERIFY(robot.Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, robot.Chemin_Esclave());
    {
        // The inner scope lets go of the store before the program is started on it.
        const auto store = Stockage::Ouvrir_Stockage();
        QVERIFY(
            Stockage::Ecrire_Valeurs(*store, Choix_Decodage::Section(), {{Choix_Decodage::Cle(), stocke}}));
    }
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString journal = dossier.filePath(QStringLiteral("journal.txt"));
    QStringList arguments{QStringLiteral("--journal"), journal};
    // The option must be left out altogether: passing it with an empty value would be an error, as
    // analyse_data shows.
    if (!option.isEmpty())
        arguments << QStringLiteral("--decodage") << option;

    QProcess processus;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    processus.setProcessEnvironment(environnement);
    processus.start(QStringLiteral(ORVANNE_PROGRAMME), arguments);
    QVERIFY(processus.waitForStarted(10000));
    // The speed turns to 4800 when the program opens the port; frames are sent only from then on.
    QTRY_COMPARE_WITH_TIMEOUT(robot.Vitesse_Esclave(), qint64(4800), 20000);
    const auto Journal = [&journal] {
        QFile fichier(journal);
        return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
    };
    // A frame followed by CR LF, sent again until it shows (bytes that come while the port
    // is being opened are discarded); then a lone frame, which acts by either rule, in
    // blocks of its own.
    QTRY_VERIFY2_WITH_TIMEOUT((robot.Ecrire(QByteArray::fromHex("FF0002210D0A")),
                               Journal().contains(QStringLiteral(" FF 00 02 21 0D 0A"))),
                              qPrintable(Journal()), 20000);
    // 0x33 is 51, hence "barre 3 = 51". Once this later frame shows, the program has also dealt
    // with the one before it, so a missing bar 2 below means that it was ignored and not that it
    // was still waiting.
    QTRY_VERIFY2_WITH_TIMEOUT(
        (robot.Ecrire(QByteArray::fromHex("FF000333")), Journal().contains(QStringLiteral("barre 3 = 51"))),
        qPrintable(Journal()), 20000);
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    QCOMPARE(processus.exitCode(), 0);
    // Read after the program has ended, so the journal is complete. 0x21 is 33: the frame FF 00 02
    // 21 followed by 0D 0A gives "barre 2 = 33" under continu, and that line must be absent under
    // blocs.
    QCOMPARE(Journal().contains(QStringLiteral("barre 2 = 33")), continu);

    // Opened afresh to read what the store holds after the run. A value that is absent reads as an
    // empty string, which compares equal to the empty `stocke` of the first row.
    const auto store = Stockage::Ouvrir_Stockage();
    QCOMPARE(
        Stockage::Lire_Valeur(*store, Choix_Decodage::Section(), Choix_Decodage::Cle()).value_or(QString()),
        stocke);
}

// The test needs no window of its own; only the program it starts uses the offscreen platform.
QTEST_GUILESS_MAIN(Tst_Option_Decodage)
#include "tst_option_decodage.moc"

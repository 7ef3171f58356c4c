// The command line and the start without a display: the parser on its own, then
// the built programs as a user runs them from a terminal. Port 1 of a private
// settings store is a pty, so a run that must not touch the port can be caught
// opening it (opening sets the line's speed).

#include "Affichage.h"
#include "Echec_Lisible.h"
#include "Ligne_Commande.h"
#include "Pty.h"
#include "Robot_Reseau.h"
#include "Stockage_Temporaire.h"

#include <QtTest>

#include <memory>

using Ligne_Commande::Action;

// Lets the enum travel through addColumn and QFETCH. The macro specializes a Qt template, so it
// has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Action)

namespace {

// What is left of a program that has ended. The defaults describe a failed run, so a result that
// was not filled in cannot pass for a success.
struct Execution
{
    // False when the program did not start or had to be killed. Callers check it first, since the
    // status and code mean little otherwise.
    bool terminee = false;
    QProcess::ExitStatus statut = QProcess::CrashExit;
    int code = -1;
    QString sortie;
    QString erreurs;
};

// The environment of a terminal in which `retirees` are unset and `ajoutees` set.
QProcessEnvironment Environnement(const QStringList &retirees, const QStringList &ajoutees)
{
    // Removal comes before insertion, so a variable in both lists ends up set. The tests without a
    // display rely on this: they drop QT_QPA_PLATFORM, then put back the value of their row.
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    for (const QString &nom : retirees)
        environnement.remove(nom);
    // Splits at the first equals sign and keeps the others in the value: A=b=c gives A the value
    // b=c. DISPLAY= gives a variable that is set but empty, which is not the same as a removed
    // one.
    for (const QString &affectation : ajoutees)
        environnement.insert(affectation.section(u'=', 0, 0), affectation.section(u'=', 1));
    return environnement;
}

// Blocks until the program ends, for 20 seconds at most, so it suits runs that end by themselves.
// The tests that keep a program running drive their own QProcess.
Execution Executer(const QString &programme, const QStringList &arguments,
                   const QProcessEnvironment &environnement)
{
    QProcess processus;
    processus.setProcessEnvironment(environnement);
    processus.start(programme, arguments);
    Execution execution;
    execution.terminee = processus.waitForFinished(20000);
    if (!execution.terminee) {
        // A program that hangs is killed and waited for, so it does not outlive its test; what it
        // had written is still collected below and can explain the failure.
        processus.kill();
        processus.waitForFinished(5000);
    }
    execution.statut = processus.exitStatus();
    execution.code = processus.exitCode();
    execution.sortie = QString::fromUtf8(processus.readAllStandardOutput());
    execution.erreurs = QString::fromUtf8(processus.readAllStandardError());
    return execution;
}

// A display number no X server answers on.
QString Affichage_Sans_Serveur()
{
    // Climbs past each number whose socket file exists: if X4242 is there and X4243 is not, the
    // answer is :4243.
    int numero = 4242;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(numero)))
        ++numero;
    return QStringLiteral(":%1").arg(numero);
}

} // namespace

// Some tests call the parser and the display check in this process, the others launch the built
// programs. The store lasts for the whole run and is not emptied between tests, so a key written
// by one test is still there for the next.
class Tst_Ligne_Commande : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void analyse_data();
    void analyse();
    void vitesse_data();
    void vitesse();
    void textes();
    void peripherique_data();
    void peripherique();
    void affichage_verifie_data();
    void affichage_verifie();

    void programme_data();
    void programme();
    void sans_affichage_data();
    void sans_affichage();
    void lancement_normal_ouvre_le_port();
    void journal_impossible();
    void peripherique_pour_cette_fois();
    void source_reseau_pour_cette_fois();
    void vitesse_pour_cette_fois_sans_l_enregistrer();
    void version_du_simulateur();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<Pty> m_robot;
};

void Tst_Ligne_Commande::initTestCase()
{
    // Made before the first init(), which writes the port's association into it, and kept until
    // the end because the launched programs read their settings from it.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

// Runs before each data row too. The new pty is opened while the previous one still exists, so its
// path differs and the association has to be written again each time.
void Tst_Ligne_Commande::init()
{
    m_robot = std::make_unique<Pty>();
    QVERIFY(m_robot->Est_Ouvert());
    Stockage_Temporaire::Associer_Port(1, m_robot->Chemin_Esclave());
}

void Tst_Ligne_Commande::analyse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("action");
    QTest::addColumn<Echec>("erreur");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<bool>("plateforme");

    // A default Echec stands for no error, and the rows that should parse compare against it.
    const Echec aucune;
    QTest::newRow("nothing on the line starts the windows")
        << QStringList{} << Action::Lancer << aucune << "" << false;
    // One row for each spelling, so a failure names the spelling that broke. The single-dash -help
    // is accepted as well, although short options are not bundled.
    for (const char *aide : {"-h", "--help", "--aide", "-help"})
        QTest::newRow(qPrintable(QStringLiteral("%1 asks for the usage").arg(aide)))
            << QStringList{aide} << Action::Aide << aucune << "" << false;
    for (const char *version : {"-v", "--version"})
        QTest::newRow(qPrintable(QStringLiteral("%1 asks for the version").arg(version)))
            << QStringList{version} << Action::Version << aucune << "" << false;
    QTest::newRow("journal as the next argument")
        << QStringList{"--journal", "/tmp/j.txt"} << Action::Lancer << aucune << "/tmp/j.txt" << false;
    QTest::newRow("journal after an equals sign")
        << QStringList{"--journal=j.txt"} << Action::Lancer << aucune << "j.txt" << false;
    // The argument after --journal is taken as its value whatever it looks like; here -v must not
    // turn the action into Version.
    QTest::newRow("a journal file named like an option is still a file")
        << QStringList{"--journal", "-v"} << Action::Lancer << aucune << "-v" << false;
    QTest::newRow("Qt's platform option is left for Qt")
        << QStringList{"-platform", "offscreen"} << Action::Lancer << aucune << "" << true;
    QTest::newRow("Qt's options in their double-dash form")
        << QStringList{"--platform", "offscreen", "--style", "Fusion", "-reverse"} << Action::Lancer
        << aucune << "" << true;
    // The platform flag stays false here: a style says nothing about where the windows are to be
    // shown.
    QTest::newRow("Qt reads -style=NAME itself")
        << QStringList{"-style=Fusion", "--stylesheet=a.qss"} << Action::Lancer << aucune << "" << false;
    // Qt would take no notice of it and open its default platform instead.
    QTest::newRow("Qt's platform option with an equals sign")
        << QStringList{"--platform=offscreen"} << Action::Erreur
        << Echec(Cause::Valeur_Jointe, {"--platform", "offscreen"}) << "" << false;

    QTest::newRow("unknown long option") << QStringList{"--bidule"} << Action::Erreur
                                         << Echec(Cause::Option_Inconnue, {"--bidule"}) << "" << false;
    QTest::newRow("unknown option with a value shows without it")
        << QStringList{"--bidule=3"} << Action::Erreur << Echec(Cause::Option_Inconnue, {"--bidule"}) << ""
        << false;
    QTest::newRow("short options are not bundled")
        << QStringList{"-hv"} << Action::Erreur << Echec(Cause::Option_Inconnue, {"-hv"}) << "" << false;
    // Help comes first on the line and still loses, so the parser has to read the whole line
    // before it settles on an action.
    QTest::newRow("an error wins over help") << QStringList{"--help", "-x"} << Action::Erreur
                                             << Echec(Cause::Option_Inconnue, {"-x"}) << "" << false;
    QTest::newRow("journal without its file")
        << QStringList{"--journal"} << Action::Erreur
        << Echec(Cause::Valeur_Manquante, {"--journal", "une valeur (FICHIER)"}) << "" << false;
    // An equals sign with nothing behind it gives the same error as no value at all, so no journal
    // with an empty name is attempted.
    QTest::newRow("journal with an empty file name")
        << QStringList{"--journal="} << Action::Erreur
        << Echec(Cause::Valeur_Manquante, {"--journal", "une valeur (FICHIER)"}) << "" << false;
    QTest::newRow("Qt's platform without its name")
        << QStringList{"-platform"} << Action::Erreur
        << Echec(Cause::Valeur_Manquante, {"-platform", "une valeur (NOM)"}) << "" << false;
    QTest::newRow("a value given to an option that takes none")
        << QStringList{"--version=2"} << Action::Erreur << Echec(Cause::Valeur_Inattendue, {"--version"})
        << "" << false;
    QTest::newRow("a word that is no option")
        << QStringList{"fichier.txt"} << Action::Erreur << Echec(Cause::Argument_Inattendu, {"fichier.txt"})
        << "" << false;
    // After the double dash, -v is a plain word: it is refused as an unexpected argument instead
    // of asking for the version.
    QTest::newRow("a word after the end of the options")
        << QStringList{"--", "-v"} << Action::Erreur << Echec(Cause::Argument_Inattendu, {"-v"}) << ""
        << false;
}

void Tst_Ligne_Commande::analyse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, action);
    QFETCH(Echec, erreur);
    QFETCH(QString, journal);
    QFETCH(bool, plateforme);

    // The rows list what the user types after the program's name. The parser takes the full
    // argument list, so the name has to be put back in first place.
    arguments.prepend(QStringLiteral("orvanne"));
    const Ligne_Commande::Options options = Ligne_Commande::Analyser(arguments);
    QCOMPARE(options.action, action);
    QCOMPARE(options.erreur, erreur);
    QCOMPARE(options.journal, journal);
    QCOMPARE(options.plateforme_donnee, plateforme);
}

void Tst_Ligne_Commande::vitesse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Echec>("erreur");
    QTest::addColumn<qint32>("vitesse");

    const Echec aucune;
    // Builds the expected refusal from the text as typed and the two bounds the message quotes, 50
    // and 12000000. For 99999999 it carries that text unchanged, followed by the bounds.
    const auto invalide = [](const char *texte) {
        return Echec(Cause::Vitesse_Autre_Invalide, {texte, "50", "12000000"});
    };
    // A speed of 0 means that none was asked for. The refused rows expect 0 as well, so a bad
    // number does not leave a half-read speed in the options.
    QTest::newRow("no speed asked for") << QStringList{} << aucune << 0;
    QTest::newRow("speed as the next argument") << QStringList{"--vitesse", "115200"} << aucune << 115200;
    QTest::newRow("speed after an equals sign") << QStringList{"--vitesse=250000"} << aucune << 250000;
    QTest::newRow("with a journal") << QStringList{"--journal", "j.txt", "--vitesse", "921600"} << aucune
                                    << 921600;
    QTest::newRow("speed without its number")
        << QStringList{"--vitesse"} << Echec(Cause::Valeur_Manquante, {"--vitesse", "une valeur (N)"}) << 0;
    QTest::newRow("letters") << QStringList{"--vitesse", "rapide"} << invalide("rapide") << 0;
    QTest::newRow("zero") << QStringList{"--vitesse", "0"} << invalide("0") << 0;
    // The dash does not make this an option: -9600 is taken as the value of --vitesse and refused
    // as a speed, not reported as unknown.
    QTest::newRow("negative") << QStringList{"--vitesse", "-9600"} << invalide("-9600") << 0;
    QTest::newRow("too fast") << QStringList{"--vitesse", "99999999"} << invalide("99999999") << 0;
    QTest::newRow("empty") << QStringList{"--vitesse="}
                           << Echec(Cause::Valeur_Manquante, {"--vitesse", "une valeur (N)"}) << 0;
}

void Tst_Ligne_Commande::vitesse()
{
    QFETCH(QStringList, arguments);
    QFETCH(Echec, erreur);
    QFETCH(qint32, vitesse);

    arguments.prepend(QStringLiteral("orvanne"));
    const Ligne_Commande::Options options = Ligne_Commande::Analyser(arguments);
    QCOMPARE(options.erreur, erreur);
    // The action follows from the error, so the rows need no column for it: Erreur when there is
    // one, Lancer otherwise.
    QCOMPARE(options.action, erreur ? Action::Erreur : Action::Lancer);
    QCOMPARE(options.vitesse, vitesse);
}

void Tst_Ligne_Commande::textes()
{
    const QString aide = Ligne_Commande::Texte_Aide();
    QVERIFY(aide.startsWith(QStringLiteral("Utilisation : orvanne [OPTIONS]\n")));
    for (const char *option : {"-h, --help", "-v, --version", "--journal FICHIER", "--peripherique CHEMIN",
                               "--vitesse N", "-platform NOM"})
        QVERIFY2(aide.contains(QString::fromUtf8(option)), option);
    // The menu first, the file second, as the window's messages say.
    QVERIFY(
        aide.contains(QStringLiteral("faites un clic droit\nsur son bouton dans l'écran de paramètrage")));
    // Proves more than the order: indexOf gives -1 for a text that is absent, so a help text
    // without [Ports] fails here too.
    QVERIFY(aide.indexOf(QStringLiteral("clic droit")) < aide.indexOf(QStringLiteral("[Ports]")));
    // Keeps the help readable in a terminal 80 columns wide. The size counts characters rather
    // than UTF-8 bytes, so an accented letter counts as one.
    for (const QString &ligne : aide.split(u'\n'))
        QVERIFY2(ligne.size() <= 80, qPrintable(ligne));

    // Skipping empty parts drops the one that follows the final newline; exactly two lines must
    // remain.
    const QStringList version = Ligne_Commande::Texte_Version().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(version,
             QStringList({QStringLiteral("Orvanne " ORVANNE_VERSION), QStringLiteral("Licence MIT")}));

    const QString erreur =
        Ligne_Commande::Texte_Erreur(Echec(Cause::Option_Inconnue, {QStringLiteral("-x")}));
    QCOMPARE(erreur, QStringLiteral("orvanne : option inconnue : -x\nPour l'aide : orvanne --aide\n"));
}

void Tst_Ligne_Commande::peripherique_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("peripherique"); // empty: none
    QTest::addColumn<Echec>("erreur");

    QTest::newRow("no device given") << QStringList{} << "" << Echec();
    QTest::newRow("device as the next argument")
        << QStringList{"--peripherique", "/dev/ttyUSB1"} << "/dev/ttyUSB1" << Echec();
    QTest::newRow("device after an equals sign")
        << QStringList{"--peripherique=/tmp/robot"} << "/tmp/robot" << Echec();
    // The expected path is computed from this process's own current folder, which is the one the
    // parser uses, since it is called here and not in a launched program.
    QTest::newRow("a relative path is read from the current folder")
        << QStringList{"--peripherique", "robot"} << QDir::current().absoluteFilePath("robot") << Echec();
    // The leading space is removed and the rest is kept. Unlike the relative path above, an
    // address is not joined to the current folder.
    QTest::newRow("a robot on the network, kept as written")
        << QStringList{"--peripherique", " tcp://robot.local:2000"} << "tcp://robot.local:2000" << Echec();
    QTest::newRow("a UDP source") << QStringList{"--peripherique=udp://:4210"} << "udp://:4210" << Echec();
    // 70000 is above 65535, so the source is refused and the device stays empty. The error carries
    // four texts: the entry as typed, the reason, and one example for each kind of source.
    QTest::newRow("a network source badly written")
        << QStringList{"--peripherique", "tcp://x:70000"} << ""
        << Echec(Cause::Source_Reseau_Illisible,
                 {"tcp://x:70000", "le port « 70000 » n'est pas un nombre de 1 à 65535",
                  "tcp://robot.local:2000", "udp://:4210"});
    QTest::newRow("device without its path")
        << QStringList{"--peripherique"} << ""
        << Echec(Cause::Valeur_Manquante, {"--peripherique", "une valeur (CHEMIN)"});
    // A lone space is trimmed to nothing and then counts as a missing value.
    QTest::newRow("device with an empty path")
        << QStringList{"--peripherique", " "} << ""
        << Echec(Cause::Valeur_Manquante, {"--peripherique", "une valeur (CHEMIN)"});
}

void Tst_Ligne_Commande::peripherique()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, peripherique);
    QFETCH(Echec, erreur);

    arguments.prepend(QStringLiteral("orvanne"));
    const Ligne_Commande::Options options = Ligne_Commande::Analyser(arguments);
    QCOMPARE(options.erreur, erreur);
    QCOMPARE(options.action, erreur ? Action::Erreur : Action::Lancer);
    QCOMPARE(options.peripherique, peripherique);
}

void Tst_Ligne_Commande::affichage_verifie_data()
{
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<bool>("plateforme");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("nothing names a display") << QStringList{} << false << Cause::Aucun_Affichage;
    // Set but empty has to count as unset, otherwise the program would go on to open a display
    // that has no name.
    QTest::newRow("empty variables name nothing")
        << QStringList{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="} << false
        << Cause::Aucun_Affichage;
    QTest::newRow("an X display") << QStringList{"DISPLAY=:0"} << false << Cause::Aucune;
    QTest::newRow("a Wayland display") << QStringList{"WAYLAND_DISPLAY=wayland-0"} << false << Cause::Aucune;
    QTest::newRow("a platform chosen in the environment")
        << QStringList{"QT_QPA_PLATFORM=offscreen"} << false << Cause::Aucune;
    // No variable is set here: the platform given on the line is enough by itself.
    QTest::newRow("a platform chosen on the line") << QStringList{} << true << Cause::Aucune;
}

void Tst_Ligne_Commande::affichage_verifie()
{
    QFETCH(QStringList, variables);
    QFETCH(bool, plateforme);
    QFETCH(Cause, cause);

    // Starts empty instead of copying the system's environment, so the display of the machine that
    // runs the tests has no effect on the rows.
    QProcessEnvironment environnement;
    for (const QString &affectation : variables)
        environnement.insert(affectation.section(u'=', 0, 0), affectation.section(u'=', 1));
    QCOMPARE(Affichage::Verifier(environnement, plateforme).cause, cause);
}

void Tst_Ligne_Commande::programme_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("sortie");  // how standard output begins
    QTest::addColumn<QString>("erreurs"); // how standard error begins

    const QString usage = QStringLiteral("Utilisation : orvanne [OPTIONS]\n");
    QTest::newRow("help") << QStringList{"--help"} << 0 << usage << "";
    QTest::newRow("short help") << QStringList{"-h"} << 0 << usage << "";
    QTest::newRow("version") << QStringList{"--version"} << 0 << "Orvanne " ORVANNE_VERSION "\nLicence MIT\n"
                             << "";
    // Stops before the licence line on purpose: for a successful run, only the beginning of the
    // output is compared.
    QTest::newRow("short version") << QStringList{"-v"} << 0 << "Orvanne " ORVANNE_VERSION "\n"
                                   << "";
    // One sentence and where the help is, nothing more: the whole of standard error.
    const QString pour_l_aide = QStringLiteral("Pour l'aide : orvanne --aide\n");
    QTest::newRow("unknown option") << QStringList{"--bidule"} << 2 << ""
                                    << "orvanne : option inconnue : --bidule\n" + pour_l_aide;
    QTest::newRow("missing value") << QStringList{"--journal"} << 2 << ""
                                   << "orvanne : l'option --journal attend une valeur (FICHIER)\n"
                                          + pour_l_aide;
    QTest::newRow("a word that is no option")
        << QStringList{"bidule"} << 2 << ""
        << "orvanne : argument inattendu : « bidule » (le programme ne prend que des options)\n"
               + pour_l_aide;
}

// Answered at once, with no window and the port left alone, even with no display.
void Tst_Ligne_Commande::programme()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, sortie);
    QFETCH(QString, erreurs);

    // Opening the port would change the speed seen on the pty, so an equal value at the end shows
    // that the program left the port alone.
    const qint64 vitesse_avant = m_robot->Vitesse_Esclave();
    const Execution execution =
        Executer(QStringLiteral(ORVANNE_PROGRAMME), arguments,
                 Environnement({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, {}));
    QVERIFY2(execution.terminee, "the program did not end by itself");
    QCOMPARE(execution.statut, QProcess::NormalExit);
    QCOMPARE(execution.code, code);
    // Nothing at all where nothing is expected; otherwise the expected beginning, and an
    // error's two lines whole.
    QCOMPARE(execution.sortie.left(sortie.isEmpty() ? -1 : sortie.size()), sortie);
    // A length of -1 makes left() return the whole text. With nothing expected, a length of 0
    // would compare two empty strings and let any output through; with -1, one stray character
    // fails. A usage error is compared whole for the same reason, so an extra line after the help
    // hint is caught.
    QCOMPARE(execution.erreurs.left(
                 erreurs.isEmpty() || code == Ligne_Commande::Statut_Erreur ? -1 : erreurs.size()),
             erreurs);
    QCOMPARE(m_robot->Vitesse_Esclave(), vitesse_avant);
}

void Tst_Ligne_Commande::sans_affichage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("message");

    QTest::newRow("no display at all")
        << QStringList{} << QStringList{}
        << "orvanne : aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY sont vides) : lancez Orvanne "
           "depuis une "
           "session de bureau, ou avec QT_QPA_PLATFORM=offscreen pour des essais sans fenêtre.\n";
    // Looked up once while the rows are built, because the same number has to appear in the
    // variable and in the expected message.
    const QString affichage = Affichage_Sans_Serveur();
    QTest::newRow("a display no server answers on")
        << QStringList{} << QStringList{"DISPLAY=" + affichage}
        << "orvanne : l'affichage graphique ne peut pas être ouvert (DISPLAY=" + affichage
               + ") : lancez Orvanne depuis une session de bureau, ou avec QT_QPA_PLATFORM=offscreen pour "
                 "des "
                 "essais sans fenêtre.\n";
    QTest::newRow("a platform that does not exist")
        << QStringList{} << QStringList{"QT_QPA_PLATFORM=inexistante"}
        << "orvanne : l'affichage graphique ne peut pas être ouvert (QT_QPA_PLATFORM=inexistante) : lancez "
           "Orvanne depuis une session de bureau, ou avec QT_QPA_PLATFORM=offscreen pour des essais sans "
           "fenêtre.\n";
    // The platform comes from the line and no variable is set, so the message has to name
    // -platform as the source of the choice.
    QTest::newRow("a platform on the line that does not exist")
        << QStringList{"-platform", "inexistante"} << QStringList{}
        << "orvanne : l'affichage graphique ne peut pas être ouvert (plateforme choisie par -platform) : "
           "lancez "
           "Orvanne depuis une session de bureau, ou avec QT_QPA_PLATFORM=offscreen pour des essais sans "
           "fenêtre.\n";
}

// One French line and status 1: no abort, no core dump, none of Qt's own lines.
void Tst_Ligne_Commande::sans_affichage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(QString, message);

    const qint64 vitesse_avant = m_robot->Vitesse_Esclave();
    const Execution execution =
        Executer(QStringLiteral(ORVANNE_PROGRAMME), arguments,
                 Environnement({"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}, variables));
    QVERIFY(execution.terminee);
    // Qt aborts the process when it cannot load a platform, and QProcess reports that as a crash.
    // A normal exit shows that the program dealt with the problem before Qt did.
    QCOMPARE(execution.statut, QProcess::NormalExit);
    QCOMPARE(execution.code, Affichage::Statut_Sans_Affichage);
    // Compared whole: a single line from Qt before or after the message would fail the row.
    QCOMPARE(execution.erreurs, message);
    QCOMPARE(execution.sortie, QString());
    QCOMPARE(m_robot->Vitesse_Esclave(), vitesse_avant);
}

// The other side of the checks above: a plain start does open the port (so the
// unchanged speed there means something), keeps the journal asked for on the line
// from the first block on, and ends cleanly on SIGTERM.
void Tst_Ligne_Commande::lancement_normal_ouvre_le_port()
{
    // Declared before the process, so it is destroyed after it: the folder does not vanish under a
    // program that is still writing its journal.
    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    const QString journal = dossier.filePath(QStringLiteral("journal.txt"));
    // The wait below looks for 4800, which would prove nothing if the pty already had that speed.
    QVERIFY(m_robot->Vitesse_Esclave() != 4800);
    QProcess processus;
    processus.setProcessEnvironment(Environnement({}, {"QT_QPA_PLATFORM=offscreen"}));
    processus.start(QStringLiteral(ORVANNE_PROGRAMME), {QStringLiteral("--journal"), journal});
    QVERIFY(processus.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(m_robot->Vitesse_Esclave(), qint64(4800), 20000);
    // Reads the file again on each call and gives an empty text while it cannot be opened, so it
    // can be polled before the program has created it. The journal pads its bytes to two digits,
    // hence 00 03 in the text searched for.
    const auto Journal = [&journal] {
        QFile fichier(journal);
        return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
    };
    // Sent again until it shows: bytes that come while the port is being opened are
    // discarded with whatever waited before.
    QTRY_VERIFY2_WITH_TIMEOUT((m_robot->Ecrire(QByteArray::fromHex("FF000340")),
                               Journal().contains(QStringLiteral(" FF 00 03 40"))),
                              qPrintable(Journal()), 20000);
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    // A process that SIGTERM kills outright is reported as a crash, so a normal exit with code 0
    // means that the program caught the signal and closed down by itself.
    QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
    QCOMPARE(processus.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(processus.readAllStandardError()).contains(QStringLiteral("journal")), false);
}

// --peripherique: the run receives from the device given, port 1's own device is not
// opened, and the store is left exactly as it was.
void Tst_Ligne_Commande::peripherique_pour_cette_fois()
{
    // A second pty beside the one tied to port 1. The run has to set the speed of this one and
    // leave the other as it was.
    Pty banc;
    QVERIFY(banc.Est_Ouvert());
    QFile fichier(QDir(m_stockage->Dossier()).filePath(QStringLiteral("Orvanne/Orvanne.conf")));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    // Taken after init() has written the port's association, so the comparison at the end covers
    // just what the run itself changes.
    const QByteArray avant = fichier.readAll();
    fichier.close();
    QVERIFY(banc.Vitesse_Esclave() != 4800);

    QProcess processus;
    processus.setProcessEnvironment(Environnement({}, {"QT_QPA_PLATFORM=offscreen"}));
    processus.start(QStringLiteral(ORVANNE_PROGRAMME),
                    {QStringLiteral("--peripherique"), banc.Chemin_Esclave()});
    QVERIFY(processus.waitForStarted(10000));
    QTRY_COMPARE_WITH_TIMEOUT(banc.Vitesse_Esclave(), qint64(4800), 20000);
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    QCOMPARE(processus.exitCode(), 0);

    // Checked once the program has ended, which also covers an opening of port 1 late in the run.
    // The store is read again at the same point, because settings may be written on the way out.
    QVERIFY(m_robot->Vitesse_Esclave() != 4800);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), avant);
}

// --peripherique tcp://…: the run connects to the robot on the network, sends it
// nothing, and leaves the store as it was.
void Tst_Ligne_Commande::source_reseau_pour_cette_fois()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    QFile fichier(QDir(m_stockage->Dossier()).filePath(QStringLiteral("Orvanne/Orvanne.conf")));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QByteArray avant = fichier.readAll();
    fichier.close();

    QProcess processus;
    processus.setProcessEnvironment(Environnement({}, {"QT_QPA_PLATFORM=offscreen"}));
    processus.start(QStringLiteral(ORVANNE_PROGRAMME), {QStringLiteral("--peripherique"), robot.Adresse()});
    QVERIFY(processus.waitForStarted(10000));
    // Waits with the event loop running, which a server living in this same process needs to take
    // the connection.
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), 20000);
    // Gives the program a frame to receive, so the count of bytes sent back covers more than a
    // silent connection.
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000340")));
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    QCOMPARE(processus.exitCode(), 0);
    QCOMPARE(robot.Octets_Recus(), qint64(0));
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(fichier.readAll(), avant);
}

// A journal that cannot be begun is said on standard error; the program runs on.
void Tst_Ligne_Commande::journal_impossible()
{
    QProcess processus;
    processus.setProcessEnvironment(Environnement({}, {"QT_QPA_PLATFORM=offscreen"}));
    processus.start(QStringLiteral(ORVANNE_PROGRAMME),
                    {QStringLiteral("--journal"), QStringLiteral("/dossier/inexistant/journal.txt")});
    QVERIFY(processus.waitForStarted(10000));
    // Gathers the pieces: each read empties the process's buffer, so a message that arrives in two
    // parts would be missed if each part were searched alone.
    QString erreurs;
    QTRY_VERIFY_WITH_TIMEOUT((erreurs += QString::fromUtf8(processus.readAllStandardError()))
                                 .contains(QStringLiteral("orvanne : Le journal n'a pas été commencé")),
                             20000);
    // Looked at after the message has come, so it shows that the failure did not end the program.
    QCOMPARE(processus.state(), QProcess::Running);
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    QCOMPARE(processus.exitCode(), 0);
}

// The line's speed opens the port for this run, over the stored one, which the run
// leaves as it was.
void Tst_Ligne_Commande::vitesse_pour_cette_fois_sans_l_enregistrer()
{
    const QString fichier = QDir(m_stockage->Dossier()).filePath(QStringLiteral("Orvanne/Orvanne.conf"));
    // The temporary QSettings is destroyed at the end of this statement and writes its file then,
    // before the program starts. The key stays in the store afterwards, so the tests that wait for
    // 4800 have to be declared before this one.
    QSettings(fichier, QSettings::IniFormat).setValue(QStringLiteral("Reception/Vitesse_Autre"), "57600");
    QProcess processus;
    processus.setProcessEnvironment(Environnement({}, {"QT_QPA_PLATFORM=offscreen"}));
    processus.start(QStringLiteral(ORVANNE_PROGRAMME),
                    {QStringLiteral("--vitesse"), QStringLiteral("460800")});
    QVERIFY(processus.waitForStarted(10000));
    // Neither the stored 57600 nor the usual 4800 would do: just the speed given on the line ends
    // this wait.
    QTRY_COMPARE_WITH_TIMEOUT(m_robot->Vitesse_Esclave(), qint64(460800), 20000);
    processus.terminate();
    QVERIFY(processus.waitForFinished(20000));
    QCOMPARE(processus.exitCode(), 0);

    QFile lu(fichier);
    QVERIFY(lu.open(QIODevice::ReadOnly));
    const QString contenu = QString::fromUtf8(lu.readAll());
    // Two checks, because either alone could miss something: the stored speed must still be there,
    // and the one from the line must not appear under any other key.
    QVERIFY2(contenu.contains(QStringLiteral("Vitesse_Autre=57600")), qPrintable(contenu));
    QVERIFY2(!contenu.contains(QStringLiteral("460800")), qPrintable(contenu));
}

void Tst_Ligne_Commande::version_du_simulateur()
{
    const Execution execution = Executer(QStringLiteral(ORVANNE_ROBOT), {QStringLiteral("--version")},
                                         QProcessEnvironment::systemEnvironment());
    QVERIFY(execution.terminee);
    QCOMPARE(execution.code, 0);
    // Compared whole, unlike the main program's version rows: the simulator prints these two lines
    // and nothing else.
    QCOMPARE(execution.sortie, QStringLiteral("orvanne-robot " ORVANNE_VERSION "\nLicence MIT\n"));
    QCOMPARE(execution.erreurs, QString());
}

// Creates a QCoreApplication, so the test itself needs no display; the windows belong to the
// programs it launches.
QTEST_GUILESS_MAIN(Tst_Ligne_Commande)
#include "tst_ligne_commande.moc"

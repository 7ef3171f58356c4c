// The sentences the receiver shows when its port fails, word for word: the link's
// failure completed with the port number, the devices present and how to map the
// port elsewhere. Users search the README and the web for these texts.
#include "Adresse_Reseau.h"
#include "Controle_Peripherique.h"
#include "Echec_Lisible.h"
#include "Echec_Port.h"
#include "Ports_Series.h"
#include "Reglages_Ligne.h"
#include "Stockage_Temporaire.h"

#include <QtTest>

#include <memory>

// Checks the wording of Echec_Port::Ouverture and Echec_Port::Perte. The failures are built by
// hand or taken from the functions that read settings, mappings and addresses, so no device has to
// fail for the tests to run. A sentence is compared whole where its text can be foreseen, and at
// its start and end or by an extract elsewhere.
class Tst_Echec_Port : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void ouverture_data();
    void ouverture();
    void perte();
    void pseudo_terminal_sans_retour();
    void reprise_annoncee();
    void source_reseau();

private:
    // Held from initTestCase until the test object goes, because the rows of ouverture_data ask
    // for the settings file's path and write an association in the store.
    std::unique_ptr<Stockage_Temporaire> m_stockage;
};

void Tst_Echec_Port::initTestCase()
{
    // Qt Test runs initTestCase ahead of the data functions and the tests, and runs none of them
    // if it fails, so the store is there before the first row is built.
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

// Called once before ouverture, which then runs once per row: a port number, the failure handed
// in, and the complete sentence expected.
void Tst_Echec_Port::ouverture_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<Echec>("cause");
    QTest::addColumn<QString>("texte");

    // The file's path and the devices present differ from one machine to the next, so the expected
    // texts are built from the same calls and not written as constants.
    const QString fichier = Ports_Series::Fichier_Stockage();
    const QStringList presents = Controle_Peripherique::Presents();
    const QString liste =
        presents.isEmpty() ? QStringLiteral("Aucun périphérique série n'est présent sur cette machine.")
                           : QStringLiteral("Périphériques série présents : %1.").arg(presents.join(", "));
    // With no device present the advice still needs a path to show, hence the fixed name;
    // otherwise the first one listed serves as the example.
    const QString exemple = presents.isEmpty() ? QStringLiteral("/dev/ttyUSB0") : presents.first();
    // %1 stands twice, so port 3 gives both "port Com 3" and "Com3=". The number is turned into
    // text because the arg() that takes several values at once accepts strings; it also replaces
    // in a single pass, leaving any % inside a path alone.
    auto conseil = [&](int port) {
        return QStringLiteral("Pour associer le port Com %1 à un autre périphérique, faites un clic droit "
                              "sur son bouton dans l'écran de paramètrage et choisissez-le ; ou ajoutez "
                              "Com%1=%2 à la section [Ports] de %3.")
            .arg(QString::number(port), exemple, fichier);
    };
    // Takes the failure from the real reader of line settings, so these rows check its reasons
    // together with the sentence around them. The flow mode is a separate argument, not part of
    // the text.
    auto lecture = [](const char *settings, int flux) {
        return Reglages_Ligne::Lire(QString::fromUtf8(settings), flux).defaut;
    };
    // The leading blank separates it from the closing full stop of the sentence it is appended to.
    const QString ilsEcrivent = QStringLiteral(
        " Ils s'écrivent vitesse,parité,bits de données,bits d'arrêt, par exemple 4800,N,8,1.");

    // The one row that expects the list of devices present; the advice on mapping follows it.
    QTest::newRow("missing device")
        << 3 << Echec(Cause::Peripherique_Absent, {"/dev/orvanne-absent"})
        << "Le port Com 3 n'a pas été ouvert : le périphérique /dev/orvanne-absent n'existe pas. " + liste
               + " " + conseil(3);
    // The path exists here but is of the wrong kind: the mapping advice stays, the list of devices
    // does not.
    QTest::newRow("not a serial port")
        << 2 << Echec(Cause::Pas_Un_Port_Serie, {"/dev/null"})
        << "Le port Com 2 n'a pas été ouvert : /dev/null n'est pas un périphérique série. " + conseil(2);
    QTest::newRow("links in a loop") << 4 << Echec(Cause::Lien_En_Boucle, {"/tmp/a"})
                                     << "Le port Com 4 n'a pas été ouvert : le lien /tmp/a ne peut pas être "
                                        "suivi : ses liens symboliques "
                                        "forment une boucle. "
                                            + conseil(4);
    // The failure's second argument is the group, which appears both in the explanation and in the
    // command to type. Mapping the port elsewhere is not suggested.
    QTest::newRow("access denied")
        << 1 << Echec(Cause::Acces_Refuse, {"/dev/ttyS0", "dialout"})
        << "Le port Com 1 n'a pas été ouvert : accès refusé à /dev/ttyS0. Votre compte doit faire partie du "
           "groupe dialout ; pour l'y ajouter, tapez dans un terminal : sudo usermod -aG dialout $USER, "
           "puis "
           "fermez la session et rouvrez-la.";
    // The system's own message goes last, in brackets, after the advice.
    QTest::newRow("already in use")
        << 1 << Echec(Cause::Peripherique_Occupe, {"/dev/ttyS0", "Permission denied"})
        << "Le port Com 1 n'a pas été ouvert : /dev/ttyS0 est déjà utilisé par un autre programme (terminal "
           "série, autre Orvanne…). Fermez-le, puis revenez à la réception. (Permission denied)";
    QTest::newRow("settings refused")
        << 1 << Echec(Cause::Parametres_Refuses, {"/dev/ttyS0", "Invalid argument"})
        << "Le port Com 1 n'a pas été ouvert : le périphérique /dev/ttyS0 refuse ces paramètres de ligne. "
           "(Invalid argument)";
    QTest::newRow("unexpected answer")
        << 1 << Echec(Cause::Reponse_Inattendue, {"/dev/ttyS0", "Unknown error"})
        << "Le port Com 1 n'a pas été ouvert : le périphérique /dev/ttyS0 ne répond pas comme un port "
           "série. "
           "(Unknown error)";
    // The second argument is itself made of two failures' messages joined by ", ni ". They must
    // therefore read as fragments, without capital or full stop, which the outer sentence
    // supplies.
    QTest::newRow("settings not kept")
        << 1
        << Echec(Cause::Reglages_Non_Tenus,
                 {"/dev/ttyS0", Echec(Cause::Reglage_Parite, {"M"}).Message() + ", ni "
                                    + Echec(Cause::Reglage_Vitesse, {"9600", "4800"}).Message()})
        << "Le port Com 1 n'a pas été ouvert : le périphérique /dev/ttyS0 n'accepte pas la parité M, ni la "
           "vitesse de 9600 bauds (il donnerait 4800 bauds).";
    // Here the number of values is at fault, so the reason given concerns the count and no single
    // value.
    QTest::newRow("three values") << 1 << lecture("4800,N,8", 0)
                                  << "Le port Com 1 n'a pas été ouvert : les paramètres de ligne « 4800,N,8 "
                                     "» sont illisibles (il faut "
                                     "quatre valeurs séparées par des virgules)."
                                         + ilsEcrivent;
    QTest::newRow("unreadable speed")
        << 1 << lecture("rapide,N,8,1", 0)
        << "Le port Com 1 n'a pas été ouvert : les paramètres de ligne « rapide,N,8,1 » sont illisibles (la "
           "vitesse « rapide » n'est pas un nombre de bauds)."
               + ilsEcrivent;
    // The lower-case x is quoted as typed within the whole text but as X in the reason: the reader
    // puts the parity in upper case before judging it.
    QTest::newRow("unreadable parity")
        << 1 << lecture("4800,x,8,1", 0)
        << "Le port Com 1 n'a pas été ouvert : les paramètres de ligne « 4800,x,8,1 » sont illisibles (la "
           "parité « X » n'est pas l'une des lettres E, M, N, O, S)."
               + ilsEcrivent;
    // The values listed include 4, which can be read and is refused for another reason in the "4
    // data bits" row.
    QTest::newRow("unreadable data bits")
        << 1 << lecture("4800,N,9,1", 0)
        << "Le port Com 1 n'a pas été ouvert : les paramètres de ligne « 4800,N,9,1 » sont illisibles (le "
           "nombre de bits de données « 9 » n'est pas l'un de 4, 5, 6, 7, 8)."
               + ilsEcrivent;
    QTest::newRow("unreadable stop bits")
        << 1 << lecture("4800,N,8,3", 0)
        << "Le port Com 1 n'a pas été ouvert : les paramètres de ligne « 4800,N,8,3 » sont illisibles (le "
           "nombre de bits d'arrêt « 3 » n'est pas l'un de 1, 1.5, 2)."
               + ilsEcrivent;
    // The text itself is valid, so the reminder of how to write it is not expected.
    QTest::newRow("unknown flow mode") << 1 << lecture("4800,N,8,1", 4)
                                       << "Le port Com 1 n'a pas été ouvert : le mode de contrôle de flux 4 "
                                          "n'existe pas (0 à 3 seulement).";
    // Well written, but termios offers 5 to 8 data bits only. The sentence sends the user to
    // another choice, not to the spelling.
    QTest::newRow("4 data bits")
        << 1 << lecture("4800,N,4,1", 0)
        << "Le port Com 1 n'a pas été ouvert : ce système ne sait pas régler 4 bits de données (seulement 5 "
           "à 8). Choisissez une autre valeur à l'écran de paramètrage.";
    // Likewise, termios can choose between one and two stop bits and has nothing in between.
    QTest::newRow("1.5 stop bits") << 1 << lecture("4800,N,8,1.5", 0)
                                   << "Le port Com 1 n'a pas été ouvert : ce système ne sait pas régler 1.5 "
                                      "bit d'arrêt (seulement 1 ou "
                                      "2). Choisissez une autre valeur à l'écran de paramètrage.";
    // Choosing the port already fails, and the sentence says that it does not exist rather than
    // that it was not opened.
    QTest::newRow("port 5") << 5 << Ports_Series::Choisir(5).echec
                            << "Le port Com 5 n'existe pas : les ports vont de 1 à 4.";
    // Must come before the next row, whose failure is made by Choisir(2) while the row is being
    // built.
    Stockage_Temporaire::Associer_Port(2, QStringLiteral("ttyUSB0"));
    QTest::newRow("relative stored path") << 2 << Ports_Series::Choisir(2).echec
                                          << "Le port Com 2 n'a pas été ouvert : " + fichier
                                                 + " l'associe à « ttyUSB0 », qui n'est pas un chemin de "
                                                   "périphérique (il faut un chemin complet, "
                                                   "par exemple /dev/ttyUSB0).";
    // The row already holds its failure, so the association can go now; left there, it would still
    // map port 2 during the tests that follow.
    Stockage_Temporaire::Oublier_Port(2);
}

void Tst_Echec_Port::ouverture()
{
    QFETCH(int, port);
    QFETCH(Echec, cause);
    QFETCH(QString, texte);

    // Guards the rows whose failure comes from a reader: had the input been accepted, the failure
    // would be empty and the comparison below would look like a mistake in wording.
    QVERIFY(cause);
    QCOMPARE(Echec_Port::Ouverture(port, cause).Message(), texte);
}

void Tst_Echec_Port::perte()
{
    // Without the fourth argument no return is announced, so the user is told to go back through
    // the settings screen. The path is passed apart, since this failure carries no argument.
    QCOMPARE(
        Echec_Port::Perte(2, "/dev/ttyUSB9", Echec(Cause::Peripherique_Perdu)).Message(),
        "La liaison avec /dev/ttyUSB9 (port Com 2) est perdue : le périphérique a été débranché ou ne "
        "répond plus. Rebranchez-le, puis revenez à l'écran de paramètrage et quittez-le pour rouvrir le "
        "port.");
    // No failure in, no failure out: an empty Echec must not be dressed up as a sentence about
    // port 1.
    QCOMPARE(Echec_Port::Ouverture(1, Echec()), Echec());
}

// A pseudo-terminal named by its number is never waited for: the sentences say it
// does not come back and how to get a name that does.
void Tst_Echec_Port::pseudo_terminal_sans_retour()
{
    const QString conseil =
        "Un pseudo-terminal perdu ne revient pas : son numéro est donné au prochain terminal ouvert, quel "
        "qu'il soit, et n'est donc jamais rouvert de lui-même. Pour un nom stable, lancez le simulateur "
        "avec --lien /tmp/robot (ou créez un lien avec socat, link=/tmp/robot) et associez ce lien au port.";
    // The opening is that of any lost device; the advice then takes the place of the request to
    // plug it in again.
    QCOMPARE(Echec_Port::Perte(2, "/dev/pts/9", Echec(Cause::Peripherique_Perdu)).Message(),
             "La liaison avec /dev/pts/9 (port Com 2) est perdue : le périphérique a été débranché ou ne "
             "répond plus. "
                 + conseil);
    // Checked at its two ends, which leaves free whatever stands between them.
    const QString absent =
        Echec_Port::Ouverture(1, Echec(Cause::Peripherique_Absent, {"/dev/pts/9"})).Message();
    QVERIFY2(
        absent.startsWith("Le port Com 1 n'a pas été ouvert : le périphérique /dev/pts/9 n'existe pas. "),
        qPrintable(absent));
    // The blank is part of the check: the advice must be set off from what precedes it.
    QVERIFY2(absent.endsWith(u' ' + conseil), qPrintable(absent));
    // Not a pseudo-terminal's number: no such advice.
    QVERIFY(!Echec_Port::Ouverture(1, Echec(Cause::Peripherique_Absent, {"/dev/pts/ptmx0"}))
                 .Message()
                 .contains(conseil));
}

// While the device is watched for, the sentences say reception resumes by itself.
void Tst_Echec_Port::reprise_annoncee()
{
    const QString lien = QStringLiteral("/dev/serial/by-id/usb-FTDI-if00-port0");
    // The last argument says that the device is watched for; it replaces the detour through the
    // settings screen with the promise that reception resumes.
    QCOMPARE(
        Echec_Port::Perte(1, lien, Echec(Cause::Peripherique_Perdu), true).Message(),
        "La liaison avec /dev/serial/by-id/usb-FTDI-if00-port0 (port Com 1) est perdue : le périphérique a "
        "été débranché ou ne répond plus. Rebranchez-le : la réception reprendra d'elle-même dès son "
        "retour, sans effacer la zone de réception.");
    const Echec manquant(Cause::Peripherique_Absent, {"/dev/ttyUSB4"});
    // The flag leaves the start of the sentence as it is and changes its end, which names the
    // awaited path.
    const QString absent = Echec_Port::Ouverture(3, manquant, true).Message();
    QVERIFY2(
        absent.startsWith("Le port Com 3 n'a pas été ouvert : le périphérique /dev/ttyUSB4 n'existe pas. "),
        qPrintable(absent));
    QVERIFY2(absent.endsWith(" Dès que /dev/ttyUSB4 sera branché, la réception commencera d'elle-même."),
             qPrintable(absent));
    // Only a missing device is waited for.
    const Echec occupe(Cause::Peripherique_Occupe, {"/dev/ttyS0", "Permission denied"});
    // Whole failures are compared, not just their messages: for an occupied device the flag must
    // change nothing at all.
    QCOMPARE(Echec_Port::Ouverture(1, occupe, true), Echec_Port::Ouverture(1, occupe));
}

// A network source is always tried again by itself: its loss says so, whatever the
// caller asks, and so does a failure to reach it; a mapping badly written is not.
void Tst_Echec_Port::source_reseau()
{
    // The failure names the host and port without the scheme, while Perte is given the full
    // address; the expected sentence shows both forms.
    const Echec fermee(Cause::Connexion_Fermee, {"robot.local:2000"});
    for (const bool reprise : {false, true})
        QCOMPARE(Echec_Port::Perte(1, "tcp://robot.local:2000", fermee, reprise).Message(),
                 "La liaison avec tcp://robot.local:2000 (port Com 1) est perdue : robot.local:2000 a "
                 "fermé la connexion. Orvanne s'y reconnecte de lui-même : la réception reprendra dès son "
                 "retour, sans effacer la zone de réception.");
    // However the connection ended, and a group not joined (the source tries it again).
    for (const Echec &echec :
         {Echec(Cause::Connexion_Reinitialisee, {"robot.local:2000"}),
          Echec(Cause::Connexion_Sans_Reponse, {"robot.local:2000", "25"}),
          Echec(Cause::Multidiffusion_Refusee,
                {"239.1.2.3", "5000", Echec(Cause::Multidiffusion_Sans_Interface).Message()})}) {
        // Passes false, the case where the promise to reconnect cannot come from the caller. The
        // address stays the same throughout, even for the multicast failure, as the cause is what
        // varies.
        const QString perte = Echec_Port::Perte(1, "tcp://robot.local:2000", echec, false).Message();
        QVERIFY2(perte.contains(echec.Message() + ". Orvanne s'y reconnecte de lui-même"),
                 qPrintable(perte));
    }
    // No flag is passed: the cause alone is enough for the sentence to announce new attempts.
    QCOMPARE(Echec_Port::Ouverture(2, Echec(Cause::Connexion_Refusee, {"192.168.4.1:23"})).Message(),
             "Le port Com 2 n'a pas été ouvert : 192.168.4.1:23 refuse la connexion (aucun programme n'y "
             "écoute ?). Orvanne réessaie de lui-même, toutes les 5 s au plus : la réception commencera dès "
             "que la source répondra.");
    Echec illisible;
    // Port 0 is refused, and the reason is written into illisible, which the next step completes
    // with the port number.
    QVERIFY(!Adresse_Reseau::Lire("tcp://x:0", &illisible));
    const QString refus = Echec_Port::Ouverture(1, illisible).Message();
    QVERIFY2(
        refus.startsWith("Le port Com 1 n'a pas été ouvert : « tcp://x:0 » n'est pas une source réseau"),
        qPrintable(refus));
    // Trying again cannot mend an address that does not parse, so the sentence must not promise
    // it.
    QVERIFY2(!refus.contains("réessaie"), qPrintable(refus));
}

// Runs on a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(Tst_Echec_Port)
#include "tst_echec_port.moc"

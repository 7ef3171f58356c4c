// Where the program's journal, dump and CSV may go. Nothing is ever written to a
// terminal: the receive line, another serial port, a console, someone's
// pseudo-terminal. A named pipe is a fine target, but its reader is never waited
// for with the window frozen. In the save dialog, a name typed without a dot gets
// ".txt" only when nothing goes by that name yet.

#include "Banc_Zone.h"
#include "Ecriture_Tube.h"
#include "Enregistrement_Fichier.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Journal_Reception.h"
#include "Pty.h"
#include "Tube_Nomme.h"
#include "Zone_Reception.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

enum class Ecrit { Journal, Vidage, Csv };
enum class Existant { Rien, Fichier, Tube, Peripherique };

// Gives one writer a little content, points it at chemin and hands back the Echec it reports, so
// that a single table can put the three kinds of output through the same checks.
Echec Ecrire_Vers(Ecrit quoi, const QString &chemin)
{
    switch (quoi) {
    case Ecrit::Journal: {
        Journal_Reception journal;
        return journal.Ouvrir(chemin, QStringLiteral("périphérique /dev/pts/1, ligne 4800,N,8,1"));
    }
    case Ecrit::Vidage: {
        Zone_Reception zone;
        zone.appendText(QStringLiteral("FF 0 3 40 "));
        return zone.Enregistrer_Vidage(chemin);
    }
    case Ecrit::Csv: {
        Historique_Barres historique;
        historique.Enregistrer(1, 2, 1000);
        return Frm_Historique_Barres(historique).Exporter_Csv(chemin);
    }
    }
    return {};
}

QByteArray Contenu(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// How long a pipe's reader may take nothing here: shorter than the program's, so that a
// reader that stops is found out soon, and still long beside the slow reader's pace.
constexpr int Attente_Lecteur_Ms = 1000;

// A reader on its own thread, slow but steady: `morceau` bytes every `pas` ms until the
// writer closes its end after `attendus` bytes or more, or gives up before.
class Lecteur_Lent
{
public:
    Lecteur_Lent(Tube_Nomme &tube, qsizetype attendus, qsizetype morceau, std::chrono::milliseconds pas)
        : m_fil([this, &tube, attendus, morceau, pas] {
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (std::chrono::steady_clock::now() < limite) {
                const QByteArray lu = tube.Lire(morceau);
                m_recu += lu;
                // The writer gone after it began: all there will be has been read.
                if (tube.Fin_Vue() && !m_recu.isEmpty())
                    break;
                std::this_thread::sleep_for(lu.isEmpty() ? std::chrono::milliseconds(5) : pas);
                if (m_recu.size() >= attendus && tube.Fin_Vue())
                    break;
            }
            m_fini = true;
        })
    {
    }
    ~Lecteur_Lent() { m_fil.join(); }
    bool Fini() const { return m_fini; }
    // Only once Fini().
    const QByteArray &Recu() const { return m_recu; }

private:
    QByteArray m_recu;
    std::atomic<bool> m_fini{false};
    std::thread m_fil;
};

} // namespace

class Tst_Cibles_Ecriture : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Ecriture_Tube::Regler_Attente_Lecteur(Attente_Lecteur_Ms); }
    void cleanupTestCase() { Ecriture_Tube::Regler_Attente_Lecteur(Ecriture_Tube::Attente_Lecteur_Ms); }
    void terminal_refuse_data();
    void terminal_refuse();
    void tube_sans_figer_data();
    void tube_sans_figer();
    void tube_lecteur_lent_mais_regulier_data();
    void tube_lecteur_lent_mais_regulier();
    void nom_tape_tel_quel_data();
    void nom_tape_tel_quel();
};

void Tst_Cibles_Ecriture::terminal_refuse_data()
{
    QTest::addColumn<Ecrit>("quoi");
    QTest::addColumn<bool>("par_un_lien");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("journal to a pseudo-terminal")
        << Ecrit::Journal << false << Cause::Journal_Ouverture_Impossible;
    // The link lies in a temporary folder, so its path does not look like a terminal's: the
    // refusal has to come from what the path leads to.
    QTest::newRow("journal to a link to one")
        << Ecrit::Journal << true << Cause::Journal_Ouverture_Impossible;
    QTest::newRow("dump to a pseudo-terminal") << Ecrit::Vidage << false << Cause::Vidage_Ecriture_Echouee;
    QTest::newRow("dump to a link to one") << Ecrit::Vidage << true << Cause::Vidage_Ecriture_Echouee;
    QTest::newRow("CSV to a pseudo-terminal") << Ecrit::Csv << false << Cause::Historique_Export_Echoue;
}

void Tst_Cibles_Ecriture::terminal_refuse()
{
    QFETCH(Ecrit, quoi);
    QFETCH(bool, par_un_lien);
    QFETCH(Cause, cause);

    Pty ligne;
    QVERIFY(ligne.Est_Ouvert());
    // Taken before the attempt: opening a terminal and setting it up can change its modes without
    // a byte being sent, which reading the other end would not show.
    termios avant{};
    QVERIFY(ligne.Attributs_Esclave(avant));
    QTemporaryDir dossier;
    QString chemin = ligne.Chemin_Esclave();
    if (par_un_lien) {
        chemin = dossier.filePath(QStringLiteral("robot"));
        QVERIFY(QFile::link(ligne.Chemin_Esclave(), chemin));
    }

    // The failure names the path as it was given, so for a link it is the link's path and not the
    // terminal's.
    QCOMPARE(Ecrire_Vers(quoi, chemin),
             Echec(cause, {chemin, "c'est un terminal ou un port série, où le programme n'écrit jamais"}));
    QCOMPARE(ligne.Lire(100), QByteArray());
    termios apres{};
    QVERIFY(ligne.Attributs_Esclave(apres));
    QCOMPARE(apres.c_lflag, avant.c_lflag);
}

void Tst_Cibles_Ecriture::tube_sans_figer_data()
{
    QTest::addColumn<bool>("lu");

    QTest::newRow("the reader takes it all, later") << true;
    QTest::newRow("the reader never reads") << false;
}

// A dump larger than a pipe holds, saved from the menu to a pipe whose reader reads
// late or not at all: the event loop keeps turning all along.
void Tst_Cibles_Ecriture::tube_sans_figer()
{
    QFETCH(bool, lu);

    Tube_Nomme tube;
    QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&tube](const QString &, const QString &) { return tube.Chemin(); });
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    Banc banc;
    const QString texte = QStringLiteral("FF 0 3 40 ").repeated(30'000); // 300 kB
    banc.zone->appendText(texte);
    int tics = 0;
    QTimer horloge;
    connect(&horloge, &QTimer::timeout, &horloge, [&tics] { ++tics; });
    horloge.start(10);

    banc.zone->Enregistrer_Vidage_Sous();
    QTRY_VERIFY(tics >= 10);

    if (lu) {
        QByteArray recu;
        QTRY_VERIFY((recu += tube.Lire()).size() >= texte.size());
        QCOMPARE(recu, texte.toUtf8());
        QVERIFY(!banc.zone->findChild<QMessageBox *>());
        return;
    }
    const int tics_avant = tics;
    QTRY_VERIFY_WITH_TIMEOUT(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage")),
                             3 * Attente_Lecteur_Ms + 5000);
    QVERIFY(tics > tics_avant);
    QCOMPARE(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage"))->text(),
             Echec(Cause::Vidage_Ecriture_Echouee,
                   {tube.Chemin(), "le programme qui lit à l'autre bout ne suit plus"})
                 .Message());
}

void Tst_Cibles_Ecriture::nom_tape_tel_quel_data()
{
    QTest::addColumn<Existant>("existant"); // what goes by the name typed
    QTest::addColumn<QString>("nom");       // typed; empty: the pipe's or device's path
    QTest::addColumn<bool>("oui");          // the answer to replacing it, when asked
    QTest::addColumn<QString>("ecrit");     // where the dump goes, in the folder; empty: the name typed

    QTest::newRow("a new name without a dot gets .txt")
        << Existant::Rien << "vidage" << true << "vidage.txt";
    QTest::newRow("a new name with a dot keeps it")
        << Existant::Rien << "vidage.log" << true << "vidage.log";
    QTest::newRow("an existing file without a dot is replaced as typed")
        << Existant::Fichier << "notes" << true << "";
    QTest::newRow("an existing file left alone when replacing it is refused")
        << Existant::Fichier << "notes" << false << "";
    QTest::newRow("a named pipe without a dot is written to as typed") << Existant::Tube << "" << true << "";
    QTest::newRow("a device is written to as typed") << Existant::Peripherique << "" << true << "";
}

// Through Qt's own dialog, typed as the user types: nothing ever written beside what
// was named under a name of the program's making.
void Tst_Cibles_Ecriture::nom_tape_tel_quel()
{
    QFETCH(Existant, existant);
    QFETCH(QString, nom);
    QFETCH(bool, oui);
    QFETCH(QString, ecrit);

    QTemporaryDir dossier;
    Tube_Nomme tube;
    const QString peripherique = QStringLiteral("/dev/full");
    const bool peripherique_double = QFileInfo::exists(peripherique + QStringLiteral(".txt"));
    // Should the dialog still add its suffix, what it made in /dev goes again.
    const auto nettoyer = qScopeGuard([&] {
        if (!peripherique_double)
            QFile::remove(peripherique + QStringLiteral(".txt"));
    });
    if (existant == Existant::Fichier) {
        QFile fichier(dossier.filePath(nom));
        QVERIFY(fichier.open(QIODevice::WriteOnly) && fichier.write("avant") == 5);
    } else if (existant == Existant::Tube) {
        QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
        nom = tube.Chemin();
    } else if (existant == Existant::Peripherique) {
        nom = peripherique;
    }
    const QString tape = QFileInfo(nom).isAbsolute() ? nom : dossier.filePath(nom);
    const QString cible = ecrit.isEmpty() ? tape : dossier.filePath(ecrit);

    Banc banc;
    banc.zone->appendText(QStringLiteral("FF 0 3 40 "));
    banc.zone->Enregistrer_Vidage_Sous();
    const QPointer<QFileDialog> dialogue =
        banc.zone->findChild<QFileDialog *>(QStringLiteral("Dialogue_Enregistrement"));
    QVERIFY(dialogue);
    QTRY_VERIFY(dialogue->isVisible());
    dialogue->setDirectory(dossier.path());
    dialogue->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))->setText(nom);
    QPushButton *enregistrer = nullptr;
    for (QPushButton *bouton : dialogue->findChildren<QPushButton *>())
        if (bouton->text() == QLatin1String("Enregistrer"))
            enregistrer = bouton;
    QVERIFY(enregistrer && enregistrer->isEnabled());
    enregistrer->click();

    // What exists is written over only once agreed to; a new name is saved at once.
    QMessageBox *question = nullptr;
    QTRY_VERIFY(!dialogue || !dialogue->isVisible()
                || (question = dialogue->findChild<QMessageBox *>(QStringLiteral("Question_Remplacer"))));
    if (question) {
        QTRY_VERIFY(question->isVisible());
        QVERIFY(question->text().startsWith(QStringLiteral("« %1 » ").arg(QFileInfo(tape).fileName())));
        question->button(oui ? QMessageBox::Yes : QMessageBox::No)->click();
    }
    if (!oui) {
        QTRY_VERIFY(!dialogue->findChild<QMessageBox *>(QStringLiteral("Question_Remplacer")));
        QVERIFY(dialogue && dialogue->isVisible());
        QCOMPARE(Contenu(cible), QByteArray("avant"));
        return;
    }
    switch (existant) {
    case Existant::Tube: {
        QByteArray recu;
        QTRY_COMPARE((recu += tube.Lire()), QByteArray("FF 0 3 40 "));
        break;
    }
    case Existant::Peripherique:
        QTRY_VERIFY(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage")));
        QCOMPARE(banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage"))->text(),
                 Echec(Cause::Vidage_Ecriture_Echouee, {peripherique, "disque plein"}).Message());
        break;
    case Existant::Rien:
    case Existant::Fichier: QTRY_COMPARE(Contenu(cible), QByteArray("FF 0 3 40 ")); break;
    }
    // Nothing beside it under another name.
    QCOMPARE(QFileInfo::exists(tape + QStringLiteral(".txt")), ecrit == QFileInfo(tape).fileName() + ".txt");
    QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot).size(),
             existant == Existant::Fichier || existant == Existant::Rien ? 1 : 0);
    QCOMPARE(question != nullptr, existant != Existant::Rien);
}

void Tst_Cibles_Ecriture::tube_lecteur_lent_mais_regulier_data()
{
    QTest::addColumn<Ecrit>("quoi");
    QTest::newRow("dump saved from the menu, written from the event loop") << Ecrit::Vidage;
    QTest::newRow("CSV exported, written at once") << Ecrit::Csv;
}

// A reader that takes 4 KB every 50 ms takes twice as long as the wait for a reader that
// stopped to read it all: each piece it takes gives it that long again, so everything
// goes through and no failure is said.
void Tst_Cibles_Ecriture::tube_lecteur_lent_mais_regulier()
{
    QFETCH(Ecrit, quoi);
    Tube_Nomme tube;
    QVERIFY(tube.Est_Cree() && tube.Ouvrir_Lecteur());
    QVERIFY(tube.Limiter_Capacite(4096));
    constexpr qsizetype Morceau = 4096;
    constexpr auto Pas = std::chrono::milliseconds(50);
    constexpr qsizetype Taille = 40 * Morceau;
    QVERIFY2(Taille / Morceau * Pas.count() >= 2 * Attente_Lecteur_Ms, "longer than the wait");

    QByteArray attendu;
    if (quoi == Ecrit::Vidage) {
        Enregistrement_Fichier::Definir_Choix_Fichier(
            [&tube](const QString &, const QString &) { return tube.Chemin(); });
        const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
        Banc banc;
        const QString texte = QStringLiteral("FF 0 3 40 ").repeated(Taille / 10);
        banc.zone->appendText(texte);
        attendu = texte.toUtf8();
        Lecteur_Lent lecteur(tube, attendu.size(), Morceau, Pas);
        banc.zone->Enregistrer_Vidage_Sous();
        QTRY_VERIFY_WITH_TIMEOUT(lecteur.Fini(), 60000);
        QCOMPARE(lecteur.Recu().size(), attendu.size());
        QVERIFY(lecteur.Recu() == attendu);
        QVERIFY(!banc.zone->findChild<QMessageBox *>(QStringLiteral("Message_Vidage")));
        return;
    }
    Historique_Barres historique;
    for (qint64 i = 0; attendu.size() < Taille; ++i) {
        historique.Enregistrer(int(i % 7), int(i % 256), 1000 + i);
        if (i % 1000 == 999)
            attendu = historique.Texte_Csv().toUtf8();
    }
    const Lecteur_Lent lecteur(tube, attendu.size(), Morceau, Pas);
    QCOMPARE(Frm_Historique_Barres(historique).Exporter_Csv(tube.Chemin()), Echec());
    QTRY_VERIFY_WITH_TIMEOUT(lecteur.Fini(), 60000);
    QCOMPARE(lecteur.Recu().size(), attendu.size());
    QVERIFY(lecteur.Recu() == attendu);
}

QTEST_MAIN(Tst_Cibles_Ecriture)
#include "tst_cibles_ecriture.moc"

// The help window: how the help file's bytes become the box's text, where the file
// is looked for, the box following the window, and the window's life as the
// receiver's "Aide" button opens it.

#include "Echec.h"
#include "Frm_Aide.h"
#include "Garde_Test.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Stockage_Temporaire.h"
#include "Texte_Aide.h"
#include "Twips.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QLockFile>
#include <QtTest>
#include <QtWidgets>

#include <memory>

#include <sys/stat.h>

namespace {

const QString Nom = QString::fromLatin1(Frm_Aide::Nom_Fichier);

// What the tests write under the help file's name beside the test programs, the only
// place of the search they cannot move, and remove when they are done.
const QByteArray Aide_Du_Programme = "du programme\n";

QString Chemin_Du_Programme()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(Nom);
}

bool Ecrire(const QString &chemin, const QByteArray &octets)
{
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(octets) == octets.size();
}

QPlainTextEdit *Text1(QWidget *aide)
{
    return aide->findChild<QPlainTextEdit *>(QStringLiteral("Text1"));
}

QList<Frm_Aide *> Fenetres_Aide()
{
    QList<Frm_Aide *> fenetres;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *aide = qobject_cast<Frm_Aide *>(w))
            fenetres << aide;
    }
    return fenetres;
}

} // namespace

class Tst_Aide : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void lignes_data();
    void lignes();
    void decodage_data();
    void decodage();

    void chargement_depuis_le_dossier_courant();
    void dossier_du_programme_en_second();
    void fichier_introuvable();
    void autre_chose_sous_ce_nom_data();
    void autre_chose_sous_ce_nom();
    void messages_a_la_largeur_de_la_fenetre_data();
    void messages_a_la_largeur_de_la_fenetre();

    void fenetre();
    void la_boite_suit_la_fenetre_data();
    void la_boite_suit_la_fenetre();
    void ouverte_par_le_recepteur();
    void ouverte_dans_l_ecran_data();
    void ouverte_dans_l_ecran();
    void aide_du_projet();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<QLockFile> m_verrou; // held for the whole run
    std::unique_ptr<QTemporaryDir> m_courant;
    QString m_dossier_initial;
};

void Tst_Aide::initTestCase()
{
    // The folder beside the program is shared by every run of this program from the same
    // build, as when two suites run side by side: one run's help file there would show in
    // the other's window, and its absence fail the other's reading. One run at a time.
    m_verrou = std::make_unique<QLockFile>(Chemin_Du_Programme() + QStringLiteral(".verrou"));
    m_verrou->setStaleLockTime(0); // a run still going keeps it however long it takes
    QVERIFY2(m_verrou->tryLock(120'000), "another run of tst_aide keeps the program's folder");
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    m_dossier_initial = QDir::currentPath();
    // A run stopped before it could remove what it wrote there left it behind: that alone
    // is taken away, and anything else found there still fails the check below.
    QFile reste(Chemin_Du_Programme());
    if (QFileInfo(reste).isFile() && reste.open(QIODevice::ReadOnly)
        && reste.readAll() == Aide_Du_Programme) {
        reste.close();
        QVERIFY(reste.remove());
    }
    // The build copies the help file to the build's root, not beside the tests.
    QVERIFY(!QFileInfo::exists(Chemin_Du_Programme()));
}

// Each test runs in an empty current folder of its own.
void Tst_Aide::init()
{
    m_courant = std::make_unique<QTemporaryDir>();
    QVERIFY(m_courant->isValid());
    QVERIFY(QDir::setCurrent(m_courant->path()));
}

void Tst_Aide::cleanup()
{
    QDir::setCurrent(m_dossier_initial);
    m_courant.reset();
    for (Frm_Aide *aide : Fenetres_Aide())
        delete aide;
}

void Tst_Aide::lignes_data()
{
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QString>("texte");

    QTest::newRow("two lines A and B give an empty line, A, B") << QByteArray("A\r\nB\r\n") << "\nA\nB";
    QTest::newRow("empty file gives an empty box") << QByteArray() << "";
    QTest::newRow("LF line ends") << QByteArray("A\nB\n") << "\nA\nB";
    QTest::newRow("CR line ends") << QByteArray("A\rB\r") << "\nA\nB";
    QTest::newRow("mixed line ends") << QByteArray("A\rB\nC\r\nD\r\n") << "\nA\nB\nC\nD";
    QTest::newRow("last line without its line end") << QByteArray("A\r\nB") << "\nA\nB";
    QTest::newRow("blank lines kept") << QByteArray("A\r\n\r\n\nB") << "\nA\n\n\nB";
    QTest::newRow("a lone line end is one empty line") << QByteArray("\r\n") << "\n";
    QTest::newRow("CR CR LF is an empty line between") << QByteArray("A\r\r\nB") << "\nA\n\nB";
    QTest::newRow("blanks and tabs inside lines kept") << QByteArray("  a\tb  \r\n") << "\n  a\tb  ";
}

void Tst_Aide::lignes()
{
    QFETCH(QByteArray, fichier);
    QFETCH(QString, texte);
    QCOMPARE(Texte_Aide::Texte_Boite(fichier), texte);
}

void Tst_Aide::decodage_data()
{
    QTest::addColumn<QByteArray>("octets");
    QTest::addColumn<QString>("texte");

    const QString accents = QStringLiteral("é è à ç œ ’ €");
    QTest::newRow("UTF-8") << accents.toUtf8() << accents;
    QTest::newRow("UTF-8 with a byte-order mark")
        << QByteArray("\xEF\xBB\xBF") + accents.toUtf8() << accents;
    QTest::newRow("Windows-1252") << QByteArray("\xE9 \xE8 \xE0 \xE7 \x9C \x92 \x80") << accents;
    QTest::newRow("Windows-1252 ending on a byte that starts a UTF-8 sequence")
        << QByteArray("caf\xE9") << QStringLiteral("café");
    QTest::newRow("Windows-1252 upper half is Latin-1")
        << QByteArray("\xA0\xB0\xC9\xFF") << QStringLiteral("\u00A0°Éÿ");
    QTest::newRow("Windows-1252 quotes, dashes, ellipsis and Œ")
        << QByteArray("\x93x\x94 \x96 \x97 \x85 \x8C") << QStringLiteral("“x” – — … Œ");
    QTest::newRow("Windows-1252 undefined codes keep their value")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    QTest::newRow("plain ASCII") << QByteArray("Com1=/dev/ttyUSB0") << QStringLiteral("Com1=/dev/ttyUSB0");
}

void Tst_Aide::decodage()
{
    QFETCH(QByteArray, octets);
    QFETCH(QString, texte);
    QCOMPARE(Texte_Aide::Decoder(octets), texte);
    // Line by line too: the decoding happens before the lines are cut.
    QCOMPARE(Texte_Aide::Texte_Boite(octets + "\r\nx"), u'\n' + texte + QStringLiteral("\nx"));
}

void Tst_Aide::chargement_depuis_le_dossier_courant()
{
    QVERIFY(Ecrire(Nom, "Aide\r\nVitesse : 4800 bauds\r\n"));
    QCOMPARE(Frm_Aide::Chemin_Fichier_Aide(), QDir::current().absoluteFilePath(Nom));
    Frm_Aide aide;
    QCOMPARE(Text1(&aide)->toPlainText(), QStringLiteral("\nAide\nVitesse : 4800 bauds"));
    QCOMPARE(Text1(&aide)->document()->blockCount(), 3);
}

// Started from a menu, the program's current folder is rarely its own.
void Tst_Aide::dossier_du_programme_en_second()
{
    const QString du_programme = Chemin_Du_Programme();
    QVERIFY(Ecrire(du_programme, Aide_Du_Programme));
    const auto nettoyer = qScopeGuard([&] { QFile::remove(du_programme); });

    QCOMPARE(Frm_Aide::Chemin_Fichier_Aide(), du_programme);
    QCOMPARE(Frm_Aide::Charger_Aide().texte, QStringLiteral("\ndu programme"));
    QVERIFY(!Frm_Aide::Charger_Aide().message);

    QVERIFY(Ecrire(Nom, "du dossier courant\n"));
    QCOMPARE(Frm_Aide::Charger_Aide().texte, QStringLiteral("\ndu dossier courant"));
}

void Tst_Aide::fichier_introuvable()
{
    QVERIFY(Frm_Aide::Chemin_Fichier_Aide().isEmpty());
    Frm_Aide aide;
    const QString texte = Text1(&aide)->toPlainText();
    const Frm_Aide::Contenu contenu = Frm_Aide::Charger_Aide();
    QCOMPARE(contenu.echec.cause, Cause::Aide_Introuvable);
    QCOMPARE(contenu.echec.valeurs.value(0), Nom);
    QCOMPARE(texte, contenu.echec.Message());
    QVERIFY(
        !contenu.echec.valeurs.value(1).contains(Echec(Cause::Aide_Pas_Un_Fichier, {QString()}).Message()));
    QVERIFY(texte.contains(QDir::current().absoluteFilePath(Nom)));
    QVERIFY(texte.contains(QDir(QCoreApplication::applicationDirPath()).filePath(Nom)));
}

void Tst_Aide::autre_chose_sous_ce_nom_data()
{
    QTest::addColumn<QString>("sorte");

    QTest::newRow("a folder") << QStringLiteral("dossier");
    QTest::newRow("a named pipe, which would block the window if opened") << QStringLiteral("tube");
}

// Something that is not a plain file under the help file's name is passed over, and
// named only when no place holds the file.
void Tst_Aide::autre_chose_sous_ce_nom()
{
    QFETCH(QString, sorte);
    const QString ici = QDir::current().absoluteFilePath(Nom);
    if (sorte == u"dossier")
        QVERIFY(QDir().mkdir(Nom));
    else
        QCOMPARE(::mkfifo(QFile::encodeName(ici).constData(), 0600), 0);

    const Frm_Aide::Contenu introuvable = Frm_Aide::Charger_Aide();
    QVERIFY(introuvable.message);
    QCOMPARE(introuvable.echec.cause, Cause::Aide_Introuvable);
    const QString marque = Echec(Cause::Aide_Pas_Un_Fichier, {ici}).Message();
    QVERIFY2(introuvable.texte.contains(marque + u'\n'), qPrintable(introuvable.texte));
    // Only the place that holds something is marked.
    QCOMPARE(introuvable.texte.count(Echec(Cause::Aide_Pas_Un_Fichier, {QString()}).Message()), 1);
    QVERIFY(introuvable.texte.contains(QDir(QCoreApplication::applicationDirPath()).filePath(Nom)));

    const QString du_programme = Chemin_Du_Programme();
    QVERIFY(Ecrire(du_programme, Aide_Du_Programme));
    const auto nettoyer = qScopeGuard([&] { QFile::remove(du_programme); });
    QCOMPARE(Frm_Aide::Chemin_Fichier_Aide(), du_programme);
    const Frm_Aide::Contenu trouve = Frm_Aide::Charger_Aide();
    QVERIFY(!trouve.message);
    QCOMPARE(trouve.texte, QStringLiteral("\ndu programme"));
}

void Tst_Aide::messages_a_la_largeur_de_la_fenetre_data()
{
    QTest::addColumn<QString>("sorte");
    QTest::addColumn<QString>("debut");

    QTest::newRow("file too large") << QStringLiteral("trop gros") << QStringLiteral("est trop gros");
    QTest::newRow("a folder under the file's name")
        << QStringLiteral("dossier") << QStringLiteral("ce n'est pas un fichier ordinaire");
}

// A message is made of long sentences and paths: it wraps to the box, and follows it
// when the window is narrowed, where the file's own lines keep one line each.
void Tst_Aide::messages_a_la_largeur_de_la_fenetre()
{
    QFETCH(QString, sorte);
    QFETCH(QString, debut);
    if (sorte == u"dossier") {
        QVERIFY(QDir().mkdir(Nom));
    } else {
        QFile gros(Nom);
        QVERIFY(gros.open(QIODevice::WriteOnly));
        QVERIFY(gros.resize(Frm_Aide::Taille_Maximale + 1)); // sparse: nothing is written
    }

    auto *aide = new Frm_Aide;
    aide->show();
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    QPlainTextEdit *text1 = Text1(aide);
    QVERIFY2(text1->toPlainText().contains(debut), qPrintable(text1->toPlainText()));
    QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    for (const int largeur : {aide->width(), aide->width() / 2}) {
        aide->resize(largeur, aide->height());
        QTRY_COMPARE(aide->width(), largeur);
        QTRY_COMPARE(text1->width(), std::max(0, largeur - Twips::En_Pixels(300)));
        QCoreApplication::processEvents();
        const int place = text1->viewport()->width();
        int lignes_pliees = 0;
        for (QTextBlock bloc = text1->document()->begin(); bloc.isValid(); bloc = bloc.next()) {
            const QTextLayout *disposition = bloc.layout();
            QVERIFY(disposition);
            lignes_pliees += disposition->lineCount() > 1 ? 1 : 0;
            for (int i = 0; i < disposition->lineCount(); ++i)
                QVERIFY2(disposition->lineAt(i).naturalTextWidth() <= place, qPrintable(bloc.text()));
        }
        // The message is longer than the box is wide: it did wrap.
        QVERIFY(lignes_pliees > 0);
    }
    aide->close();
}

void Tst_Aide::fenetre()
{
    QVERIFY(Ecrire(Nom, "A\r\n"));
    Frm_Aide aide;
    QCOMPARE(aide.windowTitle(), QStringLiteral("Aide"));
    QVERIFY(aide.isWindow());
    QVERIFY(aide.testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(aide.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(aide.windowFlags() & Qt::WindowMaximizeButtonHint);
    QCOMPARE(aide.size(), Twips::Taille(9210, 6600));
    QCOMPARE(aide.font().pointSizeF(), 9.75);

    QPlainTextEdit *text1 = Text1(&aide);
    QVERIFY(text1);
    QCOMPARE(text1->pos(), QPoint(Twips::En_Pixels(120), Twips::En_Pixels(120)));
    QVERIFY(!text1->isReadOnly());
    QCOMPARE(text1->lineWrapMode(), QPlainTextEdit::NoWrap);
    QVERIFY(text1->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    QVERIFY(text1->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    QVERIFY(text1->font().bold());
    QCOMPARE(text1->font().pointSizeF(), 12.0);
}

void Tst_Aide::la_boite_suit_la_fenetre_data()
{
    QTest::addColumn<QSize>("taille");

    QTest::newRow("enlarged") << QSize(900, 700);
    QTest::newRow("narrowed") << QSize(300, 200);
    QTest::newRow("smaller than the margins") << QSize(12, 20);
}

// 300 twips of margin in width, 500 in height, never below zero.
void Tst_Aide::la_boite_suit_la_fenetre()
{
    QFETCH(QSize, taille);

    auto *aide = new Frm_Aide;
    aide->show();
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    QPlainTextEdit *text1 = Text1(aide);
    const auto attendue = [&] {
        return QSize(std::max(0, aide->width() - Twips::En_Pixels(300)),
                     std::max(0, aide->height() - Twips::En_Pixels(500)));
    };
    QCOMPARE(text1->size(), attendue());

    aide->resize(taille);
    QTRY_COMPARE(aide->size(), taille);
    QTRY_COMPARE(text1->size(), attendue());
    QVERIFY(text1->width() >= 0 && text1->height() >= 0);
    QCOMPARE(text1->pos(), QPoint(Twips::En_Pixels(120), Twips::En_Pixels(120)));
    aide->close();
}

void Tst_Aide::ouverte_par_le_recepteur()
{
    std::unique_ptr<Pty> robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> recepteur;
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(robot, recepteur));
    auto *command2 = recepteur->findChild<QPushButton *>(QStringLiteral("Command2"));
    QVERIFY(command2);

    QVERIFY(Ecrire(Nom, "premier\r\n"));
    QTest::mouseClick(command2, Qt::LeftButton);
    QCOMPARE(Fenetres_Aide().size(), 1);
    QPointer<Frm_Aide> premiere = Fenetres_Aide().constFirst();
    QVERIFY(premiere->isVisible());
    QCOMPARE(Text1(premiere)->toPlainText(), QStringLiteral("\npremier"));

    // Already open: only brought up, the file is not read again.
    QVERIFY(Ecrire(Nom, "second\r\n"));
    Text1(premiere)->appendPlainText(QStringLiteral("noté par l'utilisateur"));
    QTest::mouseClick(command2, Qt::LeftButton);
    QCOMPARE(Fenetres_Aide().size(), 1);
    QCOMPARE(Fenetres_Aide().constFirst(), premiere.data());
    QCOMPARE(Text1(premiere)->toPlainText(), QStringLiteral("\npremier\nnoté par l'utilisateur"));

    // Closed, it goes away; the next opening reads the file again.
    premiere->close();
    QTRY_VERIFY(premiere.isNull());
    QTest::mouseClick(command2, Qt::LeftButton);
    QCOMPARE(Fenetres_Aide().size(), 1);
    QCOMPARE(Text1(Fenetres_Aide().constFirst())->toPlainText(), QStringLiteral("\nsecond"));
}

void Tst_Aide::ouverte_dans_l_ecran_data()
{
    QTest::addColumn<QPoint>("place"); // (-1, -1): where the platform puts it
    QTest::addColumn<QSize>("taille"); // empty: its own size
    QTest::addColumn<bool>("reste_en_place");

    QTest::newRow("where the platform puts it") << QPoint(-1, -1) << QSize() << false;
    QTest::newRow("inside already: left where it is") << QPoint(20, 30) << QSize() << true;
    QTest::newRow("partly beyond the right and bottom edges") << QPoint(600, 400) << QSize() << false;
    QTest::newRow("partly above and left of the screen") << QPoint(-100, -50) << QSize() << false;
    QTest::newRow("larger than the screen") << QPoint(-1, -1) << QSize(1200, 900) << false;
}

// Every edge of the window, and so its title bar and scroll bars, within reach.
void Tst_Aide::ouverte_dans_l_ecran()
{
    QFETCH(QPoint, place);
    QFETCH(QSize, taille);
    QFETCH(bool, reste_en_place);

    auto *aide = new Frm_Aide;
    if (place != QPoint(-1, -1))
        aide->move(place);
    if (!taille.isEmpty())
        aide->resize(taille);
    aide->show();
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    const QRect ecran = aide->screen()->availableGeometry();
    QVERIFY2(ecran.contains(aide->frameGeometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(aide->frameGeometry().x())
                                                                   .arg(aide->frameGeometry().y())
                                                                   .arg(aide->frameGeometry().width())
                                                                   .arg(aide->frameGeometry().height())));
    if (reste_en_place)
        QCOMPARE(aide->pos(), place);
    if (taille.isEmpty())
        QCOMPARE(aide->size(), Twips::Taille(9210, 6600));
    // The box still follows the window it was fitted into.
    QCOMPARE(Text1(aide)->width(), std::max(0, aide->width() - Twips::En_Pixels(300)));
    aide->close();
}

// The help file shipped with the program: UTF-8, and every line shows whole in the
// box at the window's first size. Also leaves a picture of the window for review.
void Tst_Aide::aide_du_projet()
{
    QFile aide_du_projet(QStringLiteral(ORVANNE_FICHIER_AIDE));
    QVERIFY(aide_du_projet.open(QIODevice::ReadOnly));
    const QByteArray contenu = aide_du_projet.readAll();
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString texte = utf8.decode(contenu);
    QVERIFY(!utf8.hasError());
    for (const char *sujet :
         {"FF  00  indice  valeur", "100 ms", "[Ports]", "Com1=/dev/ttyUSB0", "/dev/ttyS0",
          "sudo usermod -aG dialout $USER", "~/.config/Orvanne/Orvanne.conf"})
        QVERIFY2(texte.contains(QString::fromUtf8(sujet)), sujet);
    QVERIFY(Ecrire(Nom, contenu));

    auto *aide = new Frm_Aide;
    aide->show();
    QVERIFY(QTest::qWaitForWindowExposed(aide));
    QPlainTextEdit *text1 = Text1(aide);
    QCOMPARE(text1->toPlainText(), Texte_Aide::Texte_Boite(contenu));
    const QFontMetrics fm(text1->font());
    const int place = text1->viewport()->width() - 2 * int(text1->document()->documentMargin());
    QStringList trop_longues;
    for (const QString &ligne : text1->toPlainText().split(u'\n')) {
        if (fm.horizontalAdvance(ligne) > place)
            trop_longues << ligne;
    }
    QVERIFY2(trop_longues.isEmpty(), qPrintable(trop_longues.join(u'\n')));

    const QString dossier = QCoreApplication::applicationDirPath() + QStringLiteral("/captures");
    QVERIFY(QDir().mkpath(dossier));
    QVERIFY(aide->grab().save(dossier + QStringLiteral("/aide.png")));
    aide->close();
}

QTEST_MAIN(Tst_Aide)
#include "tst_aide.moc"

// What was received read as text: the lines and their times, the frames as tokens or
// left out, control bytes made visible, UTF-8 cut across blocks, the bound; then the
// window "Texte reçu" on what a pty sends to the receiver.
#include "Barres_Recepteur.h"
#include "Couleurs_Barres.h"
#include "Enregistrement_Fichier.h"
#include "Frm_Texte_Recu.h"
#include "Modele_Hexa.h"
#include "Modele_Texte.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Suivi_Texte.h"
#include "Texte_Recu.h"

#include <QAbstractItemModelTester>
#include <QtTest>
#include <QtWidgets>

#include <memory>

using Decodeur::Sort_Trame;
using Trames = QList<Decodeur::Trame_Vue>;

namespace {

struct Bloc
{
    QByteArray octets;
    Trames trames;
};

// The finished lines the window shows, then the one being received, without times.
QStringList Lignes(const Texte_Recu &texte, bool trames)
{
    QStringList lignes;
    for (const Texte_Recu::Ligne &ligne : texte.Lignes()) {
        if (Texte_Recu::Montree(ligne, trames))
            lignes << Texte_Recu::Texte(ligne, false, trames);
    }
    lignes << Texte_Recu::Texte(texte.En_Cours(), false, trames);
    return lignes;
}

// The tokens of the last row the text view shows: {first character, length, bar, moved it}.
QVariantList Jetons_Derniere_Ligne(const Frm_Texte_Recu &fenetre)
{
    const QAbstractItemModel *modele = fenetre.findChild<QListView *>(QStringLiteral("Texte"))->model();
    return modele->index(modele->rowCount() - 1, 0).data(Modele_Texte::Role_Jetons).toList();
}

} // namespace

Q_DECLARE_METATYPE(QList<Bloc>)

class Tst_Texte_Recu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lignes_data();
    void lignes();
    void jetons();
    void heure_du_premier_octet();
    void borne();
    void lignes_sans_fin_data();
    void lignes_sans_fin();
    void modeles_bornes();
    void fenetre_sur_le_port();
    void vue_hexa_sur_le_port();

private:
    Stockage_Temporaire m_stockage;
};

void Tst_Texte_Recu::lignes_data()
{
    QTest::addColumn<QList<Bloc>>("blocs");
    QTest::addColumn<QStringList>("avec_trames");
    QTest::addColumn<QStringList>("sans_trames");

    const Trames trame_3{{0, 3, 64, Sort_Trame::Appliquee}};
    QTest::newRow("a line ended by CR LF")
        << QList<Bloc>{{"dist=42\r\n", {}}} << QStringList{"dist=42", ""} << QStringList{"dist=42", ""};
    QTest::newRow("LF, CR and CR LF each end one line")
        << QList<Bloc>{{"a\nb\rc\r\nd", {}}} << QStringList{"a", "b", "c", "d"}
        << QStringList{"a", "b", "c", "d"};
    QTest::newRow("CR LF cut across two blocks ends one line")
        << QList<Bloc>{{"a\r", {}}, {"\nb", {}}} << QStringList{"a", "b"} << QStringList{"a", "b"};
    QTest::newRow("a frame printed with println")
        << QList<Bloc>{{QByteArray::fromHex("FF000340") + "\r\n", trame_3}}
        << QStringList{"‹barre 3 = 64›", ""} << QStringList{""};
    QTest::newRow("frames printed with println between lines of text leave no empty line")
        << QList<Bloc>{{"a\r\n" + QByteArray::fromHex("FF000340") + "\r\n" + QByteArray::fromHex("FF000201")
                            + "\r\nb\r\n",
                        {{3, 3, 64, Sort_Trame::Suivie_D_Octets}, {9, 2, 1, Sort_Trame::Suivie_D_Octets}}}}
        << QStringList{"a", "‹barre 3 = 64›", "‹barre 2 = 1›", "b", ""} << QStringList{"a", "b", ""};
    QTest::newRow("an empty line the robot sent stays")
        << QList<Bloc>{{"a\r\n\r\nb", {}}} << QStringList{"a", "", "b"} << QStringList{"a", "", "b"};
    QTest::newRow("text around a frame")
        << QList<Bloc>{{"x=" + QByteArray::fromHex("FF000340") + " ok\n",
                        {{2, 3, 64, Sort_Trame::Appliquee}}}}
        << QStringList{"x=‹barre 3 = 64› ok", ""} << QStringList{"x= ok", ""};
    QTest::newRow("control bytes shown as symbols") << QList<Bloc>{{QByteArray("a\x00\x1B\x7F"
                                                                               "b",
                                                                               5),
                                                                    {}}}
                                                    << QStringList{"a␀␛␡b"} << QStringList{"a␀␛␡b"};
    QTest::newRow("UTF-8 cut across blocks") << QList<Bloc>{{"t\xC3", {}}, {"\xA9te\n", {}}}
                                             << QStringList{"t\u00E9te", ""} << QStringList{"t\u00E9te", ""};
    QTest::newRow("a byte that is no UTF-8") << QList<Bloc>{{"a\xFF"
                                                             "b",
                                                             {}}}
                                             << QStringList{"a\uFFFDb"} << QStringList{"a\uFFFDb"};
}

void Tst_Texte_Recu::lignes()
{
    QFETCH(QList<Bloc>, blocs);
    QFETCH(QStringList, avec_trames);
    QFETCH(QStringList, sans_trames);

    Texte_Recu texte;
    for (const Bloc &bloc : blocs)
        texte.Ajouter(bloc.octets, QTime(12, 0), bloc.trames);
    QCOMPARE(Lignes(texte, true), avec_trames);
    QCOMPARE(Lignes(texte, false), sans_trames);
}

// Each token is known by its place in the line and by what its frame did, so that the
// window can draw it in its bar's colour.
void Tst_Texte_Recu::jetons()
{
    Texte_Recu texte;
    texte.Ajouter("x=" + QByteArray::fromHex("FF000340") + " " + QByteArray::fromHex("FF000710"),
                  QTime(12, 0),
                  {{2, 3, 64, Sort_Trame::Suivie_D_Octets}, {7, 7, 16, Sort_Trame::Barre_Hors_Portee}});
    texte.Ajouter(QByteArray::fromHex("FF000201") + "\n", QTime(12, 0), {{0, 2, 1, Sort_Trame::Appliquee}});
    const Texte_Recu::Ligne &ligne = texte.Lignes().front();
    QCOMPARE(ligne.avec_trames, QStringLiteral("x=‹barre 3 = 64› ‹barre 7 = 16›‹barre 2 = 1›"));
    QCOMPARE(ligne.jetons.size(), 3);
    const qsizetype longueur = QStringLiteral("‹barre 3 = 64›").size();
    const QList<std::tuple<qsizetype, qsizetype, int, bool>> attendus{
        {2, longueur, 3, false},
        {3 + longueur, longueur, 7, false},
        {3 + 2 * longueur, longueur - 1, 2, true}};
    for (qsizetype i = 0; i < attendus.size(); ++i) {
        const Texte_Recu::Jeton &jeton = ligne.jetons[i];
        QCOMPARE(std::tuple(jeton.debut, jeton.longueur, jeton.index, jeton.appliquee), attendus[i]);
        QCOMPARE(ligne.avec_trames.sliced(jeton.debut, jeton.longueur).front(), u'‹');
        QCOMPARE(ligne.avec_trames.sliced(jeton.debut, jeton.longueur).back(), u'›');
    }
}

// A line carries the time of the block that brought its first byte, not of its last.
void Tst_Texte_Recu::heure_du_premier_octet()
{
    Texte_Recu texte;
    texte.Ajouter("dé", QTime(15, 4, 5, 223), {});
    texte.Ajouter("but\nsuite", QTime(15, 4, 5, 500), {});
    QCOMPARE(texte.Lignes().size(), size_t(1));
    QCOMPARE(Texte_Recu::Texte(texte.Lignes().front(), true, true), QStringLiteral("15:04:05.223  début"));
    QCOMPARE(Texte_Recu::Texte(texte.En_Cours(), true, true), QStringLiteral("15:04:05.500  suite"));
}

void Tst_Texte_Recu::borne()
{
    Texte_Recu texte(3);
    for (int i = 0; i < 10; ++i)
        texte.Ajouter(QByteArray::number(i) + '\n', QTime(12, 0), {});
    QCOMPARE(texte.Finies(), 10);
    QCOMPARE(Lignes(texte, true), (QStringList{"7", "8", "9", ""}));
}

// A robot that never ends a line, sending only frames or text without line breaks, for a
// long time: the line being received is cut, and what is kept stays within its bound.
void Tst_Texte_Recu::lignes_sans_fin_data()
{
    QTest::addColumn<bool>("trames");
    QTest::newRow("frames only") << true;
    QTest::newRow("text without line breaks") << false;
}

void Tst_Texte_Recu::lignes_sans_fin()
{
    QFETCH(bool, trames);

    constexpr qsizetype Longueur = 200, Caracteres = 1000;
    const qsizetype jeton = QStringLiteral("‹barre 3 = 64›").size();
    Texte_Recu texte(100, Longueur, Caracteres);
    QByteArray bloc;
    Trames vues;
    for (int i = 0; i < 640; ++i) {
        bloc += trames ? QByteArray::fromHex("FF000340") : QByteArray("dist");
        if (trames)
            vues.append({4 * i, 3, 64, Sort_Trame::Suivie_D_Octets});
    }
    for (int n = 0; n < 500; ++n)
        texte.Ajouter(bloc, QTime(12, 0), vues);

    QVERIFY(texte.Finies() >= 500 * 640 * (trames ? jeton : 4) / (Longueur + jeton));
    QVERIFY(texte.En_Cours().avec_trames.size() < Longueur);
    qsizetype gardes = 0;
    for (const Texte_Recu::Ligne &ligne : texte.Lignes()) {
        QVERIFY2(ligne.avec_trames.size() >= Longueur && ligne.avec_trames.size() < Longueur + jeton,
                 qPrintable(QString::number(ligne.avec_trames.size())));
        if (trames) { // cut between tokens, never inside one
            QCOMPARE(ligne.avec_trames.front(), u'‹');
            QCOMPARE(ligne.avec_trames.back(), u'›');
        }
        gardes += ligne.avec_trames.size();
    }
    QVERIFY2(gardes <= Caracteres, qPrintable(QString::number(gardes)));
    QVERIFY(gardes > Caracteres - Longueur - jeton);
}

// The two views' models over a long stream, told after each block as the window does: what
// they tell their view holds together (Qt's model tester checks every insertion and
// removal against the counts), they keep what the text keeps, and the line being
// received is redone rather than added again.
void Tst_Texte_Recu::modeles_bornes()
{
    Texte_Recu texte(5);
    Modele_Texte lignes(texte);
    QAbstractItemModelTester testeur_lignes(&lignes, QAbstractItemModelTester::FailureReportingMode::QtTest);
    Hexa_Recu hexa(4);
    Modele_Hexa rangees(hexa);
    QAbstractItemModelTester testeur_rangees(&rangees,
                                             QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int i = 0; i < 40; ++i) {
        // Half a line, then its end with a frame printed after it.
        const QByteArray bloc =
            i % 2 ? "=" + QByteArray::number(i) + "\r\n" + QByteArray::fromHex("FF000340") + "\r\n"
                  : QByteArray("v") + QByteArray::number(i);
        const Trames trames =
            i % 2 ? Trames{{qsizetype(bloc.size() - 6), 3, 64, Sort_Trame::Suivie_D_Octets}} : Trames{};
        Octets_Horodates octets;
        octets.Ajouter(bloc, 1000 * i);
        texte.Ajouter(octets, trames);
        hexa.Ajouter(octets, trames);
        lignes.Actualiser();
        rangees.Actualiser();
        QCOMPARE(rangees.rowCount(), int(hexa.Rangees().size()));
        QCOMPARE(rangees.index(rangees.rowCount() - 1, Modele_Hexa::Decalage).data().toString(),
                 Hexa_Recu::Decalage(hexa.Rangees().back()));
    }
    QCOMPARE(lignes.rowCount(), 5);
    QStringList vues;
    for (int r = 0; r < lignes.rowCount(); ++r)
        vues << lignes.index(r).data().toString().sliced(Texte_Recu::Longueur_Heure(true));
    const QString jeton = QStringLiteral("‹barre 3 = 64›");
    QCOMPARE(vues, (QStringList{jeton, "v36=37", jeton, "v38=39", jeton}));
    lignes.Regler(false, false); // the frames' own lines go with them
    QCOMPARE(lignes.rowCount(), 2);
    QCOMPARE(lignes.index(1).data().toString(), QStringLiteral("v38=39"));
}

// End to end: the robot prints text and frames; the window shows both, follows the
// stream, hides the frames on request, and saves what it shows.
void Tst_Texte_Recu::fenetre_sur_le_port()
{
    QVERIFY(m_stockage.Est_Pret());
    std::unique_ptr<Pty> robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(robot, fenetre));
    QTest::keyClick(fenetre.get(), Qt::Key_T, Qt::ControlModifier);
    QTRY_VERIFY(fenetre->Texte_Recu().Fenetre_Texte());
    Frm_Texte_Recu *texte = fenetre->Texte_Recu().Fenetre_Texte();
    QVERIFY(QTest::qWaitForWindowExposed(texte));

    // Text, then a frame in a block of its own, which moves its bar.
    QVERIFY(robot->Ecrire("dist=42\r\n"));
    QTRY_VERIFY(texte->Texte_Montre().endsWith(QStringLiteral("dist=42")));
    QVERIFY(robot->Ecrire(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE(Barre(*fenetre, 3)->value(), 0x40);
    QTRY_VERIFY(texte->Texte_Montre().endsWith(QStringLiteral("‹barre 3 = 64›")));
    // The token, after the time, drawn for bar 3 as a frame that moved it; nothing else marked.
    const int jeton = int(Texte_Recu::Longueur_Heure(true));
    QCOMPARE(Jetons_Derniere_Ligne(*texte),
             (QVariantList{QVariantList{jeton, int(QStringLiteral("‹barre 3 = 64›").size()), 3, true}}));
    const QStringList lignes = texte->Texte_Montre().split(u'\n');
    QCOMPARE(lignes.size(), 2);
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}  dist=42$"))
                 .match(lignes[0])
                 .hasMatch(),
             qPrintable(lignes[0]));

    // A picture of text and a frame's token, for a person to look at.
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/texte_recu.png";
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(texte->grab().save(capture));

    texte->findChild<QCheckBox *>(QStringLiteral("Trames"))->setChecked(false);
    texte->findChild<QCheckBox *>(QStringLiteral("Heures"))->setChecked(false);
    QCOMPARE(texte->Texte_Montre(), QStringLiteral("dist=42"));
    QVERIFY(robot->Ecrire(" fin\n"));
    QTRY_COMPARE(texte->Texte_Montre(), QStringLiteral("dist=42\n fin"));

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("texte.txt"));
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&chemin](const QString &, const QString &) { return chemin; });
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    QTest::mouseClick(texte->findChild<QPushButton *>(QStringLiteral("Enregistrer_Texte")), Qt::LeftButton);
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(fichier.readAll()), texte->Texte_Montre() + u'\n');

    // It goes with the receiver.
    const QPointer<Frm_Texte_Recu> garde(texte);
    fenetre->close();
    QTRY_VERIFY(!garde || !garde->isVisible());
}

// The hexadecimal view on what a pty sends: chosen in the window and remembered, rows read
// through its model (offset, bytes, ASCII, time), a frame across two rows marked on both,
// and copy and save giving what it shows.
void Tst_Texte_Recu::vue_hexa_sur_le_port()
{
    std::unique_ptr<Pty> robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(robot, fenetre));
    fenetre->Texte_Recu().Afficher_Texte();
    Frm_Texte_Recu *texte = fenetre->Texte_Recu().Fenetre_Texte();
    QVERIFY(QTest::qWaitForWindowExposed(texte));
    auto *vue = texte->findChild<QComboBox *>(QStringLiteral("Vue"));
    QCOMPARE(vue->currentText(), QStringLiteral("Texte"));
    vue->setFocus();
    QTest::keyClick(vue, Qt::Key_Down);
    QCOMPARE(vue->currentText(), QStringLiteral("Hexadécimal"));
    QCOMPARE(texte->Vue_Choisie(), Frm_Texte_Recu::Vue::Hexa);
    auto *table = texte->findChild<QTableView *>(QStringLiteral("Hexadecimal"));
    QVERIFY(table && table->isVisible());
    const QAbstractItemModel *modele = table->model();

    QVERIFY(robot->Ecrire("abcdefghijklmn" + QByteArray::fromHex("FF000340") + "\r\n"));
    QTRY_COMPARE(modele->rowCount(), 2);
    QTRY_COMPARE(modele->index(1, Modele_Hexa::Octets).data().toString(), QStringLiteral("03 40 0D 0A"));
    const auto cellule = [modele](int ligne, int colonne) {
        return modele->index(ligne, colonne).data().toString();
    };
    QCOMPARE(cellule(0, Modele_Hexa::Decalage), QStringLiteral("00000000"));
    QCOMPARE(cellule(1, Modele_Hexa::Decalage), QStringLiteral("00000010"));
    QCOMPARE(cellule(0, Modele_Hexa::Octets),
             QStringLiteral("61 62 63 64 65 66 67 68 69 6A 6B 6C 6D 6E FF 00"));
    QCOMPARE(cellule(0, Modele_Hexa::Ascii), QStringLiteral("abcdefghijklmn.."));
    QCOMPARE(cellule(1, Modele_Hexa::Ascii), QStringLiteral(".@.."));
    const QRegularExpression heure(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d\\.\\d{3}$"));
    QVERIFY2(heure.match(cellule(0, Modele_Hexa::Heure)).hasMatch(),
             qPrintable(cellule(0, Modele_Hexa::Heure)));
    // The frame keeps its bar's mark on both sides of the row's edge.
    const auto marque = [modele](int ligne) {
        const QVariantList marques =
            modele->index(ligne, Modele_Hexa::Octets).data(Modele_Hexa::Role_Marques).toList();
        return marques.size() == 1 ? marques.front().toList().mid(0, 3) : QVariantList{};
    };
    QCOMPARE(marque(0), (QVariantList{14, 2, 3}));
    QCOMPARE(marque(1), (QVariantList{0, 2, 3}));
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/texte_recu_hexa.png";
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(texte->grab().save(capture));

    // What is shown is what is copied and saved: padded rows, the ASCII column lined up.
    const QStringList lignes = texte->Texte_Montre().split(u'\n');
    QCOMPARE(lignes.size(), 2);
    QCOMPARE(lignes[0], cellule(0, Modele_Hexa::Heure) + "  00000000  " + cellule(0, Modele_Hexa::Octets)
                            + "  abcdefghijklmn..");
    QCOMPARE(lignes[1].size(), lignes[0].size() - 12);
    table->setFocus();
    table->selectAll();
    QGuiApplication::clipboard()->clear();
    QTest::keySequence(table, QKeySequence::Copy);
    QCOMPARE(QGuiApplication::clipboard()->text(), texte->Texte_Montre());
    texte->findChild<QCheckBox *>(QStringLiteral("Heures"))->setChecked(false);
    QVERIFY(table->isColumnHidden(Modele_Hexa::Heure));
    QVERIFY(texte->Texte_Montre().startsWith(QStringLiteral("00000000  61 62 ")));
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("hexa.txt"));
    Enregistrement_Fichier::Definir_Choix_Fichier(
        [&chemin](const QString &, const QString &) { return chemin; });
    const auto oublier = qScopeGuard([] { Enregistrement_Fichier::Definir_Choix_Fichier({}); });
    QTest::mouseClick(texte->findChild<QPushButton *>(QStringLiteral("Enregistrer_Texte")), Qt::LeftButton);
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(fichier.readAll()), texte->Texte_Montre() + u'\n');

    // Remembered: the next window opens on the same view, rows and all.
    texte->close();
    QTRY_VERIFY(!fenetre->Texte_Recu().Fenetre_Texte());
    QCOMPARE(Frm_Texte_Recu::Vue_Stockee(), Frm_Texte_Recu::Vue::Hexa);
    fenetre->Texte_Recu().Afficher_Texte();
    texte = fenetre->Texte_Recu().Fenetre_Texte();
    QCOMPARE(texte->Vue_Choisie(), Frm_Texte_Recu::Vue::Hexa);
    QCOMPARE(texte->findChild<QTableView *>(QStringLiteral("Hexadecimal"))->model()->rowCount(), 2);
}

QTEST_MAIN(Tst_Texte_Recu)
#include "tst_texte_recu.moc"

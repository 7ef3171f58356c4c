// The continuous frame scan in the receiver, end to end: a pty plays the robot, each
// block is read in a cycle of its own, and the tests look at the bars, their history
// and the frames marked in the dump, with the scan by blocks on the same streams beside
// it; then the reception area's menu, which chooses the scan and stores the choice.

#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Choix_Decodage.h"
#include "Espion_Lectures.h"
#include "Garde_Test.h"
#include "Historique_Barres.h"
#include "Marques_Attendues.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using Decodeur::Regle_Decodage;
using Sort = Decodeur::Sort_Trame;

using Valeurs = QList<QPair<int, int>>; // (bar, value), in the order the bars took them
Q_DECLARE_METATYPE(Regle_Decodage)

namespace {

constexpr int Plafond_Ms = 20000; // generous: the machine is shared

QByteArray Octets(const char *hexa)
{
    return QByteArray::fromHex(hexa);
}

// The stored text of the choice, read from the file as it stands on the disk.
std::optional<QString> Choix_Stocke()
{
    const auto store = Stockage::Ouvrir_Stockage();
    store->sync();
    return Stockage::Lire_Valeur(*store, Choix_Decodage::Section(), Choix_Decodage::Cle());
}

void Stocker_Choix(const QString &texte)
{
    const auto store = Stockage::Ouvrir_Stockage();
    QVERIFY(Stockage::Ecrire_Valeurs(*store, Choix_Decodage::Section(), {{Choix_Decodage::Cle(), texte}}));
}

} // namespace

class Tst_Recepteur_Continu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void flux_data();
    void flux();
    void bulle_d_une_trame_du_flux();
    void trames_suivies_de_cr_lf();
    void menu_du_decodage();
    void choix_stocke_data();
    void choix_stocke();
    void choix_non_enregistre();

private:
    Marques_Attendues Marques() const;
    void Envoyer_En_Blocs(const QList<QByteArray> &blocs);

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Recepteur_Continu::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
}

void Tst_Recepteur_Continu::init()
{
    Stocker_Choix(QString()); // nothing stored: the scan by blocks
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

void Tst_Recepteur_Continu::cleanup()
{
    m_fenetre.reset();
    m_robot.reset();
}

Marques_Attendues Tst_Recepteur_Continu::Marques() const
{
    const Zone_Reception &zone = m_fenetre->Zone();
    Marques_Attendues marques;
    for (const Zone_Reception::Marque_Visible &m : zone.Marques())
        marques.append({zone.toPlainText().mid(m.debut, m.fin - m.debut), m.index, m.valeur, m.sort});
    return marques;
}

// Each block read in a cycle of its own: the next is sent once the last one has been
// read. Each step is waited for in turn, each with the whole of its time: the bytes
// handed to the line (a loaded machine may take a while to move them to the port, which
// the receiver reads only once they are there), the session's read of all of them, then
// the dump, which shows them at once.
void Tst_Recepteur_Continu::Envoyer_En_Blocs(const QList<QByteArray> &blocs)
{
    QString vidage = m_fenetre->Zone().toPlainText();
    QByteArray lus;
    const QMetaObject::Connection lecture = connect(&m_fenetre->Session(), &Session_Reception::Lu, this,
                                                    [&lus](const Lecture &l) { lus += l.octets.octets; });
    const auto deconnecter = qScopeGuard([lecture] { QObject::disconnect(lecture); });
    for (const QByteArray &bloc : blocs) {
        lus.clear();
        QVERIFY(m_robot->Livrer(bloc));
        QTRY_COMPARE_WITH_TIMEOUT(lus.size(), bloc.size(), Plafond_Ms);
        QCOMPARE(lus, bloc);
        vidage += Decodeur::Format_Hexa(bloc);
        QCOMPARE(m_fenetre->Zone().toPlainText(), vidage);
        QTRY_VERIFY_WITH_TIMEOUT(!m_fenetre->Session().Boucle().Cycle_En_Cours(), Plafond_Ms);
    }
}

void Tst_Recepteur_Continu::flux_data()
{
    QTest::addColumn<Regle_Decodage>("regle");
    QTest::addColumn<QList<QByteArray>>("blocs");
    QTest::addColumn<Valeurs>("valeurs");
    QTest::addColumn<Marques_Attendues>("marques");

    struct Cas
    {
        const char *nom;
        QList<QByteArray> blocs;
        Valeurs continu, par_blocs;
        Marques_Attendues marques_continu, marques_par_blocs;
    };
    const QList<Cas> cas = {
        {"frame then CR LF",
         {Octets("FF 00 03 40 0D 0A")},
         {{3, 64}},
         {},
         {{"FF 0 3 40", 3, 64, Sort::Appliquee}},
         {{"FF 0 3 40", 3, 64, Sort::Suivie_D_Octets}}},
        {"text then a frame",
         {QByteArray("ok\r\n") + Octets("FF 00 05 C8")},
         {{5, 200}},
         {},
         {{"FF 0 5 C8", 5, 200, Sort::Appliquee}},
         {{"FF 0 5 C8", 5, 200, Sort::Precedee_D_Octets}}},
        {"frames back to back in one block",
         {Octets("FF 00 01 11 FF 00 02 22 FF 00 01 33")},
         {{1, 0x11}, {2, 0x22}, {1, 0x33}},
         {{1, 0x33}},
         {{"FF 0 1 11", 1, 0x11, Sort::Appliquee},
          {"FF 0 2 22", 2, 0x22, Sort::Appliquee},
          {"FF 0 1 33", 1, 0x33, Sort::Appliquee}},
         {{"FF 0 1 11", 1, 0x11, Sort::Suivie_D_Octets},
          {"FF 0 2 22", 2, 0x22, Sort::Suivie_D_Octets},
          {"FF 0 1 33", 1, 0x33, Sort::Appliquee}}},
        {"a frame split across two blocks",
         {Octets("0D 0A FF 00"), Octets("04 30 0D 0A")},
         {{4, 0x30}},
         {},
         {{"FF 0 4 30", 4, 0x30, Sort::Appliquee}},
         {}},
        {"0xFF as a value byte",
         {Octets("FF 00 00 FF FF 00 06 FF")},
         {{0, 255}, {6, 255}},
         {{6, 255}},
         {{"FF 0 0 FF", 0, 255, Sort::Appliquee}, {"FF 0 6 FF", 6, 255, Sort::Appliquee}},
         {{"FF 0 0 FF", 0, 255, Sort::Suivie_D_Octets}, {"FF 0 6 FF", 6, 255, Sort::Appliquee}}},
        {"index 7 is seen and does not act",
         {Octets("FF 00 07 10 0D 0A")},
         {},
         {},
         {{"FF 0 7 10", 7, 16, Sort::Barre_Hors_Portee}},
         {{"FF 0 7 10", 7, 16, Sort::Suivie_D_Octets}}},
    };
    for (const Cas &c : cas) {
        QTest::addRow("%s, continuous", c.nom)
            << Regle_Decodage::Continu << c.blocs << c.continu << c.marques_continu;
        QTest::addRow("%s, by blocks", c.nom)
            << Regle_Decodage::Blocs << c.blocs << c.par_blocs << c.marques_par_blocs;
    }
}

void Tst_Recepteur_Continu::flux()
{
    QFETCH(Regle_Decodage, regle);
    QFETCH(QList<QByteArray>, blocs);
    QFETCH(Valeurs, valeurs);
    QFETCH(Marques_Attendues, marques);

    m_fenetre->Session().Choisir_Decodage(regle);
    Envoyer_En_Blocs(blocs);

    // Every value a frame gave each bar, in order, is in its history; it ends on the last.
    const Historique_Barres &historique = m_fenetre->Historique();
    for (int barre = 0; barre < Barres_Recepteur; ++barre) {
        QList<int> recues, attendues;
        for (const Historique_Barres::Point &p : historique.Serie(barre))
            recues.append(p.valeur);
        for (const auto &[b, valeur] : std::as_const(valeurs))
            if (b == barre)
                attendues.append(valeur);
        QCOMPARE(recues, attendues);
    }
    QList<int> positions(Barres_Recepteur, 0);
    for (const auto &[barre, valeur] : std::as_const(valeurs))
        positions[barre] = valeur;
    QCOMPARE(Positions(*m_fenetre), positions);
    QCOMPARE(Marques(), marques);
}

void Tst_Recepteur_Continu::bulle_d_une_trame_du_flux()
{
    m_fenetre->Session().Choisir_Decodage(Regle_Decodage::Continu);
    Envoyer_En_Blocs({Octets("FF 00 03 40 0D 0A FF 00 07 10")});
    const Zone_Reception &zone = m_fenetre->Zone();
    QCOMPARE(zone.Bulle_Marque(1),
             QStringLiteral("Barre 3 : 64 — trame appliquée (toutes les trames du flux sont décodées)"));
    QCOMPARE(zone.Bulle_Marque(15), QStringLiteral("Trame pour la barre 7 (valeur 16) vue, non appliquée : "
                                                   "les trames ne règlent que les barres 0 à 6 (toutes les "
                                                   "trames du flux sont décodées)."));
}

// As a robot that ends each frame with CR LF sends them, all within one settle: in the
// continuous scan each acts, in order; by blocks none does.
void Tst_Recepteur_Continu::trames_suivies_de_cr_lf()
{
    m_fenetre->Session().Choisir_Decodage(Regle_Decodage::Continu);
    Espion_Lectures barres(m_fenetre->Session(), Espion_Lectures::Partie::Barres);
    for (int i = 0; i < 7; ++i)
        QVERIFY(m_robot->Ecrire(Octets("FF 00") + char(i) + char(0x10 * (i + 1)) + "\r\n"));
    QTRY_COMPARE(barres.size(), 7);
    for (int i = 0; i < 7; ++i) {
        QCOMPARE(barres.at(i).at(0).toInt(), i);
        QCOMPARE(barres.at(i).at(1).toInt(), 0x10 * (i + 1));
    }
    QCOMPARE(Positions(*m_fenetre), (QList<int>{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0}));
    QTRY_VERIFY(!m_fenetre->Session().Boucle().Cycle_En_Cours());
    QCOMPARE(Marques().size(), 7);
}

void Tst_Recepteur_Continu::menu_du_decodage()
{
    Zone_Reception &zone = m_fenetre->Zone();
    const auto action = [&zone](std::unique_ptr<QMenu> &menu, const char *nom) {
        menu.reset(zone.Creer_Menu_Contextuel());
        return menu->findChild<QAction *>(QLatin1String(nom));
    };
    std::unique_ptr<QMenu> menu;
    QAction *blocs = action(menu, "Decodage_Blocs");
    QVERIFY(blocs);
    QCOMPARE(blocs->text(), QStringLiteral("Décodage par blocs (règle d'origine)"));
    QVERIFY(blocs->isCheckable() && blocs->isChecked());
    QAction *continu = menu->findChild<QAction *>(QStringLiteral("Decodage_Continu"));
    QVERIFY(continu);
    QCOMPARE(continu->text(), QStringLiteral("Décoder toutes les trames du flux"));
    QVERIFY(continu->isCheckable() && !continu->isChecked());

    // Chosen, it reads the next block, it is stored, and the menu shows it.
    continu->trigger();
    QCOMPARE(m_fenetre->Session().Decodage(), Regle_Decodage::Continu);
    QCOMPARE(Choix_Stocke(), QStringLiteral("continu"));
    QVERIFY(action(menu, "Decodage_Continu")->isChecked());
    QVERIFY(!menu->findChild<QAction *>(QStringLiteral("Decodage_Blocs"))->isChecked());
    Envoyer_En_Blocs({Octets("FF 00 02 21 FF 00 02 22")});
    QCOMPARE(Barre(*m_fenetre, 2)->value(), 0x22);
    QCOMPARE(m_fenetre->Historique().Serie(2).size(), size_t(2));

    // The eight line settings are not written by it.
    const auto store = Stockage::Ouvrir_Stockage();
    QVERIFY(
        !store->childGroups().contains(QLatin1String(Stockage::Section_Parametres), Qt::CaseInsensitive));

    // Back to the program's own rule.
    action(menu, "Decodage_Blocs")->trigger();
    QCOMPARE(m_fenetre->Session().Decodage(), Regle_Decodage::Blocs);
    QCOMPARE(Choix_Stocke(), QStringLiteral("blocs"));
    Envoyer_En_Blocs({Octets("FF 00 05 51 FF 00 05 52")});
    QCOMPARE(m_fenetre->Historique().Serie(5).size(), size_t(1));
    QCOMPARE(Barre(*m_fenetre, 5)->value(), 0x52);
}

void Tst_Recepteur_Continu::choix_stocke_data()
{
    QTest::addColumn<QString>("stocke");
    QTest::addColumn<Regle_Decodage>("regle");

    QTest::newRow("nothing stored") << QString() << Regle_Decodage::Blocs;
    QTest::newRow("blocs") << QStringLiteral("blocs") << Regle_Decodage::Blocs;
    QTest::newRow("continu") << QStringLiteral("continu") << Regle_Decodage::Continu;
    QTest::newRow("a text that names no scan") << QStringLiteral("toujours") << Regle_Decodage::Blocs;
    QTest::newRow("a number") << QStringLiteral("1") << Regle_Decodage::Blocs;
}

// A new window takes up the stored choice, and its menu shows it.
void Tst_Recepteur_Continu::choix_stocke()
{
    QFETCH(QString, stocke);
    QFETCH(Regle_Decodage, regle);

    m_fenetre.reset();
    Stocker_Choix(stocke);
    QVERIFY(Ouvrir_Recepteur(m_robot->Chemin_Esclave(), m_fenetre));
    QCOMPARE(m_fenetre->Session().Decodage(), regle);
    std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
    QCOMPARE(menu->findChild<QAction *>(QStringLiteral("Decodage_Continu"))->isChecked(),
             regle == Regle_Decodage::Continu);
    // Reading it writes nothing.
    QCOMPARE(Choix_Stocke().value_or(QString()), stocke);
}

// The store's file cannot be written (a folder stands in its place): the choice holds for
// the run, and a message says it was not stored rather than nothing at all.
void Tst_Recepteur_Continu::choix_non_enregistre()
{
    const QString fichier = Stockage::Ouvrir_Stockage()->fileName();
    QFile::remove(fichier);
    QVERIFY(QDir().mkpath(fichier));
    const auto restaurer = qScopeGuard([&] { QDir().rmdir(fichier); });

    std::unique_ptr<QMenu> menu(m_fenetre->Zone().Creer_Menu_Contextuel());
    menu->findChild<QAction *>(QStringLiteral("Decodage_Continu"))->trigger();
    QCOMPARE(m_fenetre->Session().Decodage(), Regle_Decodage::Continu);
    auto *message = m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Decodage"));
    QVERIFY(message);
    QTRY_VERIFY(message->isVisible());
    QVERIFY2(message->text() == Echec(Cause::Decodage_Non_Inscriptible, {fichier}).Message()
                 || message->text() == Echec(Cause::Decodage_Ecriture_Echouee, {fichier}).Message(),
             qPrintable(message->text()));
    message->close();
    Envoyer_En_Blocs({Octets("FF 00 01 41 FF 00 01 42")});
    QCOMPARE(m_fenetre->Historique().Serie(1).size(), size_t(2));
}

QTEST_MAIN(Tst_Recepteur_Continu)
#include "tst_recepteur_continu.moc"

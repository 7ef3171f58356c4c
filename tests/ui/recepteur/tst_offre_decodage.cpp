// The offer of the continuous scan, end to end: a pty plays a robot that prints a line
// break after each frame (println), so that the scan by blocks never lets one act. The
// notice shows in block mode, is reached by the keyboard and switches the scan as the
// menu does, stays away under the continuous scan, goes by itself when frames act
// again, and « Ne plus proposer » holds across a restart (the real store in a temporary
// folder). The health window's « Trames/s » says why it reads 0.

#include "Barres_Recepteur.h"
#include "Boucle_Reception.h"
#include "Choix_Decodage.h"
#include "Frm_Sante_Liaison.h"
#include "Garde_Test.h"
#include "Guet_Decodage.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Suivi_Sante.h"
#include "Tenue_Decodage.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using Decodeur::Regle_Decodage;

namespace {

// The robot: a line of text, then a frame for bar 3 and its line break, every 50 ms.
class Robot_Println : public QObject
{
public:
    explicit Robot_Println(Pty &pty) : m_pty(pty)
    {
        connect(&m_minuterie, &QTimer::timeout, this, [this] {
            const QByteArray ligne =
                "t=" + QByteArray::number(++m_n) + "\r\n" + QByteArray::fromHex("FF000340") + "\r\n";
            if (m_pty.Ecrire(ligne))
                m_ecrits += ligne.size();
        });
    }
    qint64 Ecrits() const { return m_ecrits; }
    void Demarrer() { m_minuterie.start(50); }
    void Arreter() { m_minuterie.stop(); }

private:
    Pty &m_pty;
    QTimer m_minuterie;
    int m_n = 0;
    qint64 m_ecrits = 0;
};

// Frames the session read since it was made, and over how long (ms): what the watch needs
// before it may offer anything.
struct Trames_Lues : public QObject
{
    qint64 nombre = 0, premiere = -1, derniere = -1;
    explicit Trames_Lues(const Session_Reception &session)
    {
        connect(&session, &Session_Reception::Lu, this, [this](const Lecture &lecture) {
            for (const Decodeur::Trame_Vue &trame : lecture.trames) {
                ++nombre;
                if (premiere < 0)
                    premiere = lecture.Instant_Trame(trame.position);
                derniere = lecture.instant_lecture;
            }
        });
    }
    bool Assez() const
    {
        return nombre >= Guet_Decodage::Trames_Min
               && derniere - premiere >= Guet_Decodage::Duree_Min_Ms + 500;
    }
};

QWidget *Offre(const frm_Analyse_Bas_Niveau &fenetre)
{
    return fenetre.findChild<QWidget *>(QStringLiteral("Offre_Decodage"));
}

bool Offre_Visible(const frm_Analyse_Bas_Niveau &fenetre)
{
    const QWidget *offre = Offre(fenetre);
    return offre && offre->isVisible();
}

std::optional<QString> Refus_Stocke()
{
    const auto store = Stockage::Ouvrir_Stockage();
    store->sync();
    return Stockage::Lire_Valeur(*store, QString::fromLatin1(Stockage::Section_Reception),
                                 Tenue_Decodage::Cle_Offre());
}

constexpr int Attente_Offre_Ms = 20'000; // the watch's 5 s, on a loaded machine

} // namespace

class Tst_Offre_Decodage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void offre_puis_decodage_du_flux();
    void partie_quand_une_trame_agit_puis_refusee();

private:
    Stockage_Temporaire m_stockage;
    Garde_Test m_garde{std::chrono::seconds(80)};
};

void Tst_Offre_Decodage::initTestCase()
{
    QVERIFY(m_stockage.Est_Pret());
}

void Tst_Offre_Decodage::init()
{
    const auto store = Stockage::Ouvrir_Stockage();
    QVERIFY(Stockage::Ecrire_Valeurs(*store, Choix_Decodage::Section(),
                                     {{Choix_Decodage::Cle(), QStringLiteral("blocs")}}));
}

void Tst_Offre_Decodage::offre_puis_decodage_du_flux()
{
    std::unique_ptr<Pty> pty;
    std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(pty, fenetre));
    Robot_Println robot(*pty);
    robot.Demarrer();

    QTRY_VERIFY_WITH_TIMEOUT(Offre_Visible(*fenetre), Attente_Offre_Ms);
    Zone_Reception &zone = fenetre->Zone();
    const QString texte = zone.Offre_Decodage_Montree();
    QVERIFY2(texte.contains(QStringLiteral("suivies d'autres octets dans le même bloc : le robot les envoie "
                                           "peut-être avec println")),
             qPrintable(texte));
    QVERIFY2(zone.Annonce().startsWith(texte), qPrintable(zone.Annonce()));
    QCOMPARE(Barre(*fenetre, 3)->value(), 0);
    // Below the lines, which keep the rest of the area.
    QVERIFY(Offre(*fenetre)->geometry().top() > zone.viewport()->geometry().bottom());
    // A picture of the notice in the receiver, for a person to look at.
    const QString capture = QCoreApplication::applicationDirPath() + "/captures/offre_decodage.png";
    QDir().mkpath(QFileInfo(capture).path());
    QVERIFY(fenetre->grab().save(capture));

    // The health window says why « Trames/s » reads 0, and where the choice is.
    fenetre->Sante().Afficher_Sante();
    QTRY_VERIFY(fenetre->Sante().Fenetre_Sante());
    auto *table =
        fenetre->Sante().Fenetre_Sante()->findChild<QTableWidget *>(QStringLiteral("Table_Barres"));
    QTRY_VERIFY(
        table->item(3, 2)->toolTip().contains(QStringLiteral("« Décoder toutes les trames du flux »")));
    QCOMPARE(table->item(3, 2)->data(Qt::AccessibleDescriptionRole).toString(),
             table->item(3, 2)->toolTip());
    QVERIFY(table->item(2, 2)->toolTip().isEmpty()); // bar 2 was sent nothing
    fenetre->Sante().Fenetre_Sante()->close();
    fenetre->activateWindow();

    // By the keyboard: the button follows the area in the tab order, Space presses it.
    auto *decoder = Offre(*fenetre)->findChild<QPushButton *>(QStringLiteral("Offre_Decoder_Flux"));
    QCOMPARE(decoder->text(), QStringLiteral("Décoder toutes les trames du flux"));
    zone.setFocus();
    QTRY_VERIFY(zone.hasFocus());
    QVERIFY(QTest::qWaitFor([&] { return Offre_Visible(*fenetre); }));
    QTest::keyClick(&zone, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), decoder);
    QTest::keyClick(decoder, Qt::Key_Space);
    QCOMPARE(fenetre->Session().Decodage(), Regle_Decodage::Continu);
    QCOMPARE(Choix_Decodage::Lire(), Regle_Decodage::Continu); // stored, as the menu's choice is
    QVERIFY(!Offre_Visible(*fenetre));
    QTRY_COMPARE(Barre(*fenetre, 3)->value(), 0x40);

    // Under the continuous scan, the same stream for as long again brings no notice.
    Trames_Lues lues(fenetre->Session());
    bool vue = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            vue = vue || Offre_Visible(*fenetre);
            return lues.Assez();
        },
        Attente_Offre_Ms));
    QVERIFY(!vue);
    robot.Arreter();
}

void Tst_Offre_Decodage::partie_quand_une_trame_agit_puis_refusee()
{
    std::unique_ptr<Pty> pty;
    std::unique_ptr<frm_Analyse_Bas_Niveau> fenetre;
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(pty, fenetre));
    {
        Robot_Println robot(*pty);
        robot.Demarrer();
        QTRY_VERIFY_WITH_TIMEOUT(Offre_Visible(*fenetre), Attente_Offre_Ms);
        robot.Arreter();
        QTRY_COMPARE(fenetre->Session().Octets_Recus(), robot.Ecrits());
    }
    // A frame alone in its block acts: the notice goes by itself.
    QTRY_VERIFY(!fenetre->Session().Boucle().Cycle_En_Cours());
    QVERIFY(pty->Livrer(QByteArray::fromHex("FF000210")));
    QTRY_COMPARE(Barre(*fenetre, 2)->value(), 0x10);
    QVERIFY(!Offre_Visible(*fenetre));

    Robot_Println robot(*pty);
    robot.Demarrer();
    QTRY_VERIFY_WITH_TIMEOUT(Offre_Visible(*fenetre), Attente_Offre_Ms);
    auto *refuser = Offre(*fenetre)->findChild<QPushButton *>(QStringLiteral("Offre_Ne_Plus_Proposer"));
    QTest::mouseClick(refuser, Qt::LeftButton);
    QVERIFY(!Offre_Visible(*fenetre));
    QCOMPARE(Refus_Stocke(), std::optional<QString>(QStringLiteral("non")));
    QCOMPARE(fenetre->Session().Decodage(), Regle_Decodage::Blocs);

    // A restart: a new receiver on the same store, the same stream for long enough.
    robot.Arreter();
    fenetre.reset();
    QVERIFY(Ouvrir_Recepteur(pty->Chemin_Esclave(), fenetre));
    QVERIFY(Tenue_Decodage::Offre_Refusee());
    Robot_Println encore(*pty);
    Trames_Lues lues(fenetre->Session());
    encore.Demarrer();
    bool vue = false;
    QVERIFY(QTest::qWaitFor(
        [&] {
            vue = vue || Offre_Visible(*fenetre);
            return lues.Assez();
        },
        Attente_Offre_Ms));
    QVERIFY(!vue);
    QCOMPARE(Barre(*fenetre, 3)->value(), 0);
    encore.Arreter();
}

QTEST_MAIN(Tst_Offre_Decodage)
#include "tst_offre_decodage.moc"

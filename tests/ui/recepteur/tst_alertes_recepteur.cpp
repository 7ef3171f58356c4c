// The bars' alerts and the chart's frames in the receiver, on a real line: an alert fires
// once per crossing, draws its bar in the alert colour while it holds, writes a comment
// line to the journal that the simulator's replay reads without complaint, and a silence
// fires from the clock with no frame at all; a double-click on the history chart selects
// in the dump the bytes of the frame that set the value, or says the dump has lost them.

#include "Alertes_Barres.h"
#include "Barres_Recepteur.h"
#include "Couleurs_Barres.h"
#include "Frm_Historique_Barres.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Pty.h"
#include "Recepteur_Sur_Pty.h"
#include "Robot_Lance.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <memory>

using Alertes::Genre;

class Tst_Alertes_Recepteur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void alerte_une_fois_par_franchissement();
    void silence_sans_trame();
    void du_graphique_a_la_trame();
    void plusieurs_trames_d_un_bloc();

private:
    QScrollBar *Barre(int i) const { return ::Barre(*m_fenetre, i); }
    bool En_Couleur_Alerte(int i) const
    {
        return Barre(i)->palette().color(QPalette::Button)
               == QColor::fromRgb(Couleurs_Barres::Teinte_Alerte);
    }
    bool Envoyer(const char *hexa, int barre, int valeur)
    {
        return m_robot->Ecrire(QByteArray::fromHex(hexa))
               && QTest::qWaitFor([&] { return Barre(barre)->value() == valeur; });
    }
    // Double-clicks bar `barre`'s curve where it holds `valeur`, a little after it came to it
    // (once the chart shows some of that level, so that the click is not before it).
    void Double_Clic(int barre, int valeur)
    {
        Graphique_Barres &graphique = m_fenetre->Fenetre_Historique()->Graphique();
        const auto &serie = m_fenetre->Historique().Serie(barre);
        const auto point_de =
            std::find_if(serie.rbegin(), serie.rend(),
                         [valeur](const Historique_Barres::Point &p) { return p.valeur == valeur; });
        QVERIFY(point_de != serie.rend());
        const qint64 depuis = point_de->instant;
        QVERIFY(QTest::qWaitFor([&] { return graphique.Fin() > depuis + 400; }));
        const QPointF point = graphique.Point_Pour(depuis + 200, valeur);
        QMouseEvent evenement(QEvent::MouseButtonDblClick, point, graphique.mapToGlobal(point),
                              Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&graphique, &evenement);
    }
    QString Etat() const
    {
        return m_fenetre->Fenetre_Historique()->findChild<QLabel *>(QStringLiteral("Etat_Trame"))->text();
    }

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
    QTemporaryDir m_dossier;
};

void Tst_Alertes_Recepteur::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    QVERIFY(m_dossier.isValid());
}

void Tst_Alertes_Recepteur::init()
{
    QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre));
}

void Tst_Alertes_Recepteur::cleanup()
{
    if (m_fenetre) {
        for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
            m_fenetre->Alertes().Retirer_Barre(barre);
    }
    m_fenetre.reset();
    m_robot.reset();
}

void Tst_Alertes_Recepteur::alerte_une_fois_par_franchissement()
{
    const QString chemin = m_dossier.filePath(QStringLiteral("alertes.txt"));
    QCOMPARE(m_fenetre->Demarrer_Journal(chemin), Echec());
    QVERIFY(!m_fenetre->Alertes().Definir(3, Genre::Depasse, 200));
    QVERIFY(!m_fenetre->Alertes().Definir_Cloche(true));
    const QColor avant = Barre(3)->palette().color(QPalette::Button);

    QVERIFY(Envoyer("FF0003FA", 3, 250));
    QTRY_VERIFY(En_Couleur_Alerte(3));
    QVERIFY(Envoyer("FF0003FB", 3, 251)); // still above: no second alert
    QVERIFY(Envoyer("FF000310", 3, 0x10));
    QTRY_COMPARE(Barre(3)->palette().color(QPalette::Button), avant);
    QVERIFY(Envoyer("FF0003C9", 3, 201));
    QTRY_VERIFY(En_Couleur_Alerte(3));
    QVERIFY(!En_Couleur_Alerte(2));
    QCOMPARE(m_fenetre->Alertes().Declenchements().size(), size_t(2));
    m_fenetre->Arreter_Journal();

    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QStringList alertes;
    for (const QString &ligne : QString::fromUtf8(fichier.readAll()).split(u'\n'))
        if (ligne.contains(QStringLiteral("alerte")))
            alertes << ligne;
    QCOMPARE(alertes.size(), 2);
    const QRegularExpression forme(
        QStringLiteral("^# \\d\\d:\\d\\d:\\d\\d\\.\\d\\d\\d \\d+ alerte : (.*)$"));
    QCOMPARE(forme.match(alertes[0]).captured(1), QStringLiteral("barre 3 = 250 > 200"));
    QCOMPARE(forme.match(alertes[1]).captured(1), QStringLiteral("barre 3 = 201 > 200"));

    // An alert that fires and ends before the colour's next step is still shown, once.
    QVERIFY(Envoyer("FF000310", 3, 0x10));
    QTRY_VERIFY(!En_Couleur_Alerte(3));
    m_fenetre->Alertes().Trame(3, 240);
    m_fenetre->Alertes().Trame(3, 20);
    QTRY_VERIFY(En_Couleur_Alerte(3));
    QTRY_VERIFY(!En_Couleur_Alerte(3));

    // The replay takes the journal, alert lines and all: it offers its device.
    Robot_Lance robot;
    QVERIFY2(robot.Demarrer({QStringLiteral("--rejouer"), chemin}),
             qPrintable(QString::fromUtf8(robot.processus.readAllStandardError())));
}

void Tst_Alertes_Recepteur::silence_sans_trame()
{
    const QString chemin = m_dossier.filePath(QStringLiteral("silence.txt"));
    QCOMPARE(m_fenetre->Demarrer_Journal(chemin), Echec());
    QVERIFY(!m_fenetre->Alertes().Definir(4, Genre::Silence, 300));
    QTRY_VERIFY(En_Couleur_Alerte(4)); // nothing was sent
    QVERIFY(Envoyer("FF000401", 4, 1));
    QTRY_VERIFY(!En_Couleur_Alerte(4));
    QTRY_VERIFY(En_Couleur_Alerte(4));
    m_fenetre->Arreter_Journal();
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(fichier.readAll())
                 .count(QStringLiteral("alerte : barre 4 : aucune trame pendant 300 ms")),
             2);
}

void Tst_Alertes_Recepteur::du_graphique_a_la_trame()
{
    QVERIFY(Envoyer("FF000211", 2, 0x11));
    m_fenetre->Afficher_Historique();
    QVERIFY(m_fenetre->Fenetre_Historique());
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre->Fenetre_Historique()));
    Zone_Reception &zone = m_fenetre->Zone();

    Double_Clic(2, 0x11);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 2 11"));
    QVERIFY2(Etat().startsWith(QStringLiteral("Trame barre 2 = 17 reçue à ")), qPrintable(Etat()));

    QVERIFY(Envoyer("0102FF000522", 5, 0x22) == false); // not alone in its block: moves nothing
    QVERIFY(Envoyer("FF000533", 5, 0x33));
    QVERIFY(Envoyer("FF000244", 2, 0x44));
    Double_Clic(2, 0x44);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 2 44"));
    Double_Clic(5, 0x33);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 5 33"));
    QCOMPARE(zone.toPlainText().mid(zone.Curseur(), 9),
             QStringLiteral("FF 0 5 33")); // brought into view from its start

    // Cleared: the bytes are gone, the history still knows when they came.
    m_fenetre->findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QVERIFY(Envoyer("FF000255", 2, 0x55));
    Double_Clic(5, 0x33);
    QCOMPARE(zone.selectedText(), QString());
    QVERIFY2(Etat().startsWith(QStringLiteral("La trame barre 5 = 51 n'est plus dans la zone de réception ; "
                                              "elle est arrivée à ")),
             qPrintable(Etat()));
    Double_Clic(2, 0x55);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 2 55"));
}

// Read as a stream, one block may move a bar twice: each change finds its own frame.
void Tst_Alertes_Recepteur::plusieurs_trames_d_un_bloc()
{
    m_fenetre->Session().Choisir_Decodage(Decodeur::Regle_Decodage::Continu);
    QVERIFY(Envoyer("FF000166FF000177", 1, 0x77));
    const auto &serie = m_fenetre->Historique().Serie(1);
    QCOMPARE(serie.size(), size_t(2));
    Zone_Reception &zone = m_fenetre->Zone();
    QCOMPARE(zone.Choisir_Trame(serie[0].trame).etat, Contenu_Zone::Place_Trame::Montree);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 1 66"));
    QCOMPARE(zone.Choisir_Trame(serie[1].trame).etat, Contenu_Zone::Place_Trame::Montree);
    QCOMPARE(zone.selectedText(), QStringLiteral("FF 0 1 77"));
}

QTEST_MAIN(Tst_Alertes_Recepteur)
#include "tst_alertes_recepteur.moc"

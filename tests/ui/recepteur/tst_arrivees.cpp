// Every byte keeps the time it arrived, however late the receive cycle reads it: lines
// written a few milliseconds apart inside one block are stamped apart in « Texte reçu »,
// a frame's point in the bars' history is dated by its write rather than by the read
// that follows the 100 ms wait, and a read held up for long is seen and said.

#include "Arrivees.h"
#include "Espion_Lectures.h"
#include "Garde_Test.h"
#include "Historique_Barres.h"
#include "Recepteur_Sur_Pty.h"
#include "Suivi_Sante.h"
#include "Suivi_Texte.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

class Tst_Arrivees : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_stockage.Est_Pret()); }
    void init() { QVERIFY(Ouvrir_Recepteur_Sur_Pty(m_robot, m_fenetre)); }
    void cleanup()
    {
        m_fenetre.reset();
        m_robot.reset();
        Stockage_Temporaire::Oublier_Port(1);
    }

    void lignes_d_un_meme_bloc();
    void trame_datee_a_son_ecriture();
    void lecture_retenue_dite();

private:
    // When bytes written were handed to the program, and when it was seen to hold them:
    // their arrival time must lie in between. On a quiet machine the two are a
    // millisecond apart; on a loaded one they say how much the check may allow.
    struct Ecriture
    {
        qint64 livree = -1, vue = -1;
    };
    Ecriture Ecrire_Maintenant(QByteArrayView octets)
    {
        const qint64 avant = m_fenetre->Session().Source()->Octets_En_Attente();
        if (!m_robot->Livrer(octets))
            return {};
        Ecriture e;
        e.livree = Horloge_Arrivees::Maintenant_Ms();
        if (!QTest::qWaitFor([&] { return m_fenetre->Session().Source()->Octets_En_Attente() > avant; },
                             5000))
            return {};
        e.vue = Horloge_Arrivees::Maintenant_Ms();
        return e;
    }

    Stockage_Temporaire m_stockage;
    Garde_Test m_garde;
    std::unique_ptr<Pty> m_robot;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Arrivees::lignes_d_un_meme_bloc()
{
    Espion_Lectures blocs(m_fenetre->Session(), Espion_Lectures::Partie::Textes);
    const Ecriture premiere = Ecrire_Maintenant("un\n");
    QTest::qWait(3);
    const Ecriture seconde = Ecrire_Maintenant("deux\n");
    QVERIFY(premiere.vue >= 0 && seconde.vue >= 0);
    QTRY_COMPARE(blocs.size(), 1);
    QCOMPARE(blocs.first().first().toString(), QStringLiteral("75 6E A 64 65 75 78 A "));

    const std::deque<Texte_Recu::Ligne> &lignes = m_fenetre->Texte_Recu().Texte().Lignes();
    QCOMPARE(lignes.size(), size_t(2));
    QCOMPARE(lignes[0].sans_trames, QStringLiteral("un"));
    // Each line is dated between its write and the moment it was seen, so the two lines
    // are dated as far apart as they were written, to the slack those windows allow.
    for (const auto &[ligne, ecriture] : {std::pair{&lignes[0], premiere}, std::pair{&lignes[1], seconde}}) {
        const qint64 instant = QTime(0, 0).msecsTo(ligne->heure);
        const qint64 livree = QDateTime::fromMSecsSinceEpoch(ecriture.livree).time().msecsSinceStartOfDay();
        const qint64 vue = QDateTime::fromMSecsSinceEpoch(ecriture.vue).time().msecsSinceStartOfDay();
        QVERIFY2(instant >= livree && instant <= vue,
                 qPrintable(
                     QStringLiteral("livrée à %1, vue à %2, datée à %3").arg(livree).arg(vue).arg(instant)));
    }
    QVERIFY(seconde.livree - premiere.vue >= 3);
}

void Tst_Arrivees::trame_datee_a_son_ecriture()
{
    Espion_Lectures barres(m_fenetre->Session(), Espion_Lectures::Partie::Barres);
    const Ecriture ecrite = Ecrire_Maintenant(QByteArray::fromHex("FF000340"));
    QVERIFY(ecrite.vue >= 0);
    QTRY_COMPARE(barres.size(), 1);
    const std::optional<Historique_Barres::Point> point = m_fenetre->Historique().Derniere(3);
    QVERIFY(point);
    QCOMPARE(point->valeur, 0x40);
    // Dated by its write, not by the read 100 ms later.
    QVERIFY2(point->instant >= ecrite.livree && point->instant <= ecrite.vue,
             qPrintable(QStringLiteral("livrée à %1, vue à %2, datée à %3")
                            .arg(ecrite.livree)
                            .arg(ecrite.vue)
                            .arg(point->instant)));
    // The CSV export gives the same time, to the millisecond.
    QVERIFY(m_fenetre->Historique().Texte_Csv().contains(Historique_Barres::Heure(point->instant)));
}

// The event loop held 1.2 s while a cycle waits (a stand-in for anything that holds it):
// the health window shows the longest wait, and the journal says what was open.
void Tst_Arrivees::lecture_retenue_dite()
{
    QTemporaryDir dossier;
    const QString journal = dossier.filePath(QStringLiteral("journal.txt"));
    QCOMPARE(m_fenetre->Demarrer_Journal(journal), Echec());
    m_fenetre->Sante().Afficher_Sante();
    Espion_Lectures blocs(m_fenetre->Session(), Espion_Lectures::Partie::Textes);

    QVERIFY(Ecrire_Maintenant(QByteArray::fromHex("FF000101")).vue >= 0);
    QThread::msleep(1200);
    QTRY_COMPARE(blocs.size(), 1);
    QVERIFY2(m_fenetre->Sante().Sante().Plus_Longue_Attente() >= 1100,
             qPrintable(QString::number(m_fenetre->Sante().Sante().Plus_Longue_Attente())));
    m_fenetre->Arreter_Journal();
    QFile fichier(journal);
    QVERIFY(fichier.open(QIODevice::ReadOnly));
    const QString texte = QString::fromUtf8(fichier.readAll());
    QVERIFY2(texte.contains(QStringLiteral(
                 "ms après l'arrivée de son premier octet (ouvert : « Santé de la liaison »)")),
             qPrintable(texte));
}

QTEST_MAIN(Tst_Arrivees)
#include "tst_arrivees.moc"

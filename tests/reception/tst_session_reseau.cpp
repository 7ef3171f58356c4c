// The reception session on a robot that talks over the network, on 127.0.0.1: the
// same receive cycle as on a serial line (the dump, the bars under the block rule,
// the journal), the failures said once, the loss and the return, and mappings that
// cannot be used refused before anything is opened.
#include "Boucle_Reception.h"
#include "Echec_Lisible.h"
#include "Espion_Lectures.h"
#include "Liaison_Serie.h"
#include "Robot_Reseau.h"
#include "Session_Reception.h"
#include "Source_Reseau.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <utility>

namespace {

constexpr int Plafond_Ms = 20000;

QString Lire_Fichier(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? QString::fromUtf8(fichier.readAll()) : QString();
}

} // namespace

class Tst_Session_Reseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        m_stockage = std::make_unique<Stockage_Temporaire>();
        QVERIFY(m_stockage->Est_Pret());
        QVERIFY(m_dossier.isValid());
    }
    void cleanup() { Stockage_Temporaire::Oublier_Port(1); }

    void tcp_vidage_barres_et_journal();
    void tcp_un_megaoctet_d_un_coup();
    void tcp_echec_dit_une_fois_puis_retour_data();
    void tcp_echec_dit_une_fois_puis_retour();
    void tcp_perte_et_retour();
    void reentree_oublie_les_octets_non_lus_data();
    void reentree_oublie_les_octets_non_lus();
    void trame_coupee_par_une_perte();
    void source_remplacee_ne_dit_plus_rien();
    void udp_regle_des_blocs();
    void correspondances_refusees_data();
    void correspondances_refusees();

private:
    std::unique_ptr<Stockage_Temporaire> m_stockage;
    QTemporaryDir m_dossier;
};

// What a serial robot gets, a TCP robot gets: each block's dump, the bar its frame
// moves, a frame split across two blocks moving none, the journal's records.
void Tst_Session_Reseau::tcp_vidage_barres_et_journal()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Stockage_Temporaire::Associer_Port(1, robot.Adresse());
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    QSignalSpy entree(&session, &Session_Reception::Entree);
    Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
    Espion_Lectures textes(session, Espion_Lectures::Partie::Textes);
    Espion_Lectures blocs(session, Espion_Lectures::Partie::Blocs);
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::En_Connexion);
    // What is counted since an entry starts again, whatever the kind of source.
    QCOMPARE(entree.size(), 1);
    QCOMPARE(session.Peripherique(), robot.Adresse());
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::En_Attente);
    QVERIFY(qobject_cast<const Source_Reseau *>(session.Source()));
    QVERIFY(!session.Est_Ouverte());
    const QString journal = m_dossier.filePath(QStringLiteral("journal_tcp.txt"));
    QCOMPARE(session.Demarrer_Journal(journal), Echec());
    QVERIFY(connectee.wait(Plafond_Ms));
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ouvert);
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000340")));
    QTRY_COMPARE_WITH_TIMEOUT(barres.size(), 1, Plafond_Ms);
    QCOMPARE(barres.first(), (QVariantList{3, 0x40}));
    QCOMPARE(textes.last().first().toString(), QStringLiteral("FF 0 3 40 "));

    // Three bytes, read as one block before the fourth comes: no bar moves.
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF0005")));
    QTRY_COMPARE_WITH_TIMEOUT(blocs.size(), 2, Plafond_Ms);
    QVERIFY(robot.Envoyer(QByteArray::fromHex("C8")));
    QTRY_COMPARE_WITH_TIMEOUT(blocs.size(), 3, Plafond_Ms);
    QCOMPARE(textes.last().first().toString(), QStringLiteral("C8 "));
    QCOMPARE(barres.size(), 1);
    QCOMPARE(session.Octets_Recus(), qint64(8));

    session.Arreter_Journal();
    const QString texte = Lire_Fichier(journal);
    QVERIFY2(texte.contains(QStringLiteral(" FF 00 03 40\n"))
                 && texte.contains(QStringLiteral("barre 3 = 64"))
                 && texte.contains(QStringLiteral(" FF 00 05\n")) && texte.contains(QStringLiteral(" C8\n")),
             qPrintable(texte));
    QVERIFY2(texte.contains(QStringLiteral("source réseau ") + robot.Adresse()), qPrintable(texte));
    QCOMPARE(robot.Octets_Recus(), qint64(0));

    session.Arreter();
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ferme);
    QVERIFY(!qobject_cast<const Source_Reseau *>(session.Source())->Active());
}

// A megabyte sent at once reaches the blocks whole, in order, however it is cut.
void Tst_Session_Reseau::tcp_un_megaoctet_d_un_coup()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Stockage_Temporaire::Associer_Port(1, robot.Adresse());
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    QByteArray recus;
    connect(&session, &Session_Reception::Lu, this,
            [&recus](const Lecture &l) { recus += l.octets.octets; });
    session.Entrer(Variable::Parametres_Premier_Lancement);
    QVERIFY(connectee.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    QByteArray salve(1 << 20, Qt::Uninitialized);
    for (qsizetype i = 0; i < salve.size(); ++i)
        salve[i] = char((i * 7 + i / 251) & 0xFF);
    QVERIFY(robot.Envoyer(salve));
    QTRY_COMPARE_WITH_TIMEOUT(recus.size(), salve.size(), 60000);
    QVERIFY(recus == salve);
    QCOMPARE(session.Octets_Recus(), qint64(salve.size()));
    QCOMPARE(robot.Octets_Recus(), qint64(0));
}

void Tst_Session_Reseau::tcp_echec_dit_une_fois_puis_retour_data()
{
    QTest::addColumn<bool>("nom_inconnu");
    QTest::newRow("connection refused, then a robot listens") << false;
    QTest::newRow("unknown host") << true;
}

// The first failure is said once (Refusee), the attempts go on without a word, and the
// banner waits for a source never open; a robot that comes up is joined by itself.
void Tst_Session_Reseau::tcp_echec_dit_une_fois_puis_retour()
{
    QFETCH(bool, nom_inconnu);
    auto robot = std::make_unique<Robot_Tcp>();
    QVERIFY(robot->Ecoute());
    const quint16 port = robot->Port();
    robot->Arreter_Ecoute();
    Stockage_Temporaire::Associer_Port(1, nom_inconnu ? QStringLiteral("tcp://robot.invalid:%1").arg(port)
                                                      : robot->Adresse());
    Session_Reception session;
    QSignalSpy refusee(&session, &Session_Reception::Refusee);
    QSignalSpy retablie(&session, &Session_Reception::Retablie);
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::En_Connexion);
    QVERIFY(refusee.wait(Plafond_Ms));
    const Echec echec = refusee.first().first().value<Echec>();
    const QList<Cause> attendues = nom_inconnu ? QList<Cause>{Cause::Hote_Inconnu, Cause::Connexion_Delai}
                                               : QList<Cause>{Cause::Connexion_Refusee};
    QVERIFY2(attendues.contains(echec.cause), qPrintable(echec.Message()));
    QCOMPARE(session.Echec_Liaison(), echec);
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::En_Attente);
    QVERIFY(session.Jamais_Ouverte());
    // Tried again, not said again.
    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<const Source_Reseau *>(session.Source())->Reprise_Programmee_Ms()
                                 > Source_Reseau::Premiere_Reprise_Ms,
                             Plafond_Ms);
    QCOMPARE(refusee.size(), 1);
    if (nom_inconnu)
        return;

    QVERIFY(robot->Reprendre_Ecoute());
    QVERIFY(retablie.wait(Plafond_Ms));
    QCOMPARE(session.Echec_Liaison(), Echec());
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ouvert);
}

// The robot goes away and comes back: the loss is said once, as for a pulled cable,
// the source comes back by itself, the journal notes both, and reception goes on.
void Tst_Session_Reseau::tcp_perte_et_retour()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Stockage_Temporaire::Associer_Port(1, robot.Adresse());
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    QSignalSpy perdue(&session, &Session_Reception::Perdue);
    QSignalSpy retablie(&session, &Session_Reception::Retablie);
    QSignalSpy refusee(&session, &Session_Reception::Refusee);
    Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
    session.Entrer(Variable::Parametres_Premier_Lancement);
    const QString journal = m_dossier.filePath(QStringLiteral("journal_perte.txt"));
    QCOMPARE(session.Demarrer_Journal(journal), Echec());
    QVERIFY(connectee.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    // The last frame before the close still moves its bar.
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000111")));
    robot.Arreter_Ecoute();
    robot.Fermer_Client();
    QTRY_COMPARE_WITH_TIMEOUT(perdue.size(), 1, Plafond_Ms);
    const Echec fermee(Cause::Connexion_Fermee, {QStringLiteral("127.0.0.1:%1").arg(robot.Port())});
    QCOMPARE(perdue.first(), (QVariantList{QVariant::fromValue(fermee), true}));
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::En_Attente);
    QVERIFY(!session.Jamais_Ouverte());
    QTRY_COMPARE_WITH_TIMEOUT(barres.size(), 1, Plafond_Ms);
    QCOMPARE(barres.first(), (QVariantList{1, 0x11}));

    QTRY_VERIFY_WITH_TIMEOUT(qobject_cast<const Source_Reseau *>(session.Source())->Reprise_Programmee_Ms()
                                 > Source_Reseau::Premiere_Reprise_Ms,
                             Plafond_Ms);
    QVERIFY(robot.Reprendre_Ecoute());
    QVERIFY(retablie.wait(Plafond_Ms));
    QCOMPARE(perdue.size(), 1);
    QVERIFY(refusee.isEmpty()); // the attempts while away are not said
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000222")));
    QTRY_COMPARE_WITH_TIMEOUT(barres.size(), 2, Plafond_Ms);

    session.Arreter_Journal();
    const QString texte = Lire_Fichier(journal);
    const qsizetype avant = texte.indexOf(QStringLiteral(" FF 00 01 11\n")),
                    perte = texte.indexOf(QStringLiteral(" liaison perdue ; ")),
                    reprise = texte.indexOf(QStringLiteral(" liaison rétablie ; ")),
                    apres = texte.indexOf(QStringLiteral(" FF 00 02 22\n"));
    QVERIFY2(avant > 0 && perte > 0 && reprise > perte && apres > reprise, qPrintable(texte));
    // The line back names the source as it is now: joined again.
    const QString ligne_reprise = texte.mid(reprise, texte.indexOf(u'\n', reprise) - reprise);
    QVERIFY2(ligne_reprise.contains(QStringLiteral("source réseau ") + robot.Adresse())
                 && !ligne_reprise.contains(QStringLiteral("pas encore jointe")),
             qPrintable(ligne_reprise));
    QCOMPARE(robot.Octets_Recus(), qint64(0));
}

void Tst_Session_Reseau::reentree_oublie_les_octets_non_lus_data()
{
    QTest::addColumn<bool>("tcp");
    QTest::newRow("TCP") << true;
    QTest::newRow("UDP") << false;
}

// Bytes the source holds, not read yet, when reception is entered again belong to the
// stream before the entry: what the dump shows afterwards begins with what the robot
// sends after it. The entry is made the moment the bytes arrive, before any cycle can
// read them.
void Tst_Session_Reseau::reentree_oublie_les_octets_non_lus()
{
    QFETCH(bool, tcp);
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Robot_Udp datagrammes;
    const quint16 port_udp = Robot_Udp::Port_Libre();
    QVERIFY(port_udp != 0);
    Stockage_Temporaire::Associer_Port(1, tcp ? robot.Adresse()
                                              : QStringLiteral("udp://127.0.0.1:%1").arg(port_udp));
    const auto envoyer = [&](const QByteArray &octets) {
        return tcp ? robot.Envoyer(octets) : datagrammes.Envoyer(port_udp, octets);
    };
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    Espion_Lectures blocs(session, Espion_Lectures::Partie::Blocs);
    session.Entrer(Variable::Parametres_Premier_Lancement);
    if (tcp) {
        QVERIFY(connectee.wait(Plafond_Ms));
        QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);
    }
    QVERIFY(session.Est_Ouverte());

    qint64 en_attente = -1; // what the source held when reception was entered again
    connect(session.Source(), &Source_Octets::Donnees_Arrivees, this, [&] {
        if (en_attente >= 0)
            return;
        en_attente = session.Source()->Octets_En_Attente();
        session.Entrer(Variable::Parametres_Premier_Lancement);
    });
    QVERIFY(envoyer(QByteArray::fromHex("FF000111")));
    QTRY_VERIFY_WITH_TIMEOUT(en_attente >= 0, Plafond_Ms);
    QVERIFY(en_attente > 0);
    if (tcp) {
        QTRY_COMPARE_WITH_TIMEOUT(robot.Connexions(), 2, Plafond_Ms);
        QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte() && session.Est_Ouverte(), Plafond_Ms);
    }

    QVERIFY(envoyer(QByteArray::fromHex("FF000222")));
    QTRY_VERIFY_WITH_TIMEOUT(session.Octets_Recus() >= 4, Plafond_Ms);
    QByteArray lus;
    for (const QVariantList &bloc : std::as_const(blocs))
        lus += bloc.first().toByteArray();
    QCOMPARE(lus, QByteArray::fromHex("FF000222"));
}

// In the continuous scan, a frame whose first three bytes came before the line was
// lost and whose last came after its return is no frame: the stream that comes back
// is a new one. The frame sent whole after it acts.
void Tst_Session_Reseau::trame_coupee_par_une_perte()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Stockage_Temporaire::Associer_Port(1, robot.Adresse());
    Session_Reception session;
    session.Choisir_Decodage(Decodeur::Regle_Decodage::Continu);
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    QSignalSpy perdue(&session, &Session_Reception::Perdue);
    QSignalSpy retablie(&session, &Session_Reception::Retablie);
    Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
    session.Entrer(Variable::Parametres_Premier_Lancement);
    QVERIFY(connectee.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF0003")));
    QTRY_COMPARE_WITH_TIMEOUT(session.Octets_Recus(), qint64(3), Plafond_Ms);
    // The robot's bridge restarts: the connection drops, and it listens again at once.
    robot.Fermer_Client();
    QVERIFY(perdue.wait(Plafond_Ms));
    QVERIFY(retablie.wait(Plafond_Ms));
    QTRY_COMPARE_WITH_TIMEOUT(robot.Connexions(), 2, Plafond_Ms);
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    QVERIFY(robot.Envoyer(QByteArray::fromHex("40FF000450")));
    QTRY_VERIFY_WITH_TIMEOUT(session.Octets_Recus() >= 8, Plafond_Ms);
    QCOMPARE(barres, (QList<QVariantList>{{4, 0x50}}));
}

// The port mapped to a robot of another kind (a bridge moved from TCP to UDP): the
// source is replaced, and nothing of the one replaced reaches the session any more,
// neither the bytes it held nor anything it may still say (an error its socket was
// about to report, played here by its own signals, sent as it is being replaced).
void Tst_Session_Reseau::source_remplacee_ne_dit_plus_rien()
{
    Robot_Tcp robot;
    QVERIFY(robot.Ecoute());
    Stockage_Temporaire::Associer_Port(1, robot.Adresse());
    const quint16 port_udp = Robot_Udp::Port_Libre();
    QVERIFY(port_udp != 0);
    Session_Reception session;
    QSignalSpy connectee(&session, &Session_Reception::Connectee);
    QSignalSpy perdue(&session, &Session_Reception::Perdue);
    QSignalSpy retablie(&session, &Session_Reception::Retablie);
    QSignalSpy refusee(&session, &Session_Reception::Refusee);
    Espion_Lectures blocs(session, Espion_Lectures::Partie::Blocs);
    session.Entrer(Variable::Parametres_Premier_Lancement);
    QVERIFY(connectee.wait(Plafond_Ms));
    QTRY_VERIFY_WITH_TIMEOUT(robot.Client_Connecte(), Plafond_Ms);

    const QPointer<Source_Octets> ancienne = const_cast<Source_Octets *>(session.Source());
    bool remplacee = false;
    connect(ancienne, &Source_Octets::Donnees_Arrivees, this, [&] {
        if (std::exchange(remplacee, true))
            return;
        Stockage_Temporaire::Associer_Port(1, QStringLiteral("udp://127.0.0.1:%1").arg(port_udp));
        QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);
        QVERIFY(session.Source() != ancienne);
        QVERIFY(ancienne); // deleted later, not yet
        Q_EMIT ancienne->Donnees_Arrivees();
        Q_EMIT ancienne->Liaison_Perdue(Echec(Cause::Connexion_Fermee, {robot.Adresse()}));
        Q_EMIT ancienne->Tentative_Echouee(Echec(Cause::Connexion_Refusee, {robot.Adresse()}), true);
        Q_EMIT ancienne->Ouverte();
    });
    QVERIFY(robot.Envoyer(QByteArray::fromHex("FF000111")));
    QTRY_VERIFY_WITH_TIMEOUT(remplacee, Plafond_Ms);
    QTRY_VERIFY_WITH_TIMEOUT(!ancienne, Plafond_Ms);
    robot.Envoyer(QByteArray::fromHex("FF000122")); // to a connection the receiver dropped

    Robot_Udp datagrammes;
    QVERIFY(datagrammes.Envoyer(port_udp, QByteArray::fromHex("FF000233")));
    QTRY_VERIFY_WITH_TIMEOUT(session.Octets_Recus() >= 4, Plafond_Ms);
    QByteArray lus;
    for (const QVariantList &bloc : std::as_const(blocs))
        lus += bloc.first().toByteArray();
    QCOMPARE(lus, QByteArray::fromHex("FF000233"));
    QCOMPARE(connectee.size(), 1);
    QVERIFY(perdue.isEmpty());
    QVERIFY(retablie.isEmpty());
    QVERIFY(refusee.isEmpty());
    QCOMPARE(session.Echec_Liaison(), Echec());
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ouvert);
}

// Each datagram's bytes join the waiting ones; two frames that arrive in one block
// (here one datagram) are both dumped, and only the second moves its bar.
void Tst_Session_Reseau::udp_regle_des_blocs()
{
    const quint16 port = Robot_Udp::Port_Libre();
    QVERIFY(port != 0);
    Stockage_Temporaire::Associer_Port(1, QStringLiteral("udp://127.0.0.1:%1").arg(port));
    Session_Reception session;
    Espion_Lectures barres(session, Espion_Lectures::Partie::Barres);
    Espion_Lectures textes(session, Espion_Lectures::Partie::Textes);
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Ouverte);
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ouvert);

    Robot_Udp robot;
    QVERIFY(robot.Envoyer(port, QByteArray::fromHex("FF000310FF000420")));
    QTRY_COMPARE_WITH_TIMEOUT(textes.size(), 1, Plafond_Ms);
    QCOMPARE(textes.first().first().toString(), QStringLiteral("FF 0 3 10 FF 0 4 20 "));
    QTRY_COMPARE_WITH_TIMEOUT(barres.size(), 1, Plafond_Ms);
    QCOMPARE(barres.first(), (QVariantList{4, 0x20}));

    // Datagrams sent one after the other reach the dump in the order they were sent.
    for (int i = 0; i < 8; ++i)
        QVERIFY(robot.Envoyer(port, QByteArray(1, char(i))));
    QTRY_COMPARE_WITH_TIMEOUT(session.Octets_Recus(), qint64(16), Plafond_Ms);
    QString suite;
    for (qsizetype i = 1; i < textes.size(); ++i)
        suite += textes.at(i).first().toString();
    QCOMPARE(suite, QStringLiteral("0 1 2 3 4 5 6 7 "));
}

void Tst_Session_Reseau::correspondances_refusees_data()
{
    QTest::addColumn<QString>("correspondance");
    QTest::addColumn<QString>("pourquoi"); // the start of the reason's sentence

    QTest::newRow("scheme alone") << "tcp://"
                                  << "il manque le port";
    QTest::newRow("port zero") << "tcp://x:0"
                               << "le port « 0 »";
    QTest::newRow("port above 65535") << "tcp://x:70000"
                                      << "le port « 70000 »";
    QTest::newRow("port in letters") << "udp://:abc"
                                     << "le port « abc »";
    QTest::newRow("a blank inside") << "tcp://robot local:2000"
                                    << "elle contient un blanc";
}

// A mapping that cannot be used is refused with its French cause, and nothing is
// opened or tried.
void Tst_Session_Reseau::correspondances_refusees()
{
    QFETCH(QString, correspondance);
    QFETCH(QString, pourquoi);
    Stockage_Temporaire::Associer_Port(1, correspondance);
    Session_Reception session;
    QCOMPARE(session.Entrer(Variable::Parametres_Premier_Lancement), Session_Reception::Issue::Refusee);
    const Echec echec = session.Echec_Liaison();
    QCOMPARE(echec.cause, Cause::Source_Reseau_Illisible);
    QCOMPARE(echec.valeurs.value(0), correspondance);
    QVERIFY2(echec.valeurs.value(1).startsWith(pourquoi), qPrintable(echec.Message()));
    QVERIFY(!session.Est_Ouverte());
    QVERIFY(!session.Boucle().Timer1_Actif());
    QCOMPARE(session.Etat_Liaison(), Session_Reception::Etat::Ferme);
}

QTEST_GUILESS_MAIN(Tst_Session_Reseau)
#include "tst_session_reseau.moc"

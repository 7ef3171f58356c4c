// The serial link against a real line: a pseudo-terminal plays the robot's end.
// The link is given device paths directly; it needs no settings store.
#include "Controle_Peripherique.h"
#include "Echec_Lisible.h"
#include "Liaison_Serie.h"
#include "Pty.h"

#include <QSerialPort>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Makes the real user id someone else while keeping the effective one, so that
// access() refuses a root-only device even when the tests run as root.
class Utilisateur_Reel_Sans_Droits
{
public:
    // Passing -1 leaves the effective and saved ids as they are, so only the real id becomes
    // 65534. Without the privilege to do this the call fails, m_actif stays false and the
    // destructor has nothing to undo.
    Utilisateur_Reel_Sans_Droits() : m_ancien(::getuid()) { m_actif = ::setresuid(65534, -1, -1) == 0; }
    ~Utilisateur_Reel_Sans_Droits()
    {
        // The tests after this one would run as someone else: stop rather than mislead.
        if (m_actif && ::setresuid(m_ancien, -1, -1) != 0)
            qFatal("impossible de rendre l'utilisateur réel %u", unsigned(m_ancien));
    }
    bool actif() const { return m_actif; }

private:
    // Declared before m_actif so that the initializer reads the old id before setresuid replaces
    // it.
    uid_t m_ancien;
    bool m_actif;
};

constexpr int Flux_Aucun = 0;
const QString Ligne_Par_Defaut = QStringLiteral("4800,N,8,1");

} // namespace

class Tst_Liaison_Serie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void presence_du_peripherique();

    void ouverture_jette_ce_qui_attendait();
    void reentree_jette_ce_qui_est_arrive_entre_temps();
    void octets_nuls_et_ff_intacts();
    void lecture_sans_rien_en_attente();
    void fermer_un_port_ferme_ne_fait_rien();

    void peripherique_absent();
    // Qt Test pairs this with pas_un_port_serie by the _data suffix and runs the test once per
    // row, with init and cleanup around each row.
    void pas_un_port_serie_data();
    void pas_un_port_serie();
    void peripherique_deja_utilise_data();
    void peripherique_deja_utilise();
    void acces_refuse();
    void debranchement_signale_une_fois();

private:
    // Opens the slave end of the current pseudo-terminal. A default-built Echec means success, so
    // tests compare the result with Echec() when the opening must work.
    Echec Ouvrir(const QString &settings = Ligne_Par_Defaut, int flux = Flux_Aucun);

    std::unique_ptr<Pty> m_pty;
    std::unique_ptr<Liaison_Serie> m_liaison;
};

void Tst_Liaison_Serie::initTestCase()
{
    // Failures travel in signals and QVariants.
    QVERIFY(QMetaType::fromType<Echec>().isValid());
}

void Tst_Liaison_Serie::init()
{
    // A new pseudo-terminal and a new, closed link for each test and each data row, so no waiting
    // byte or held line passes from one to the next.
    m_pty = std::make_unique<Pty>();
    QVERIFY(m_pty->Est_Ouvert());
    m_liaison = std::make_unique<Liaison_Serie>();
}

void Tst_Liaison_Serie::cleanup()
{
    // The link goes first: closing the master under an open link would look like an unplugged
    // device.
    m_liaison.reset();
    m_pty.reset();
}

Echec Tst_Liaison_Serie::Ouvrir(const QString &settings, int flux)
{
    return m_liaison->Ouvrir_Liaison(m_pty->Chemin_Esclave(), settings, flux);
}

void Tst_Liaison_Serie::presence_du_peripherique()
{
    QVERIFY(!Controle_Peripherique::Est_Present(QStringLiteral("/dev/orvanne-absent")));
    QVERIFY(Controle_Peripherique::Est_Present(m_pty->Chemin_Esclave()));
    const QStringList presents = Controle_Peripherique::Presents();
    QVERIFY(!presents.contains(QStringLiteral("/dev/orvanne-absent")));
    // The order is checked without naming any device, since what is present depends on the
    // machine.
    QVERIFY(std::is_sorted(presents.cbegin(), presents.cend()));
}

void Tst_Liaison_Serie::ouverture_jette_ce_qui_attendait()
{
    // The length is given because the second byte is zero and would end a plain C string after one
    // byte.
    QVERIFY(m_pty->Ecrire(QByteArrayView("\xFF\x00\x03\x40", 4)));
    // The four bytes must already be waiting before the link opens. If they came later they would
    // be ordinary new data, and the test would say nothing about discarding.
    QTRY_COMPARE(m_pty->Octets_En_Attente_Esclave(), 4);
    QCOMPARE(Ouvrir(), Echec());
    QVERIFY(m_liaison->Est_Ouvert());
    // Both counts must be zero: the link's own, and the one taken on the pseudo-terminal, where
    // bytes could still be queued without the link having seen them.
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_pty->Octets_En_Attente_Esclave(), 0);

    QVERIFY(m_pty->Ecrire("\x41\x42"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(2));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("\x41\x42"));
    // The program never answers the robot.
    QCOMPARE(m_pty->Lire(0), QByteArray());
}

void Tst_Liaison_Serie::reentree_jette_ce_qui_est_arrive_entre_temps()
{
    QCOMPARE(Ouvrir(), Echec());
    QVERIFY(m_pty->Ecrire("avant"));
    // These five bytes are left unread on purpose: they have reached the link when it closes,
    // unlike the next five, which arrive while it is closed.
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(5));

    // Entering reception again: close, bytes arrive while closed, open.
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QVERIFY(m_pty->Ecrire("entre"));
    QTRY_COMPARE(m_pty->Octets_En_Attente_Esclave(), 5);
    QCOMPARE(Ouvrir(), Echec());
    // Ten bytes have been sent by now, "avant" and "entre", and neither group may survive the
    // reopening.
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());

    // Spelled without its accent to stay at five bytes; "è" takes two in UTF-8.
    QVERIFY(m_pty->Ecrire("apres"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(5));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("apres"));
}

void Tst_Liaison_Serie::octets_nuls_et_ff_intacts()
{
    QCOMPARE(Ouvrir(), Echec());
    // The spy is in place before anything is written, so the first arrival cannot be missed.
    QSignalSpy arrivees(m_liaison.get(), &Liaison_Serie::Donnees_Arrivees);
    QByteArray tous;
    for (int b = 0; b < 256; ++b)
        tous.append(char(b));
    // 3 + 256 + 2 = 261 bytes. The full range holds the values a terminal outside raw mode would
    // act on or change, such as 03, 0D, 11 and 13. The zeros and FFs side by side matter because
    // termios error marking uses FF 00 as a prefix and doubles a genuine FF.
    const QByteArray envoi = QByteArray("\x00\xFF\x00", 3) + tous + QByteArray("\xFF\xFF", 2);
    QVERIFY(m_pty->Ecrire(envoi));
    QVERIFY(arrivees.wait(5000));
    // One signal may announce only part of the 261 bytes, so the full count is awaited before
    // reading.
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(envoi.size()));
    const QByteArray lus = m_liaison->Lire_Tout();
    QCOMPARE(lus.size(), envoi.size());
    QCOMPARE(lus, envoi);
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
}

void Tst_Liaison_Serie::lecture_sans_rien_en_attente()
{
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray()); // closed
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(Ouvrir(), Echec());
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    // An empty read is neither an error nor the end of the line: the link has to stay open after
    // it.
    QVERIFY(m_liaison->Est_Ouvert());
    // A later byte is still delivered whole.
    QVERIFY(m_pty->Ecrire("\x07"));
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("\x07"));
}

void Tst_Liaison_Serie::fermer_un_port_ferme_ne_fait_rien()
{
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(Ouvrir(), Echec());
    m_liaison->Fermer_Liaison();
    // The second call finds the port already closed. Neither it nor the deliberate closing before
    // it may count as a loss, which the spy confirms below.
    m_liaison->Fermer_Liaison();
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(perdue.count(), 0);
}

void Tst_Liaison_Serie::peripherique_absent()
{
    const QString absent = QStringLiteral("/dev/orvanne-absent");
    QCOMPARE(m_liaison->Ouvrir_Liaison(absent, Ligne_Par_Defaut, Flux_Aucun),
             Echec(Cause::Peripherique_Absent, {absent}));
    QVERIFY(!m_liaison->Est_Ouvert());
    // The link keeps the path it was asked for even when the opening fails.
    QCOMPARE(m_liaison->Peripherique(), absent);
}

// Things that exist but are no serial line. Each must be named for what it is,
// and nothing may be written into it.
void Tst_Liaison_Serie::pas_un_port_serie_data()
{
    // The key from which the test builds the object, since most of these paths exist only inside a
    // temporary folder made for the row.
    QTest::addColumn<QString>("genre");
    QTest::addColumn<Cause>("cause");

    QTest::newRow("regular file") << "fichier" << Cause::Pas_Un_Port_Serie;
    QTest::newRow("folder") << "dossier" << Cause::Pas_Un_Port_Serie;
    QTest::newRow("device that is not a terminal (/dev/null)") << "null" << Cause::Pas_Un_Port_Serie;
    QTest::newRow("symbolic links in a loop") << "boucle" << Cause::Lien_En_Boucle;
    QTest::newRow("link to a missing device") << "lien mort" << Cause::Peripherique_Absent;
}

void Tst_Liaison_Serie::pas_un_port_serie()
{
    QFETCH(QString, genre);
    QFETCH(Cause, cause);

    QTemporaryDir dossier;
    QVERIFY(dossier.isValid());
    QString chemin;
    if (genre == QLatin1String("fichier")) {
        chemin = dossier.filePath(QStringLiteral("fichier"));
        QFile fichier(chemin);
        // Opening for writing creates the file empty, so a size of 0 at the end shows that the
        // attempt wrote nothing into it.
        QVERIFY(fichier.open(QIODevice::WriteOnly));
    } else if (genre == QLatin1String("dossier")) {
        chemin = dossier.path();
    } else if (genre == QLatin1String("null")) {
        chemin = QStringLiteral("/dev/null");
    } else if (genre == QLatin1String("boucle")) {
        chemin = dossier.filePath(QStringLiteral("a"));
        // QFile::link takes the target first: "a" points to "b", which does not exist yet, then
        // "b" points back to "a". Following either one never ends.
        QVERIFY(QFile::link(dossier.filePath(QStringLiteral("b")), chemin));
        QVERIFY(QFile::link(chemin, dossier.filePath(QStringLiteral("b"))));
    } else {
        chemin = dossier.filePath(QStringLiteral("lien"));
        QVERIFY(QFile::link(QStringLiteral("/dev/orvanne-absent"), chemin));
    }

    // The failure carries the path as given, not what it resolves to: for the dead link, the
    // link's own path rather than the missing device behind it.
    QCOMPARE(m_liaison->Ouvrir_Liaison(chemin, Ligne_Par_Defaut, Flux_Aucun), Echec(cause, {chemin}));
    QVERIFY(!m_liaison->Est_Ouvert());
    if (genre == QLatin1String("fichier"))
        QCOMPARE(QFileInfo(chemin).size(), 0);
}

void Tst_Liaison_Serie::peripherique_deja_utilise_data()
{
    QTest::addColumn<bool>("par_une_autre_liaison");
    QTest::newRow("another link of the program") << true;
    QTest::newRow("another program (QSerialPort)") << false;
}

void Tst_Liaison_Serie::peripherique_deja_utilise()
{
    QFETCH(bool, par_une_autre_liaison);

    Liaison_Serie premiere;
    QSerialPort autre;
    if (par_une_autre_liaison) {
        QCOMPARE(premiere.Ouvrir_Liaison(m_pty->Chemin_Esclave(), Ligne_Par_Defaut, Flux_Aucun), Echec());
    } else {
        autre.setPortName(m_pty->Chemin_Esclave());
        // Reading alone is enough to hold the line, because QSerialPort opens a port with
        // exclusive access whatever the mode.
        QVERIFY(autre.open(QIODevice::ReadOnly));
    }
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    const Echec echec = Ouvrir();
    QVERIFY(!m_liaison->Est_Ouvert());
    // Only the cause and the first value are compared, so any further detail in the failure is
    // left free.
    QCOMPARE(echec.cause, Cause::Peripherique_Occupe);
    QCOMPARE(echec.valeurs.value(0), m_pty->Chemin_Esclave());
    // A refused opening is told by the return value alone; the loss signal is for a link that was
    // open.
    QCOMPARE(perdue.count(), 0);

    // The holder keeps its line.
    QVERIFY(m_pty->Ecrire("ok"));
    if (par_une_autre_liaison) {
        QVERIFY(premiere.Est_Ouvert());
        QTRY_COMPARE(premiere.Octets_En_Attente(), qint64(2));
    } else {
        QTRY_COMPARE(autre.bytesAvailable(), qint64(2));
    }
}

void Tst_Liaison_Serie::acces_refuse()
{
    // The device as a user outside its group sees it.
    QVERIFY(::chmod(QFile::encodeName(m_pty->Chemin_Esclave()).constData(), 0) == 0);
    // Stays in force until the function returns, so the opening below runs under the changed id,
    // and every way out, a skip or a failed check included, restores it.
    Utilisateur_Reel_Sans_Droits utilisateur;
    // Root as real user passes access() even with mode 0, so the test needs the change of id. An
    // ordinary user does not: mode 0 already shuts out the owner.
    if (!utilisateur.actif() && ::getuid() == 0)
        QSKIP("cannot take another real user id here");
    if (::access(QFile::encodeName(m_pty->Chemin_Esclave()).constData(), R_OK) == 0)
        QSKIP("the device stays readable for this user");

    const Echec echec = Ouvrir();
    QVERIFY(!m_liaison->Est_Ouvert());
    QCOMPARE(echec.cause, Cause::Acces_Refuse);
    QCOMPARE(echec.valeurs.value(0), m_pty->Chemin_Esclave());
    // The group the user must join, whatever this system calls it.
    QVERIFY(!echec.valeurs.value(1).isEmpty());
}

void Tst_Liaison_Serie::debranchement_signale_une_fois()
{
    QCOMPARE(Ouvrir(), Echec());
    QSignalSpy perdue(m_liaison.get(), &Liaison_Serie::Liaison_Perdue);
    QVERIFY(m_pty->Ecrire("x"));
    // The byte has to reach the link before the master closes, as the end of the test expects to
    // read it after the loss.
    QTRY_COMPARE(m_liaison->Octets_En_Attente(), qint64(1));

    // Closing the master hangs up the slave, which stands for pulling the cable.
    m_pty->Fermer_Maitre();
    QVERIFY(perdue.wait(5000));
    QVERIFY(!m_liaison->Est_Ouvert());
    // Let the event loop turn many times: a port left open would report again and again.
    for (int i = 0; i < 200; ++i)
        QCoreApplication::processEvents();
    QCOMPARE(perdue.count(), 1);
    // The failure is the signal's first argument, carried as a QVariant; hence the check in
    // initTestCase that Echec is a valid meta-type.
    QCOMPARE(perdue.first().first().value<Echec>(), Echec(Cause::Peripherique_Perdu));
    QCOMPARE(m_liaison->Peripherique(), m_pty->Chemin_Esclave());
    // What came before the loss is still read, once.
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(1));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray("x"));
    QCOMPARE(m_liaison->Octets_En_Attente(), qint64(0));
    QCOMPARE(m_liaison->Lire_Tout(), QByteArray());

    // The device node is gone with the master: re-entering reports it missing.
    QCOMPARE(Ouvrir().cause, Cause::Peripherique_Absent);
    // The failed reopening came back as a return value and added no second loss signal.
    QCOMPARE(perdue.count(), 1);
}

QTEST_GUILESS_MAIN(Tst_Liaison_Serie)
#include "tst_liaison_serie.moc"

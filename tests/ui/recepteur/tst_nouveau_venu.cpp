// The receiver never takes a terminal that is not its robot's. Linux gives a freed
// pseudo-terminal number to the next terminal anyone opens: after a loss, the name
// the port maps to (the number itself, or a link left behind by a robot that was
// killed) may lead to someone else's terminal, which must be neither opened nor set
// up as a line. A link made again for a new robot is the robot coming back.
#include "Barres_Recepteur.h"
#include "Changement_Dossier.h"
#include "Echec_Lisible.h"
#include "Echec_Port.h"
#include "Garde_Test.h"
#include "Liaison_Serie.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <vector>

namespace {

// How many of this process's descriptors lead to `chemin`.
int Descripteurs_Vers(const QString &chemin)
{
    int nombre = 0;
    const QFileInfoList liens =
        QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files);
    for (const QFileInfo &lien : liens) {
        if (lien.symLinkTarget() == chemin)
            ++nombre;
    }
    return nombre;
}

// Canonical mode with echo at 1200 bit/s: nothing the receiver would ever set.
termios Reglages_D_Un_Terminal(const Pty &pty)
{
    termios t{};
    pty.Attributs_Esclave(t);
    t.c_lflag |= ICANON | ECHO;
    cfsetispeed(&t, B1200);
    cfsetospeed(&t, B1200);
    return t;
}

bool Memes_Reglages(const termios &a, const termios &b)
{
    return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_cflag == b.c_cflag
           && cfgetispeed(&a) == cfgetispeed(&b);
}

} // namespace

class Tst_Nouveau_Venu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void numero_de_pseudo_terminal_repris();
    void lien_laisse_derriere_data();
    void lien_laisse_derriere();
    void terminal_d_une_session();

private:
    // Opens pseudo-terminals until one takes `chemin`, keeping the others meanwhile.
    std::unique_ptr<Pty> Reprendre_Numero(const QString &chemin);
    void Entrer();
    QMessageBox *Boite() const;

    std::unique_ptr<Stockage_Temporaire> m_stockage;
    Garde_Test m_garde;
    QTemporaryDir m_liens;
    std::unique_ptr<frm_Analyse_Bas_Niveau> m_fenetre;
};

void Tst_Nouveau_Venu::initTestCase()
{
    m_stockage = std::make_unique<Stockage_Temporaire>();
    QVERIFY(m_stockage->Est_Pret());
    QVERIFY(m_liens.isValid());
}

void Tst_Nouveau_Venu::init()
{
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    m_fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
}

void Tst_Nouveau_Venu::cleanup()
{
    m_fenetre.reset();
    Stockage_Temporaire::Oublier_Port(1);
}

std::unique_ptr<Pty> Tst_Nouveau_Venu::Reprendre_Numero(const QString &chemin)
{
    std::vector<std::unique_ptr<Pty>> autres;
    for (int essai = 0; essai < 64; ++essai) {
        auto pty = std::make_unique<Pty>();
        if (!pty->Est_Ouvert())
            return nullptr;
        if (pty->Chemin_Esclave() == chemin)
            return pty;
        autres.push_back(std::move(pty));
    }
    return nullptr;
}

void Tst_Nouveau_Venu::Entrer()
{
    m_fenetre->Initialisation_Affichage_Page();
    m_fenetre->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_fenetre.get()));
}

QMessageBox *Tst_Nouveau_Venu::Boite() const
{
    return m_fenetre->findChild<QMessageBox *>(QStringLiteral("Message_Liaison"));
}

void Tst_Nouveau_Venu::numero_de_pseudo_terminal_repris()
{
    auto robot = std::make_unique<Pty>();
    QVERIFY(robot->Est_Ouvert());
    const QString chemin = robot->Chemin_Esclave();
    Stockage_Temporaire::Associer_Port(1, chemin);
    Entrer();
    QVERIFY2(m_fenetre->Session().Est_Ouverte(), qPrintable(m_fenetre->Message_Liaison()));

    robot.reset(); // the robot's program ends: its number is free
    QTRY_VERIFY(!m_fenetre->Session().Est_Ouverte());
    QVERIFY(m_fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente);
    QCOMPARE(m_fenetre->Message_Liaison(),
             Echec_Port::Perte(1, chemin, Echec(Cause::Peripherique_Perdu)).Message());

    const std::unique_ptr<Pty> nouveau = Reprendre_Numero(chemin);
    if (!nouveau)
        QSKIP("another program took the freed pseudo-terminal number first");
    const termios avant = Reglages_D_Un_Terminal(*nouveau);
    QVERIFY(nouveau->Regler_Attributs_Esclave(avant));
    // Nothing is watched for a bare pseudo-terminal number: were the name watched, the
    // watch would be seen trying until it had opened the newcomer or given up.
    const auto *veille = m_fenetre->Session().Source()->findChild<const Surveillance_Peripherique *>();
    QVERIFY(veille);
    QTRY_VERIFY_WITH_TIMEOUT(!veille->Active() && !veille->Essai_Prevu(), 10000);
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    QCOMPARE(Descripteurs_Vers(chemin), 1); // the fixture's own
    termios apres{};
    QVERIFY(nouveau->Attributs_Esclave(apres));
    QVERIFY(Memes_Reglages(avant, apres));
    // What the newcomer's user types stays in its terminal, read by no one here.
    QVERIFY(nouveau->Livrer("ls\n"));
    QCOMPARE(nouveau->Octets_En_Attente_Esclave(), 3);
    QCOMPARE(m_fenetre->Zone().toPlainText(), QString());
}

void Tst_Nouveau_Venu::lien_laisse_derriere_data()
{
    QTest::addColumn<bool>("cliquer");

    QTest::newRow("the link made again for a new robot") << false;
    QTest::newRow("the user takes the newcomer with the offer") << true;
}

// A robot killed before it could remove its link leaves it pointing at its number.
void Tst_Nouveau_Venu::lien_laisse_derriere()
{
    QFETCH(bool, cliquer);

    auto robot = std::make_unique<Pty>();
    QVERIFY(robot->Est_Ouvert());
    const QString numero = robot->Chemin_Esclave();
    const QString lien = m_liens.filePath(QStringLiteral("robot"));
    QFile::remove(lien);
    QVERIFY(QFile::link(numero, lien));
    Stockage_Temporaire::Associer_Port(1, lien);
    Entrer();
    QVERIFY2(m_fenetre->Session().Est_Ouverte(), qPrintable(m_fenetre->Message_Liaison()));
    robot.reset();
    QTRY_VERIFY(!m_fenetre->Session().Est_Ouverte());
    QVERIFY(m_fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente);

    std::unique_ptr<Pty> nouveau = Reprendre_Numero(numero);
    if (!nouveau)
        QSKIP("another program took the freed pseudo-terminal number first");
    const termios avant = Reglages_D_Un_Terminal(*nouveau);
    QVERIFY(nouveau->Regler_Attributs_Esclave(avant));
    // The link leads somewhere again: the receiver says what is there and opens nothing.
    QTRY_COMPARE(m_fenetre->Session().Echec_Liaison().cause, Cause::Autre_Peripherique);
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec(Cause::Autre_Peripherique, {lien, numero}));
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    QCOMPARE(Descripteurs_Vers(numero), 1);
    termios apres{};
    QVERIFY(nouveau->Attributs_Esclave(apres));
    QVERIFY(Memes_Reglages(avant, apres));
    QMessageBox *boite = Boite();
    QVERIFY(boite);
    QTRY_VERIFY(boite->isVisible());
    QCOMPARE(boite->text(), Echec_Port::Ouverture(1, m_fenetre->Session().Echec_Liaison()).Message());
    QAbstractButton *offre = nullptr;
    const QList<QAbstractButton *> boutons = boite->buttons();
    for (QAbstractButton *b : boutons) {
        if (b->text() == QStringLiteral("Utiliser %1 pour Com 1").arg(lien))
            offre = b;
    }
    QVERIFY(offre);

    if (cliquer) {
        QTest::mouseClick(offre, Qt::LeftButton);
        QTRY_VERIFY(m_fenetre->Session().Est_Ouverte());
        QCOMPARE(m_fenetre->Session().Peripherique(), lien);
        QVERIFY(nouveau->Ecrire(QByteArray::fromHex("FF000233")));
        QTRY_COMPARE(Barre(*m_fenetre, 2)->value(), 0x33);
        return;
    }

    // A new robot: its own pseudo-terminal, and the link made again for it.
    auto second = std::make_unique<Pty>();
    QVERIFY(second->Est_Ouvert());
    Changer_Dossier([&] { QVERIFY(QFile::remove(lien)); }, m_liens.path());
    Changer_Dossier([&] { QVERIFY(QFile::link(second->Chemin_Esclave(), lien)); }, m_liens.path());
    QTRY_VERIFY(m_fenetre->Session().Est_Ouverte());
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), Echec());
    QCOMPARE(Descripteurs_Vers(numero), 1);
    QVERIFY(second->Ecrire(QByteArray::fromHex("FF000577")));
    QTRY_COMPARE(Barre(*m_fenetre, 5)->value(), 0x77);
}

// A pseudo-terminal that a program has as its controlling terminal, as a shell has.
void Tst_Nouveau_Venu::terminal_d_une_session()
{
    Pty terminal;
    QVERIFY(terminal.Est_Ouvert());
    const QByteArray chemin = QFile::encodeName(terminal.Chemin_Esclave());
    QProcess session;
    session.setChildProcessModifier([chemin] {
        ::setsid();
        const int fd = ::open(chemin.constData(), O_RDWR);
        if (fd >= 0)
            ::ioctl(fd, TIOCSCTTY, 0);
    });
    session.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(session.waitForStarted());
    const auto fin = qScopeGuard([&session] {
        session.kill();
        session.waitForFinished();
    });
    const termios avant = Reglages_D_Un_Terminal(terminal);
    QVERIFY(terminal.Regler_Attributs_Esclave(avant));

    Stockage_Temporaire::Associer_Port(1, terminal.Chemin_Esclave());
    Entrer();
    QVERIFY(!m_fenetre->Session().Est_Ouverte());
    const Echec refus(Cause::Terminal_De_Session, {terminal.Chemin_Esclave(), QStringLiteral("sleep"),
                                                   QString::number(session.processId())});
    QCOMPARE(m_fenetre->Session().Echec_Liaison(), refus);
    QCOMPARE(m_fenetre->Message_Liaison(), Echec_Port::Ouverture(1, refus).Message());
    termios apres{};
    QVERIFY(terminal.Attributs_Esclave(apres));
    QVERIFY(Memes_Reglages(avant, apres));
}

QTEST_MAIN(Tst_Nouveau_Venu)
#include "tst_nouveau_venu.moc"

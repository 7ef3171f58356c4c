#include "Demarrage.h"

#include "Alertes_Barres.h"
#include "Configuration.h"
#include "Stockage.h"
#include "Variable.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#include <utility>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Demarrage {

namespace {
// The one instance Main creates; the signal notifier reaches the windows through it.
// Destroyed by Liberer, while the application still exists: windows cannot outlive it.
Fenetres_Principales *g_fenetres = nullptr;
#ifdef Q_OS_UNIX
// A signal handler may only write to a descriptor; the event loop reads the other end.
int g_signal_recu[2] = {-1, -1};

void Noter_Signal(int)
{
    const char octet = 1;
    [[maybe_unused]] const auto ecrits = ::write(g_signal_recu[0], &octet, 1);
}
#endif

// What start-up tells first about the settings file: why it could not be read, if so,
// then each alert it holds that is not set.
Echec Avis_Reglages(const Echec &lecture)
{
    QList<Echec> avis;
    if (lecture)
        avis.append(lecture);
    avis += Alertes_Barres::Refus_Stockes();
    if (avis.size() <= 1)
        return avis.value(0);
    QStringList phrases;
    for (const Echec &a : avis)
        phrases.append(a.Message());
    return {Cause::Stockage_Avis, {phrases.join(QStringLiteral("\n\n"))}};
}

} // namespace

Fenetres_Principales::Fenetres_Principales()
    : m_configuration(new Configuration)
    , m_recepteur(new frm_Analyse_Bas_Niveau)
{
    connect(m_configuration, &Configuration::Reception_Demandee, this,
            &Fenetres_Principales::Entrer_Reception);
    connect(m_recepteur, &frm_Analyse_Bas_Niveau::Configuration_Demandee, this,
            &Fenetres_Principales::Afficher_Configuration);
    connect(m_recepteur, &frm_Analyse_Bas_Niveau::Quitter_Demande, this,
            &Fenetres_Principales::Quitter_Application);
    connect(m_configuration, &Configuration::Fermee, this, [this] { Fenetre_Fermee(m_recepteur); });
    connect(m_recepteur, &frm_Analyse_Bas_Niveau::Fermee, this, [this] { Fenetre_Fermee(m_configuration); });
}

Fenetres_Principales::~Fenetres_Principales()
{
    delete m_configuration;
    delete m_recepteur;
}

Configuration *Fenetres_Principales::Fenetre_Configuration() const
{
    return m_configuration;
}

frm_Analyse_Bas_Niveau *Fenetres_Principales::Fenetre_Recepteur() const
{
    return m_recepteur;
}

void Fenetres_Principales::Presenter_Configuration()
{
    m_configuration->Remplir_Listes();
    m_configuration->show();
    m_configuration->Affiche_Parametres();
}

void Fenetres_Principales::Entrer_Reception()
{
    if (!m_recepteur)
        return;
    m_recepteur->Initialisation_Affichage_Page();
    m_recepteur->show();
}

void Fenetres_Principales::Afficher_Configuration()
{
    if (!m_configuration)
        return;
    m_configuration->show();
    m_configuration->raise();
    m_configuration->activateWindow();
}

void Fenetres_Principales::Quitter_Application()
{
    if (m_recepteur)
        m_recepteur->Arreter_Reception();
    Fermer_Par_Programme(m_configuration);

    // Hidden rather than closed: nothing may run on, not even a close handler.
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    for (QWidget *fenetre : fenetres)
        fenetre->hide();
    QCoreApplication::exit(0);
}

void Fenetres_Principales::Fermer_Par_Programme(QWidget *fenetre)
{
    if (!fenetre)
        return;
    const bool avant = std::exchange(m_fermeture_par_programme, true);
    fenetre->close();
    m_fermeture_par_programme = avant;
}

void Fenetres_Principales::Fenetre_Fermee(QWidget *autre)
{
    if (!m_fermeture_par_programme)
        Fermer_Par_Programme(autre);
}

void Quitter_Sur_Signal()
{
#ifdef Q_OS_UNIX
    if (g_signal_recu[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_recu) != 0)
        return;
    auto *notification =
        new QSocketNotifier(g_signal_recu[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notification, &QSocketNotifier::activated, notification, [] {
        char octet;
        [[maybe_unused]] const auto lus = ::read(g_signal_recu[1], &octet, 1);
        if (g_fenetres)
            g_fenetres->Quitter_Application();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction action
    {};
    action.sa_handler = Noter_Signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    // A journal's or a save's reader that goes away must stop that write (EPIPE, told
    // as such), not end the program and its reception.
    ::signal(SIGPIPE, SIG_IGN);
#endif
}

bool Installer_Traductions()
{
    static QTranslator *traduction = nullptr;
    if (traduction)
        return true;
    auto *chargee = new QTranslator(QCoreApplication::instance());
    if (!chargee->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete chargee;
        return false;
    }
    QCoreApplication::installTranslator(chargee);
    traduction = chargee;
    return true;
}

Fenetres_Principales &Main(qint32 vitesse)
{
    Liberer();
    // The eight settings, from the store or the first-run defaults; what went wrong
    // reading them, and the alerts the store holds that are not set, are told by the
    // receiver, first, when reception begins.
    const Echec lecture = Avis_Reglages(Stockage::Charger_Parametres());
    if (vitesse > 0)
        Variable::Vitesse_Autre = vitesse;
    // Both windows exist from here on, the receiver still hidden, tied together.
    g_fenetres = new Fenetres_Principales;
    g_fenetres->Fenetre_Recepteur()->Prevenir_Au_Demarrage(lecture);
    // The configuration window with its lists filled and the settings shown...
    g_fenetres->Presenter_Configuration();
    // ...then straight on into reception, as if the user had left it at once: the
    // configuration window hides, the receiver shows.
    g_fenetres->Fenetre_Configuration()->Analyse_Bas_Niveau_Click();
    return *g_fenetres;
}

Configuration *Fenetre_Configuration()
{
    return g_fenetres ? g_fenetres->Fenetre_Configuration() : nullptr;
}

frm_Analyse_Bas_Niveau *Fenetre_Recepteur()
{
    return g_fenetres ? g_fenetres->Fenetre_Recepteur() : nullptr;
}

void Liberer()
{
    delete std::exchange(g_fenetres, nullptr);
}

} // namespace Demarrage

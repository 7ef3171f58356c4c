/*
 * Creates the settings and receiver windows, links each to the other and starts reception. Two
 * shared pointers hold the windows and become null when one is destroyed. Main frees earlier
 * windows, then loads the settings before anything shows them. Unix signals cross a socket pair,
 * so the actual quitting happens in the event loop.
 */
#include "Demarrage.h"

#include "Configuration.h"
#include "Stockage.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSocketNotifier>
#include <QTranslator>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace Demarrage {

namespace {
QPointer<Configuration> g_configuration;
QPointer<frm_Analyse_Bas_Niveau> g_recepteur;
#ifdef Q_OS_UNIX
// A signal handler may only write to a descriptor; the event loop reads the other end.
int g_signal_recu[2] = {-1, -1};

void Noter_Signal(int)
{
    const char octet = 1;
    [[maybe_unused]] const auto ecrits = ::write(g_signal_recu[0], &octet, 1);
}
#endif

} // namespace

void Quitter_Sur_Signal()
{
#ifdef Q_OS_UNIX
    // A descriptor already open means an earlier call did the work. If the pair cannot be created,
    // the signals keep their current handling.
    if (g_signal_recu[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signal_recu) != 0)
        return;
    auto *notification = new QSocketNotifier(g_signal_recu[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notification, &QSocketNotifier::activated, notification, [] {
        char octet;
        [[maybe_unused]] const auto lus = ::read(g_signal_recu[1], &octet, 1);
        if (g_recepteur)
            g_recepteur->Quitter_Application();
        else
            QCoreApplication::exit(0);
    });
    struct sigaction action{};
    action.sa_handler = Noter_Signal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
#endif
}

bool Installer_Traductions()
{
    // Set only on success, so a failed load can be tried again.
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

void Main()
{
    Liberer();
    Stockage::Charger_Parametres();

    g_configuration = new Configuration;
    g_recepteur = new frm_Analyse_Bas_Niveau;
    g_configuration->Lier_Recepteur(g_recepteur);
    g_recepteur->Lier_Configuration(g_configuration);

    g_configuration->Remplir_Listes();
    g_configuration->show();
    g_configuration->Affiche_Parametres();
    // Hides the window just shown if the stored settings are accepted; otherwise it stays open
    // with the explanation.
    g_configuration->Analyse_Bas_Niveau_Click();
}

Configuration *Fenetre_Configuration()
{
    return g_configuration;
}

frm_Analyse_Bas_Niveau *Fenetre_Recepteur()
{
    return g_recepteur;
}

void Liberer()
{
    // Deleting a null pointer does nothing, so Main can call this on its first run.
    delete g_configuration;
    delete g_recepteur;
}

} // namespace Demarrage

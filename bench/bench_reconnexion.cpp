// What reconnection costs and how fast it is, on the real receiver window. A pty is
// the device and a symbolic link stands for its /dev/serial/by-id name; a thread
// plays the robot, one byte every millisecond.
//  - Idle CPU over --repos seconds with the port lost and the watch on, beside the
//    same window with its port open and nothing arriving (the idle cost it had).
//  - From the link's reappearance to the first byte shown, over --cycles unplug and
//    replug cycles, beside the time from entering reception to the first byte shown
//    with the device there (both include the receive cycle's 100 ms settle).
// Usage: bench_reconnexion [--repos s] [--cycles n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Boucle_Reception.h"
#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The robot: one byte every millisecond from its own thread, until destroyed.
class Robot
{
public:
    explicit Robot(Pty &pty)
        : m_fil([this, &pty] {
            while (!m_arret) {
                pty.Ecrire(QByteArrayView("\x55", 1));
                std::this_thread::sleep_for(1ms);
            }
        })
    {
    }
    ~Robot()
    {
        m_arret = true;
        m_fil.join();
    }

private:
    std::atomic<bool> m_arret{false};
    std::thread m_fil;
};

// Idle CPU, % of one core, over `secondes`.
double Cpu_Au_Repos(int secondes)
{
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes();
    Tourner(std::chrono::seconds(secondes));
    return 100 * (Cpu_Secondes() - cpu) / std::chrono::duration<double>(Horloge::now() - debut).count();
}

struct Options
{
    int repos = 30;
    int cycles = 20;
};

bool Lire_Options(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        if (i + 1 < argc && std::strcmp(argv[i], "--repos") == 0)
            o.repos = std::atoi(argv[++i]);
        else if (i + 1 < argc && std::strcmp(argv[i], "--cycles") == 0)
            o.cycles = std::atoi(argv[++i]);
        else
            return false;
    }
    return o.repos > 0 && o.cycles > 0;
}

} // namespace

int main(int argc, char **argv)
{
    Options options;
    if (!Lire_Options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--repos s] [--cycles n]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    Stockage_Temporaire stockage; // before any QSettings: the user's own store is never touched
    QApplication application(argc, argv);
    QTemporaryDir par_id;
    if (!stockage.Est_Pret() || !par_id.isValid()) {
        std::fprintf(stderr, "no private settings folder\n");
        return 1;
    }
    const QString lien = par_id.filePath(QStringLiteral("usb-Orvanne_Banc-if00-port0"));
    Stockage_Temporaire::Associer_Port(1, lien);
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;

    auto fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    fenetre->show();
    auto pty = std::make_unique<Pty>();
    if (!pty->Est_Ouvert() || !QFile::link(pty->Chemin_Esclave(), lien)) {
        std::fprintf(stderr, "no pty or no link\n");
        return 1;
    }
    Horloge::time_point premier_octet{};
    QObject::connect(&fenetre->Session(), &Session_Reception::Lu, fenetre.get(), [&] {
        if (premier_octet == Horloge::time_point{})
            premier_octet = Horloge::now();
    });
    const auto attendre_premier_octet = [&](Horloge::time_point depart) -> double {
        if (!Tourner(5s, [&] { return premier_octet != Horloge::time_point{}; }))
            return -1;
        return Ms(premier_octet - depart);
    };

    // Idle, port open: the cost the window had before any watch.
    fenetre->Initialisation_Affichage_Page();
    if (!fenetre->Session().Est_Ouverte()) {
        std::fprintf(stderr, "port not opened: %s\n", qPrintable(fenetre->Message_Liaison()));
        return 1;
    }
    Tourner(300ms);
    const double cpu_ouvert = Cpu_Au_Repos(options.repos);

    // Idle, port lost (the device gone, its link too) and the watch on.
    QFile::remove(lien);
    pty->Fermer_Maitre();
    Tourner(5s, [&] { return !fenetre->Session().Est_Ouverte(); });
    Tourner(300ms);
    if (fenetre->Session().Etat_Liaison() != Session_Reception::Etat::En_Attente) {
        std::fprintf(stderr, "no watch after the loss: %s\n", qPrintable(fenetre->Message_Liaison()));
        return 1;
    }
    const double cpu_surveillance = Cpu_Au_Repos(options.repos);
    const bool essai_pendant_repos =
        fenetre->Session().Source()->findChild<Surveillance_Peripherique *>()->Essai_Prevu();

    std::vector<double> entrees, reprises;
    int echecs = 0;
    for (int n = 0; n < options.cycles; ++n) {
        // Reference: the device is there and reception is entered.
        pty = std::make_unique<Pty>();
        QFile::link(pty->Chemin_Esclave(), lien);
        {
            Robot robot(*pty);
            Tourner(20ms);
            premier_octet = {};
            const auto depart = Horloge::now();
            fenetre->Initialisation_Affichage_Page();
            const double ms = attendre_premier_octet(depart);
            ms < 0 ? ++echecs : (entrees.push_back(ms), 0);
        }
        // Unplugged, then plugged back as another device under the same link.
        QFile::remove(lien);
        pty->Fermer_Maitre();
        Tourner(5s, [&] {
            return !fenetre->Session().Est_Ouverte()
                   && fenetre->Session().Etat_Liaison() == Session_Reception::Etat::En_Attente;
        });
        Tourner(20ms);
        pty = std::make_unique<Pty>();
        {
            Robot robot(*pty);
            Tourner(20ms);
            premier_octet = {};
            const auto depart = Horloge::now();
            QFile::link(pty->Chemin_Esclave(), lien);
            const double ms = attendre_premier_octet(depart);
            ms < 0 ? ++echecs : (reprises.push_back(ms), 0);
        }
        QFile::remove(lien);
    }
    fenetre.reset();

    std::printf("Reconnection, receiver window, %d s idle each, %d unplug/replug cycles%s\n", options.repos,
                options.cycles, echecs ? " (SOME CYCLES FAILED)" : "");
    std::printf("%-58s %s\n", "idle CPU, port open (the cost before any watch)",
                qPrintable(QString::asprintf("%.4f %% of a core", cpu_ouvert)));
    std::printf("%-58s %s\n", "idle CPU, port lost, watch on (goal <= 0.01 %)",
                qPrintable(QString::asprintf("%.4f %% of a core%s", cpu_surveillance,
                                             essai_pendant_repos ? " (A TRY WAS PENDING)" : "")));
    std::printf("%-58s %s\n", "entering reception to first byte shown, med / max",
                qPrintable(QString::asprintf("%.1f / %.1f ms", Centile(entrees, 0.5), Centile(entrees, 1))));
    std::printf(
        "%-58s %s\n", "device back to first byte shown, med / max (goal <= 400)",
        qPrintable(QString::asprintf("%.1f / %.1f ms", Centile(reprises, 0.5), Centile(reprises, 1))));
    std::printf("%-58s %s\n", "reconnection's own share (med back - med entering)",
                qPrintable(QString::asprintf("%+.1f ms", Centile(reprises, 0.5) - Centile(entrees, 0.5))));
    return echecs ? 1 : 0;
}

// The whole receiver window under the fastest line speed, end to end. A robot on a pty
// sends random frames FF 00 i v at 25,600 bytes a second (256000 bit/s) from a process
// of its own, paced every 10 ms, to the real window at 256000 bit/s settings, so the CPU
// read is the receiver's alone. The same stream then runs in slices, without and with
// the session journal, to show what the journal costs. Then the robot sends
// lone frames 300 ms apart to time a frame's road to its bar, leaves the open port idle,
// and starts the whole program five times as child processes (--demarrage) to time the
// way to the receiver on screen. Prints a table beside the goals and a reference
// serial terminal's figures on the same workload.
// Usage: bench_flux_reception [--duree s] [--repos s] [--trames n] [--lancements n]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Boucle_Reception.h"
#include "Demarrage.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Mesures.h"
#include "Pty.h"
#include "Robot_Separe.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>
#include <QFile>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include <sys/resource.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto Periode_Sonde = 5ms;
constexpr auto Ecart_Trames = 300ms;
constexpr auto Traine = 400ms; // lets the last cycle (100 ms settle) finish

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double Statut_Mo(const char *cle)
{
    QFile statut(QStringLiteral("/proc/self/status"));
    if (!statut.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &ligne : statut.readAll().split('\n'))
        if (ligne.startsWith(cle))
            return ligne.mid(qsizetype(std::strlen(cle)) + 1).trimmed().split(' ').first().toDouble()
                   / 1024.0;
    return -1;
}

// Times the repaint of the receiver: widgets paint the whole window in one UpdateRequest
// delivered to it, posted at low priority after an append or a bar move.
class Application_Mesuree : public QApplication
{
public:
    using QApplication::QApplication;
    const QObject *fenetre = nullptr;
    std::vector<double> repeintes;
    double repeinte_depuis = 0; // ms of repaint since the last chunk was counted

    bool notify(QObject *objet, QEvent *evenement) override
    {
        if (objet != fenetre || evenement->type() != QEvent::UpdateRequest)
            return QApplication::notify(objet, evenement);
        const auto debut = Horloge::now();
        const bool traite = QApplication::notify(objet, evenement);
        repeintes.push_back(Ms(Horloge::now() - debut));
        repeinte_depuis += repeintes.back();
        return traite;
    }
};

// `ecrite` is set by the robot's thread, `barre` by the GUI thread.
struct Trame_Isolee
{
    int index, valeur;
    Horloge::time_point ecrite{}, barre{};
};

void Envoyer_Trames_Isolees(Pty &robot, std::vector<Trame_Isolee> &trames)
{
    const auto debut = Horloge::now();
    for (int k = 0; k < int(trames.size()); ++k) {
        std::this_thread::sleep_until(debut + k * Ecart_Trames);
        const char trame[] = {'\xFF', '\x00', char(trames[k].index), char(trames[k].valeur)};
        robot.Ecrire(QByteArrayView(trame, 4));
        trames[k].ecrite = Horloge::now();
    }
}

qint64 Ns(Horloge::time_point t)
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

// The child: the program's own start-up; prints when the receiver's first paint has
// gone through (the next loop turn after its paint event), then ends.
class Guet_Affichage : public QObject
{
public:
    bool eventFilter(QObject *objet, QEvent *evenement) override
    {
        if (!m_vu && evenement->type() == QEvent::Paint && objet == Demarrage::Fenetre_Recepteur()) {
            m_vu = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    std::printf("%lld\n", Ns(Horloge::now()));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool m_vu = false;
};

int Demarrage_Enfant(int argc, char **argv, Horloge::time_point entree)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvanne"));
    QApplication::setOrganizationName(QStringLiteral("Orvanne"));
    Guet_Affichage guet;
    application.installEventFilter(&guet);
    Demarrage::Installer_Traductions();
    const auto avant_main = Horloge::now();
    Demarrage::Main();
    std::printf("%lld %lld ", Ns(entree), Ns(avant_main));
    const int code = QApplication::exec();
    Demarrage::Liberer();
    return code;
}

struct Options
{
    int duree = 60, repos = 20, trames = 40, lancements = 5;
    bool demarrage = false;
};

bool Lire_Options(int argc, char **argv, Options &o)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray nom(argv[i]);
        if (nom == "--demarrage") {
            o.demarrage = true;
            continue;
        }
        int *cible = nom == "--duree"        ? &o.duree
                     : nom == "--repos"      ? &o.repos
                     : nom == "--trames"     ? &o.trames
                     : nom == "--lancements" ? &o.lancements
                                             : nullptr;
        bool ok = false;
        if (cible && i + 1 < argc)
            *cible = QByteArray(argv[++i]).toInt(&ok);
        if (!ok || *cible < 1)
            return false;
    }
    return true;
}

const char *Verdict(bool tenu)
{
    return tenu ? "met" : "MISSED";
}

void Ligne(const char *mesure, const QString &valeur, const char *but = "", const char *base = "",
           const char *verdict = "")
{
    std::printf("%-40s %-32s %-15s %-22s %s\n", mesure, qPrintable(valeur), but, base, verdict);
}

struct Point
{
    int seconde;
    double rss;
    qint64 caracteres;
    int lignes;
};

struct Flux
{
    double cpu_pc = 0, robot_pc = 0, stall = 0, rss_pic = 0, rss_fin = 0;
    int stalls_16 = 0;
    qint64 caracteres = 0;
    Bilan_Robot robot;
    std::vector<double> cycles, morceaux, repeintes;
    std::vector<Point> points;
};

// The stream: CPU, event-loop stalls, each chunk's handling, RSS every 10 s.
Flux Mesurer_Flux(Application_Mesuree &application, frm_Analyse_Bas_Niveau &fenetre, Robot_Separe &robot,
                  int duree)
{
    Flux f;
    QObject mesure;

    // Event-loop stalls: the longest gap between the probe's ticks beyond its period.
    auto derniere_sonde = Horloge::now();
    QTimer sonde;
    sonde.setTimerType(Qt::PreciseTimer);
    sonde.setInterval(Periode_Sonde);
    QObject::connect(&sonde, &QTimer::timeout, &mesure, [&] {
        const auto maintenant = Horloge::now();
        const double retard = Ms(maintenant - derniere_sonde - Periode_Sonde);
        f.stall = std::max(f.stall, retard);
        f.stalls_16 += retard > 16;
        derniere_sonde = maintenant;
    });

    // One chunk's handling on the GUI thread: from the end of the settle wait (Timer3)
    // through the read, the dump, the append to the area and the frame scan, up to the
    // loop's next turn; then the repaint it caused (posted at low priority, so after
    // that turn), timed apart and added to it.
    auto fin_attente = Horloge::now();
    auto *timer3 = fenetre.Session().Boucle().findChild<QTimer *>(QStringLiteral("Timer3"));
    QObject::connect(timer3, &QTimer::timeout, &mesure, [&] { fin_attente = Horloge::now(); });
    QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &mesure, [&](const Lecture &lecture) {
        const QString &hexa = lecture.hexa;
        if (hexa.isEmpty())
            return;
        f.caracteres += hexa.size();
        QMetaObject::invokeMethod(
            &mesure,
            [&] {
                const double repeinte = std::exchange(application.repeinte_depuis, 0);
                if (!f.cycles.empty())
                    f.morceaux.push_back(f.cycles.back() + repeinte);
                f.cycles.push_back(Ms(Horloge::now() - fin_attente));
            },
            Qt::QueuedConnection);
    });

    QTimer releve;
    releve.setInterval(10s);
    QObject::connect(&releve, &QTimer::timeout, &mesure, [&] {
        f.points.push_back({int(f.points.size() + 1) * 10, Statut_Mo("VmRSS:"), f.caracteres,
                            fenetre.Zone().Nombre_Lignes()});
    });

    application.repeintes.clear();
    derniere_sonde = Horloge::now();
    sonde.start();
    releve.start();
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    robot.Lancer_Flux(duree);
    Tourner(std::chrono::seconds(duree) + Traine);
    f.robot = robot.Attendre_Flux();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    f.cpu_pc = 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu) / mur;
    f.robot_pc = 100 * f.robot.cpu / mur;
    f.rss_pic = Statut_Mo("VmHWM:");
    f.rss_fin = Statut_Mo("VmRSS:");
    f.repeintes = application.repeintes;
    return f;
}

struct Cout_Journal
{
    double sans_pc = 0, avec_pc = 0; // the receiver's CPU, % of a core, slices without and with
    qint64 blocs = 0, barres = 0, octets_fichier = 0;
    double secondes_avec = 0;
    double seul_pc = 0; // the journal's own writes, timed apart at the same pace
    bool echec = false;
};

// Slices of the stream taken in turn without and with the journal, once the area is
// full, so both see the same steady state; then the journal's writes alone, timed on
// this thread at the pace and block size the stream gave.
Cout_Journal Mesurer_Journal(frm_Analyse_Bas_Niveau &fenetre, Robot_Separe &robot, int duree)
{
    Cout_Journal c;
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("journal.txt"));
    QObject mesure;
    qint64 octets_lus = 0;
    QObject::connect(&fenetre.Session(), &Session_Reception::Lu, &mesure, [&](const Lecture &lecture) {
        if (fenetre.Session().Journal().Est_Ouvert()) {
            ++c.blocs;
            octets_lus += lecture.octets.size();
            c.barres += lecture.barres.size();
        }
    });
    const int tranche = std::max(5, duree / 4);
    double cpu[2] = {0, 0}, mur[2] = {0, 0};
    for (int k = 0; k < 4; ++k) {
        const bool avec = k % 2 == 1;
        if (avec && fenetre.Demarrer_Journal(chemin))
            c.echec = true;
        const auto debut = Horloge::now();
        const double avant = Cpu_Secondes(RUSAGE_SELF);
        robot.Lancer_Flux(tranche);
        Tourner(std::chrono::seconds(tranche) + Traine);
        c.echec |= robot.Attendre_Flux().echec;
        cpu[avec] += Cpu_Secondes(RUSAGE_SELF) - avant;
        mur[avec] += std::chrono::duration<double>(Horloge::now() - debut).count();
        if (avec) {
            c.echec |= !fenetre.Session().Journal().Est_Ouvert();
            fenetre.Arreter_Journal();
            c.octets_fichier += QFileInfo(chemin).size();
        }
    }
    c.sans_pc = 100 * cpu[0] / mur[0];
    c.avec_pc = 100 * cpu[1] / mur[1];
    c.secondes_avec = mur[1];

    // The same writes with nothing else around them.
    if (c.blocs > 0) {
        Journal_Reception seul;
        c.echec |=
            bool(seul.Ouvrir(dossier.filePath(QStringLiteral("seul.txt")), QStringLiteral("banc d'essai")));
        std::mt19937 hasard(7);
        QByteArray bloc(qsizetype(octets_lus / c.blocs), '\0');
        for (char &octet : bloc)
            octet = char(hasard());
        const qint64 nombre = std::max<qint64>(2000, c.blocs);
        const double avant = Cpu_Secondes(RUSAGE_THREAD);
        for (qint64 i = 0; i < nombre; ++i) {
            c.echec |= bool(seul.Noter_Bloc(bloc));
            if (i * c.barres / c.blocs != (i + 1) * c.barres / c.blocs)
                c.echec |= bool(seul.Noter_Barre(int(i % 7), int(i % 256)));
        }
        const double par_bloc = (Cpu_Secondes(RUSAGE_THREAD) - avant) / double(nombre);
        c.seul_pc = 100 * par_bloc * double(c.blocs) / c.secondes_avec;
    }
    return c;
}

// Lone frames, each moving one bar to a new value: write to valueChanged, in ms.
std::vector<double> Mesurer_Delais(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, int nombre)
{
    QObject mesure;
    std::vector<Trame_Isolee> trames;
    std::vector<QScrollBar *> barres;
    std::vector<int> valeurs;
    for (int i = 0; i < 7; ++i) {
        barres.push_back(fenetre.findChild<QScrollBar *>(QStringLiteral("HScroll1_%1").arg(i)));
        valeurs.push_back(barres[i]->value());
    }
    for (int k = 0; k < nombre; ++k) {
        const int i = k % 7;
        valeurs[i] = (valeurs[i] + 1 + 37 * (k / 7 + 1)) % 256;
        trames.push_back({i, valeurs[i]});
    }
    size_t arrivees = 0;
    for (int i = 0; i < 7; ++i)
        QObject::connect(barres[i], &QScrollBar::valueChanged, &mesure, [&, i](int valeur) {
            if (arrivees < trames.size() && trames[arrivees].index == i && trames[arrivees].valeur == valeur)
                trames[arrivees++].barre = Horloge::now();
        });
    std::thread fil(Envoyer_Trames_Isolees, std::ref(robot), std::ref(trames));
    Tourner(nombre * Ecart_Trames + Traine);
    fil.join();
    std::vector<double> delais;
    for (size_t k = 0; k < arrivees; ++k)
        delais.push_back(Ms(trames[k].barre - trames[k].ecrite));
    return delais;
}

// Cold starts of the whole program, each in a fresh process: ms to the receiver painted
// from the launch, from the child's main() and from Demarrage::Main().
std::array<std::vector<double>, 3> Mesurer_Demarrages(int nombre)
{
    std::array<std::vector<double>, 3> d;
    for (int n = 0; n < nombre; ++n) {
        QProcess enfant;
        enfant.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const auto lancement = Horloge::now();
        enfant.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--demarrage")});
        const bool fini = enfant.waitForFinished(10000) && enfant.exitCode() == 0;
        const QList<QByteArray> t = enfant.readAllStandardOutput().simplified().split(' ');
        if (!fini || t.size() != 3) {
            std::fprintf(stderr, "start-up run %d failed\n", n + 1);
            continue;
        }
        const double vu = t[2].toDouble();
        d[0].push_back((vu - double(Ns(lancement))) / 1e6);
        d[1].push_back((vu - t[0].toDouble()) / 1e6);
        d[2].push_back((vu - t[1].toDouble()) / 1e6);
    }
    return d;
}

} // namespace

int main(int argc, char **argv)
{
    const auto entree = Horloge::now();
    Options options;
    if (!Lire_Options(argc, argv, options)) {
        std::fprintf(stderr, "usage: %s [--duree s] [--repos s] [--trames n] [--lancements n]\n", argv[0]);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (options.demarrage) // the store and the pty are the parent's
        return Demarrage_Enfant(argc, argv, entree);

    Stockage_Temporaire stockage; // before any QSettings: the user's own store is never touched
    Pty robot;
    Robot_Separe flux(robot, Debit_Flux); // before Qt starts any thread
    Application_Mesuree application(argc, argv);
    if (!stockage.Est_Pret() || !robot.Est_Ouvert() || !flux.Pret()) {
        std::fprintf(stderr, "no private settings folder, no pty or no robot process\n");
        return 1;
    }
    if (!Regler_Recepteur_Sur(robot))
        return 1;
    Stockage::Enregistrer_Parametres(); // for the children's start-up

    auto *fenetre = new frm_Analyse_Bas_Niveau;
    fenetre->Initialisation_Affichage_Page();
    fenetre->show();
    if (!fenetre->Session().Est_Ouverte()) {
        std::fprintf(stderr, "port not opened: %s\n", qPrintable(fenetre->Message_Liaison()));
        return 1;
    }
    application.fenetre = fenetre;
    Tourner(300ms);

    const Flux f = Mesurer_Flux(application, *fenetre, flux, options.duree);
    const Cout_Journal journal = Mesurer_Journal(*fenetre, flux, options.duree);
    const std::vector<double> delais = Mesurer_Delais(*fenetre, robot, options.trames);
    // The port open and nothing arriving.
    const auto debut_repos = Horloge::now();
    const double cpu_repos = Cpu_Secondes(RUSAGE_SELF);
    Tourner(std::chrono::seconds(options.repos));
    const double repos_pc = 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu_repos)
                            / std::chrono::duration<double>(Horloge::now() - debut_repos).count();
    application.fenetre = nullptr;
    delete fenetre; // closes the port for the children
    const auto demarrages = Mesurer_Demarrages(options.lancements);

    std::printf("Receiver window at %d bit/s, robot at %lld bytes/s for %d s (%lld bytes sent%s)\n",
                Bauds_Flux, Debit_Flux, options.duree, f.robot.octets,
                f.robot.echec ? ", WRITE FAILED" : "");
    std::printf("%zu chunks appended, %lld dump characters, %zu repaints; stall probe every %lld ms\n",
                f.cycles.size(), f.caracteres, f.repeintes.size(), qlonglong(Periode_Sonde.count()));
    std::printf("RSS every 10 s (the area keeps %lld to %lld characters):\n",
                qlonglong(Zone_Reception::Capacite_Minimale), qlonglong(Zone_Reception::Capacite_Maximale));
    for (const Point &p : f.points)
        std::printf("  %3d s  RSS %6.1f MB  received %9lld characters  area %6d lines\n", p.seconde, p.rss,
                    p.caracteres, p.lignes);
    // Flat once the area is full: from the first sample after it first dropped old text.
    const auto plein = std::find_if(f.points.begin(), f.points.end(), [](const Point &p) {
        return p.caracteres > Zone_Reception::Capacite_Maximale;
    });
    const bool pente_connue = plein != f.points.end() && plein + 1 != f.points.end();
    const double pente =
        pente_connue ? (f.points.back().rss - plein->rss) / double(f.points.back().seconde - plein->seconde)
                     : 0;
    const double morceau_med = Centile(f.morceaux, 0.5), morceau_max = Centile(f.morceaux, 1);
    const double demarrage = Centile(demarrages[0], 0.5);

    std::printf("\n");
    Ligne("measure", QStringLiteral("measured"), "goal", "reference terminal");
    Ligne("CPU while streaming, % of a core",
          QString::asprintf("%.2f %% (robot apart: %.2f %%)", f.cpu_pc, f.robot_pc), "<= 5 %", "9.5-10.5 %",
          Verdict(f.cpu_pc <= 5));
    Ligne("  slices without / with the journal",
          QString::asprintf("%.2f / %.2f %%", journal.sans_pc, journal.avec_pc));
    Ligne("journal's cost, % of a core",
          QString::asprintf("%+.2f %% (writes alone %.3f %%)", journal.avec_pc - journal.sans_pc,
                            journal.seul_pc),
          "<= 0.5 %", "",
          journal.echec ? "JOURNAL FAILED"
                        : Verdict(journal.avec_pc - journal.sans_pc <= 0.5 && journal.seul_pc <= 0.5));
    Ligne("  journal written",
          QString::asprintf("%lld blocks, %lld bars, %.1f kB/s", journal.blocs, journal.barres,
                            double(journal.octets_fichier) / 1000 / journal.secondes_avec));
    Ligne("longest event-loop stall", QString::asprintf("%.2f ms (%d over 16 ms)", f.stall, f.stalls_16),
          "<= 16 ms", "", Verdict(f.stall <= 16));
    Ligne("chunk handling with repaint, med / max",
          QString::asprintf("%.2f / %.2f ms", morceau_med, morceau_max), "< 5 / < 16 ms", "",
          Verdict(morceau_med < 5 && morceau_max < 16));
    Ligne("  read+dump+append+scan, med / max",
          QString::asprintf("%.2f / %.2f ms", Centile(f.cycles, 0.5), Centile(f.cycles, 1)));
    Ligne("  repaint alone, med / max",
          QString::asprintf("%.2f / %.2f ms", Centile(f.repeintes, 0.5), Centile(f.repeintes, 1)));
    Ligne("peak RSS (VmHWM)", QString::asprintf("%.1f MB (%.1f MB at the end)", f.rss_pic, f.rss_fin),
          "< 40 MB", "", Verdict(f.rss_pic < 40));
    Ligne("RSS growth once the area is full",
          pente_connue ? QString::asprintf("%+.3f MB/s from %d s", pente, plein->seconde)
                       : QStringLiteral("n/a (run too short)"),
          "flat", "+1.4 MB/s, unbounded", pente_connue ? Verdict(pente < 0.05) : "");
    Ligne("frame's last byte to bar, med / p95",
          QString::asprintf("%.1f / %.1f ms (%zu of %d)", Centile(delais, 0.5), Centile(delais, 0.95),
                            delais.size(), options.trames),
          "~101 ms");
    Ligne("idle CPU, port open", QString::asprintf("%.3f %% over %d s", repos_pc, options.repos), "< 0.1 %",
          "0.1 %", Verdict(repos_pc < 0.1));
    Ligne("launch to receiver painted",
          QString::asprintf("%.0f ms (median of %zu)", demarrage, demarrages[0].size()), "<= 150 ms",
          "190-235 ms", demarrages[0].empty() ? "" : Verdict(demarrage <= 150));
    Ligne("  from main() / from Demarrage::Main()",
          QString::asprintf("%.0f / %.0f ms", Centile(demarrages[1], 0.5), Centile(demarrages[2], 0.5)));
    return f.robot.echec || journal.echec || int(delais.size()) != options.trames ? 1 : 0;
}

// What searching the dump costs. Two figures:
//   1. a search over a full area (about two million characters of dump, frames among
//      random bytes): the matching alone, and through the search bar (the count, the
//      highlights of what is in view repainted), for a few patterns; each beside a plain
//      pass over the same text in the same run (counting its blanks), the floor any search
//      of it stands on;
//   2. the receiver window fed by a robot on a pty at 256000 bit/s (25,600 bytes a
//      second of frames), its area full to its bound so that the oldest text is dropped as
//      new text comes: the search bar closed against open with a pattern (and no match
//      gone to, so that the area follows the stream and the matches follow it too).
// Runs alternate closed/open so that drift in the machine's load falls on both; the table
// gives the medians over the repetitions of the receiver's CPU in % of one core (the
// robot thread's own taken out), and the median of the differences within each pair.
// Usage: bench_recherche [--duree s] [--repetitions n] [--sans-flux]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Banc_Recepteur.h"
#include "Barre_Recherche.h"
#include "Mesures.h"
#include "Pty.h"
#include "Recherche_Vidage.h"
#include "Stockage_Temporaire.h"
#include "Twips.h"
#include "Zone_Reception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>
#include <vector>

#include <sys/resource.h>

namespace {

using Horloge = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The dump of `caracteres` or so of what a robot sends: one frame in eight bytes
// is FF 00 i v, the rest random.
QString Vidage(qsizetype caracteres)
{
    QStringList jetons;
    for (int octet = 0; octet < 256; ++octet)
        jetons << QString::number(octet, 16).toUpper() + u' ';
    QRandomGenerator hasard(2024);
    QString texte;
    texte.reserve(caracteres + 16);
    while (texte.size() < caracteres) {
        if (hasard.bounded(8) == 0)
            texte += QStringLiteral("FF 0 ") + jetons[hasard.bounded(8)] + jetons[hasard.bounded(256)];
        else
            texte += jetons[hasard.bounded(256)];
    }
    return texte;
}

double Mediane(std::vector<double> v)
{
    return Centile(std::move(v), 0.5);
}

template <typename F>
double Chronometrer_Ms(F &&f)
{
    QElapsedTimer chrono;
    chrono.start();
    f();
    return double(chrono.nsecsElapsed()) / 1e6;
}

// What one block of the stream (100 ms at 25,600 bytes a second, about 7,700 characters)
// costs the full area: appended, repainted and the events it posted handled. The search
// bar closed against open, alternating every few blocks so that the machine's drift falls
// on both, and the first block after a change left out (it pays for the change).
void Mesurer_Ajouts(Zone_Reception &zone)
{
    constexpr int Blocs = 400, Par_Tour = 10;
    const QString flux = Vidage(qsizetype(Blocs) * 7700);
    std::vector<double> fermee, ouverte;
    for (int b = 0; b < Blocs; ++b) {
        const bool avec = (b / Par_Tour) % 2 != 0;
        if (b % Par_Tour == 0) {
            if (avec)
                zone.Ouvrir_Recherche(QStringLiteral("FF 00 03 ??"), Recherche_Vidage::Saisie::Hexa);
            else
                zone.Fermer_Recherche();
            QCoreApplication::processEvents();
        }
        const QString bloc = flux.mid(qsizetype(b) * 7700, 7700);
        const double ms = Chronometrer_Ms([&] {
            zone.appendText(bloc);
            zone.viewport()->repaint();
            QCoreApplication::processEvents();
        });
        if (b % Par_Tour != 0)
            (avec ? ouverte : fermee).push_back(ms);
    }
    zone.Fermer_Recherche();
    const double f = Mediane(fermee), o = Mediane(ouverte);
    std::printf("one block of 7700 characters appended to the full area, repainted, its events handled\n"
                "(median of %zu each): search bar closed %.3f ms, open on FF 00 03 ?? %.3f ms, %.2f times;\n"
                "%+.3f ms a block, which at one block every 100 ms is %+.3f %% of a core\n",
                fermee.size(), f, o, o / f, o - f, (o - f) / 100 * 100);
}

void Mesurer_Recherche_Complete()
{
    Zone_Reception zone;
    zone.resize(Twips::Taille(4215, 2295));
    zone.show();
    Tourner(5s, [&zone] { return zone.windowHandle() && zone.windowHandle()->isExposed(); });
    zone.appendText(Vidage(Zone_Reception::Capacite_Maximale - 100));
    const QString &texte = zone.Texte_Affiche();

    std::printf("Search over a full area: %lld characters held (offscreen, %d x %d px)\n",
                qlonglong(texte.size()), zone.width(), zone.height());
    std::printf("%-26s %9s %12s %12s %10s %14s\n", "pattern", "matches", "match ms", "bar ms", "floor ms",
                "bar / floor");
    const struct
    {
        const char *nom;
        const char *saisie;
        Recherche_Vidage::Saisie sorte;
    } motifs[] = {
        {"a bar's frames FF 00 03 ??", "FF 00 03 ??", Recherche_Vidage::Saisie::Hexa},
        {"any byte ??", "??", Recherche_Vidage::Saisie::Hexa},
        {"text \"OK\"", "OK", Recherche_Vidage::Saisie::Texte},
        {"rare FF FF FF FF", "FF FF FF FF", Recherche_Vidage::Saisie::Hexa},
        {"long ?? x 64", "?? ", Recherche_Vidage::Saisie::Hexa},
    };
    constexpr int Tours = 7;
    qsizetype blancs = 0;
    for (const auto &m : motifs) {
        QString saisie = QString::fromUtf8(m.saisie);
        if (saisie == u"?? ")
            saisie = saisie.repeated(64);
        const Recherche_Vidage::Motif motif = *Recherche_Vidage::Lire_Motif(saisie, m.sorte);
        std::vector<double> seul, barre, plancher;
        qsizetype trouvees = 0;
        for (int t = 0; t < Tours; ++t) {
            plancher.push_back(Chronometrer_Ms([&] { blancs = texte.count(u' '); }));
            Recherche_Vidage recherche;
            seul.push_back(Chronometrer_Ms([&] { recherche.Definir(motif, texte); }));
            trouvees = recherche.Nombre();
            zone.Fermer_Recherche();
            barre.push_back(Chronometrer_Ms([&] {
                zone.Ouvrir_Recherche(saisie, m.sorte);
                zone.viewport()->repaint();
            }));
        }
        const double b = Mediane(barre), p = Mediane(plancher);
        std::printf("%-26s %9lld %12.2f %12.2f %10.2f %14.1f\n", m.nom, qlonglong(trouvees), Mediane(seul),
                    b, p, b / p);
    }
    std::printf("(medians of %d; the floor counted %lld blanks; goal: an answer within 50 ms)\n", Tours,
                qlonglong(blancs));
    Mesurer_Ajouts(zone);
}

// The robot's thread; returns its own CPU time in seconds.
double Jouer(Pty &robot, Horloge::duration duree)
{
    const double cpu = Cpu_Secondes(RUSAGE_THREAD);
    std::mt19937 hasard(2024);
    qint64 envoyes = 0;
    Envoyer_Flux(robot, Debit_Flux, duree, hasard, envoyes);
    return Cpu_Secondes(RUSAGE_THREAD) - cpu;
}

// The receiver's CPU in % of one core over one run of the stream.
double Mesurer_Flux(frm_Analyse_Bas_Niveau &fenetre, Pty &robot, const QString &plein,
                    Horloge::duration duree)
{
    Zone_Reception &zone = fenetre.Zone();
    zone.appendText(plein); // full: from here on each block drops as much from the front
    Tourner(200ms);
    std::atomic<double> cpu_robot{0};
    const auto debut = Horloge::now();
    const double cpu = Cpu_Secondes(RUSAGE_SELF);
    std::thread fil([&] { cpu_robot = Jouer(robot, duree); });
    Tourner(duree + 250ms); // the last block's settle and read
    fil.join();
    const double mur = std::chrono::duration<double>(Horloge::now() - debut).count();
    return 100 * (Cpu_Secondes(RUSAGE_SELF) - cpu - cpu_robot) / mur;
}

int Mesurer_Flux_Recepteur(int duree_s, int repetitions)
{
    Banc_Recepteur banc;
    if (!banc.Entrer())
        return 1;
    Pty &robot = banc.robot;
    frm_Analyse_Bas_Niveau &fenetre = banc.fenetre;
    const QString plein = Vidage(Zone_Reception::Capacite_Maximale - 1000);
    Zone_Reception &zone = fenetre.Zone();

    const struct
    {
        const char *nom;
        const char *saisie;
    } ouvertes[] = {
        {"open, FF 00 03 ??", "FF 00 03 ??"},
        {"open, ?? (every byte)", "??"},
    };
    std::vector<double> fermee, ouverte[std::size(ouvertes)];
    const auto duree = std::chrono::seconds(duree_s);
    for (int r = 0; r < repetitions; ++r) {
        zone.Fermer_Recherche();
        fermee.push_back(Mesurer_Flux(fenetre, robot, plein, duree));
        std::fprintf(stderr, "  search bar closed: %.3f %% of a core\n", fermee.back());
        for (size_t o = 0; o < std::size(ouvertes); ++o) {
            zone.Ouvrir_Recherche(QString::fromUtf8(ouvertes[o].saisie), Recherche_Vidage::Saisie::Hexa);
            ouverte[o].push_back(Mesurer_Flux(fenetre, robot, plein, duree));
            std::fprintf(stderr, "  search bar %s: %.3f %% of a core, %s\n", ouvertes[o].nom,
                         ouverte[o].back(), qPrintable(zone.Recherche()->Compte()));
            zone.Fermer_Recherche();
        }
    }

    std::printf(
        "Receiver CPU at %lld bytes a second, area full, %% of one core, median of %d runs of %d s\n",
        qlonglong(Debit_Flux), repetitions, duree_s);
    std::printf("%-24s %8s %12s %8s\n", "search bar", "CPU %", "extra/pair", "goal");
    std::printf("%-24s %8.3f\n", "closed", Mediane(fermee));
    for (size_t o = 0; o < std::size(ouvertes); ++o) {
        std::vector<double> ecarts;
        for (size_t i = 0; i < fermee.size(); ++i)
            ecarts.push_back(ouverte[o][i] - fermee[i]);
        const double ecart = Mediane(ecarts);
        std::printf("%-24s %8.3f %+12.3f %8.2f%s\n", ouvertes[o].nom, Mediane(ouverte[o]), ecart, 0.2,
                    ecart <= 0.2 ? "" : "  (over)");
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    Mesurer_Recherche_Complete();
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QLatin1String("--sans-flux")))
        return 0;
    Options_Banc options;
    options.Lire();
    return Mesurer_Flux_Recepteur(options.duree_s, options.repetitions);
}

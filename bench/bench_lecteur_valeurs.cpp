// What reading the numbers in text lines costs, the reader alone. A robot printing
// "dist:42,batt:7.4\r\n" at 25,600 bytes a second (256000 bit/s, 8N1) fills about ten
// reads a second of 2,560 bytes, lines cut across them; the reader is timed over those
// blocks, in ns per line and in % of one core at that rate, against the continuous frame
// scan of the same blocks, which every read pays anyway. Other streams at the same rate
// show where the cost goes: values that change at each line, eight series a line, ten
// frames sent with println for each line (frames every 10 ms, a line every 100 ms), and
// random bytes.
// Each figure is the median of 7 runs.
// Usage: bench_lecteur_valeurs [seconds of stream per run, 200 by default]

#include "Decodeur.h"
#include "Lecteur_Valeurs.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr qint64 Debit = 25'600;       // bytes a second
constexpr qsizetype Bloc = Debit / 10; // what one read takes, about 100 ms of stream

struct Flux
{
    const char *nom;
    QByteArray octets; // one second of it
    qsizetype lignes = 0;
};

Flux Lignes_Fixes()
{
    Flux flux{"dist:42,batt:7.4", {}, 0};
    while (flux.octets.size() < Debit) {
        flux.octets += "dist:42,batt:7.4\r\n";
        ++flux.lignes;
    }
    return flux;
}

Flux Lignes_Changeantes()
{
    Flux flux{"dist:N,batt:X.YV changing", {}, 0};
    for (int i = 0; flux.octets.size() < Debit; ++i, ++flux.lignes)
        flux.octets += "dist:" + QByteArray::number(40 + i % 23)
                       + ",batt:" + QByteArray::number(7.4 - (i % 50) * 0.01, 'f', 2) + "V\r\n";
    return flux;
}

Flux Huit_Series()
{
    Flux flux{"8 series a line", {}, 0};
    for (int i = 0; flux.octets.size() < Debit; ++i, ++flux.lignes) {
        for (int s = 0; s < 8; ++s)
            flux.octets += "s" + QByteArray::number(s) + ":" + QByteArray::number(i % 100 + s) + " ";
        flux.octets += "\r\n";
    }
    return flux;
}

// What a robot sending a frame with println every 10 ms and a line every 100 ms sends,
// at the same byte rate: ten frames, each with its CR LF, then a line.
Flux Trames_Et_Lignes()
{
    Flux flux{"10 frames+CRLF, then a line", {}, 0};
    for (int i = 0; flux.octets.size() < Debit; ++i) {
        flux.octets += QByteArray("\xff\x00", 2) + char(i % 7) + char(i) + "\r\n";
        if (i % 10 == 9) {
            flux.octets += "dist:42,batt:7.4V\r\n";
            ++flux.lignes;
        }
    }
    return flux;
}

Flux Aleatoire()
{
    Flux flux{"random bytes", QByteArray(Debit, Qt::Uninitialized), 0};
    QRandomGenerator hasard(42);
    for (char &octet : flux.octets)
        octet = char(hasard.bounded(256));
    flux.lignes = flux.octets.count('\n');
    return flux;
}

double Mediane(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The stream's blocks, and where the continuous scan finds frames in each.
struct Blocs
{
    QList<QByteArray> octets;
    QList<std::vector<qsizetype>> trames;
};

Blocs Couper(const QByteArray &flux)
{
    Blocs blocs;
    Decodeur::Etat_Flux etat;
    for (qsizetype debut = 0; debut < flux.size(); debut += Bloc) {
        blocs.octets << flux.mid(debut, Bloc);
        std::vector<qsizetype> trames;
        Decodeur::Decoder_Flux(
            etat, blocs.octets.constLast(), [](int, int) {},
            [&trames](const Decodeur::Trame_Vue &vue) { trames.push_back(vue.position); });
        blocs.trames << trames;
    }
    return blocs;
}

// ns per second of stream: the reader, then the scan.
std::pair<double, double> Mesurer(const Blocs &blocs, int secondes, qint64 &controle)
{
    QElapsedTimer chrono;
    Lecteur_Valeurs lecteur;
    chrono.start();
    for (int s = 0; s < secondes; ++s)
        for (qsizetype b = 0; b < blocs.octets.size(); ++b) {
            const qint64 instant = qint64(s) * 1000 + b * 100;
            const Lecteur_Valeurs::Lecture &lu = lecteur.Ajouter(blocs.octets.at(b), blocs.trames.at(b),
                                                                 [instant](qsizetype) { return instant; });
            controle += lu.valeurs.size();
        }
    const double lecture = double(chrono.nsecsElapsed()) / secondes;

    Decodeur::Etat_Flux etat;
    chrono.restart();
    for (int s = 0; s < secondes; ++s)
        for (const QByteArray &bloc : blocs.octets)
            Decodeur::Decoder_Flux(
                etat, bloc, [&controle](int, int v) { controle += v; },
                [&controle](const Decodeur::Trame_Vue &vue) { controle += vue.position; });
    return {lecture, double(chrono.nsecsElapsed()) / secondes};
}

} // namespace

int main(int argc, char **argv)
{
    const int secondes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    std::printf("reader alone on %lld-byte reads at %lld B/s, %d s of stream per run, median of 7 runs\n",
                qlonglong(Bloc), qlonglong(Debit), secondes);
    std::printf("%-46s %8s %10s %12s %12s %8s\n", "stream", "lines/s", "ns/line", "reader %core",
                "scan %core", "x scan");
    qint64 controle = 0;
    for (const Flux &flux :
         {Lignes_Fixes(), Lignes_Changeantes(), Huit_Series(), Trames_Et_Lignes(), Aleatoire()}) {
        const Blocs blocs = Couper(flux.octets);
        std::vector<double> lectures, balayages;
        for (int r = 0; r < 7; ++r) {
            const auto [lecture, balayage] = Mesurer(blocs, secondes, controle);
            lectures.push_back(lecture);
            balayages.push_back(balayage);
        }
        // Per second of stream: ns / 1e9 s is the share of one core.
        const double lecture = Mediane(lectures), balayage = Mediane(balayages);
        std::printf("%-46s %8lld %10.1f %11.4f%% %11.4f%% %8.2f\n", flux.nom, qlonglong(flux.lignes),
                    flux.lignes ? lecture / double(flux.lignes) : NAN, lecture / 1e7, balayage / 1e7,
                    lecture / balayage);
    }
    std::printf("(checksum %lld)\n", qlonglong(controle));
    return 0;
}

// Time per byte of the hexadecimal dump and the frame scans (by blocks and continuous)
// on large chunks, random and all 0xFF (the worst case of the scan by blocks: a
// restart every four bytes; for the continuous scan, a frame start at every byte).
// All should be linear: the 1 MiB figures about 16 times the 64 KiB ones, the same
// per byte. Frames back to back (every frame acts in the continuous scan) are the
// continuous scan's own busiest case. contenu: 0 random, 1 all 0xFF, 2 frames back to back.

#include "Decodeur.h"

#include <benchmark/benchmark.h>

#include <QRandomGenerator>

namespace {

enum Contenu : int { Aleatoire = 0, Tout_FF = 1, Trames = 2 };

QByteArray Fabriquer_Chunk(qsizetype taille, int contenu)
{
    if (contenu == Tout_FF)
        return QByteArray(taille, '\xFF');
    if (contenu == Trames) {
        QByteArray chunk;
        chunk.reserve(taille);
        for (int i = 0; chunk.size() + 4 <= taille; ++i) {
            const char trame[] = {'\xFF', '\x00', char(i % 7), char(i)};
            chunk.append(trame, sizeof trame);
        }
        return chunk.leftJustified(taille, '\x41');
    }
    QByteArray chunk(taille, Qt::Uninitialized);
    QRandomGenerator alea(12345);
    for (char &octet : chunk)
        octet = char(alea.bounded(256));
    return chunk;
}

void Compter_Octets(benchmark::State &state, qsizetype taille)
{
    state.SetBytesProcessed(state.iterations() * taille);
    // Seconds per byte; the console shows it with its prefix, e.g. 1.2ns.
    state.counters["par_octet"] = benchmark::Counter(
        double(taille), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void Bench_Decoder_Trames(benchmark::State &state)
{
    const qsizetype taille = state.range(0);
    const QByteArray chunk = Fabriquer_Chunk(taille, int(state.range(1)));
    int appels = 0;
    for (auto _ : state) {
        // A shared copy, as the receive cycle hands over a freshly read buffer;
        // the scan copies at most the tail it leaves behind.
        QByteArray Tampon = chunk;
        Decodeur::Decoder_Trames(Tampon, [&appels](int, int) { ++appels; });
        benchmark::DoNotOptimize(Tampon.constData());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(appels);
    Compter_Octets(state, taille);
}

// The same scan with an observer told about every frame it reads, as the receiver
// runs it to mark frames in the dump.
void Bench_Decoder_Trames_Observe(benchmark::State &state)
{
    const qsizetype taille = state.range(0);
    const QByteArray chunk = Fabriquer_Chunk(taille, int(state.range(1)));
    int appels = 0;
    qsizetype vues = 0;
    for (auto _ : state) {
        QByteArray Tampon = chunk;
        Decodeur::Decoder_Trames(
            Tampon, [&appels](int, int) { ++appels; },
            [&vues](const Decodeur::Trame_Vue &vue) { vues += vue.position; });
        benchmark::DoNotOptimize(Tampon.constData());
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(appels);
    benchmark::DoNotOptimize(vues);
    Compter_Octets(state, taille);
}

// The continuous scan on the same chunks, each one a block of a stream whose state it
// carries on, without and with an observer.
void Bench_Decoder_Flux(benchmark::State &state)
{
    const qsizetype taille = state.range(0);
    const QByteArray chunk = Fabriquer_Chunk(taille, int(state.range(1)));
    Decodeur::Etat_Flux etat;
    int appels = 0;
    for (auto _ : state) {
        Decodeur::Decoder_Flux(etat, chunk, [&appels](int, int) { ++appels; });
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(appels);
    Compter_Octets(state, taille);
}

void Bench_Decoder_Flux_Observe(benchmark::State &state)
{
    const qsizetype taille = state.range(0);
    const QByteArray chunk = Fabriquer_Chunk(taille, int(state.range(1)));
    Decodeur::Etat_Flux etat;
    int appels = 0;
    qsizetype vues = 0;
    for (auto _ : state) {
        Decodeur::Decoder_Flux(
            etat, chunk, [&appels](int, int) { ++appels; },
            [&vues](const Decodeur::Trame_Vue &vue) { vues += vue.position; });
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(appels);
    benchmark::DoNotOptimize(vues);
    Compter_Octets(state, taille);
}

void Bench_Format_Hexa(benchmark::State &state)
{
    const qsizetype taille = state.range(0);
    const QByteArray chunk = Fabriquer_Chunk(taille, int(state.range(1)));
    for (auto _ : state) {
        QString texte = Decodeur::Format_Hexa(chunk);
        benchmark::DoNotOptimize(texte.constData());
        benchmark::ClobberMemory();
    }
    Compter_Octets(state, taille);
}

void Tailles_Et_Contenus(benchmark::internal::Benchmark *bench)
{
    bench->ArgNames({"octets", "contenu"});
    for (const int contenu : {Aleatoire, Tout_FF, Trames})
        for (const int64_t taille : {int64_t(64) << 10, int64_t(1) << 20})
            bench->Args({taille, contenu});
}

} // namespace

BENCHMARK(Bench_Decoder_Trames)->Apply(Tailles_Et_Contenus);
BENCHMARK(Bench_Decoder_Trames_Observe)->Apply(Tailles_Et_Contenus);
BENCHMARK(Bench_Decoder_Flux)->Apply(Tailles_Et_Contenus);
BENCHMARK(Bench_Decoder_Flux_Observe)->Apply(Tailles_Et_Contenus);
BENCHMARK(Bench_Format_Hexa)->Apply(Tailles_Et_Contenus);

BENCHMARK_MAIN();

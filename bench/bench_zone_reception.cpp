// The reception area at the fastest line speed: 256000 bit/s is about 25,600 bytes a
// second, so one append of about 7,700 characters of dump every 100 ms. Appends three
// million characters into the area, shown at its size in the receiver window and repainted
// after every append, and prints what an append costs, early and late, and the peak memory.
// An optional argument gives another number of characters, to watch a longer run.
// Then what the frame marks of a full area take: two areas filled with the same stream of
// frames FF 00 i v (2,560-byte blocks, as at 25,600 bytes a second), one told of the frames
// the scan read and one not; the difference in heap over the marks kept is their cost each.
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Decodeur.h"
#include "Twips.h"
#include "Zone_Reception.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <numeric>

namespace {

constexpr qsizetype Taille_Morceau = 7700;

// Whole tokens, as the receive cycle appends them: "FF 0 3 40 ". Made one chunk at a time,
// so that the peak memory is the area's, not that of the input.
class Robot
{
public:
    Robot()
    {
        for (int octet = 0; octet < 256; ++octet)
            m_jetons << QString::number(octet, 16).toUpper() + u' ';
    }
    QString Morceau()
    {
        QString morceau;
        while (morceau.size() < Taille_Morceau)
            morceau += m_jetons[m_hasard.bounded(256)];
        return morceau;
    }

private:
    QStringList m_jetons;
    QRandomGenerator m_hasard{2024};
};

QByteArray Ligne_Statut(const QByteArray &cle)
{
    QFile statut("/proc/self/status");
    if (!statut.open(QIODevice::ReadOnly))
        return "?";
    for (const QByteArray &ligne : statut.readAll().split('\n'))
        if (ligne.startsWith(cle))
            return ligne.mid(cle.size()).trimmed();
    return "?";
}

double Moyenne_Ms(const QList<qint64> &durees, qsizetype debut, qsizetype nombre)
{
    const auto de = durees.begin() + debut;
    return std::accumulate(de, de + nombre, 0.0) / double(nombre) / 1e6;
}

size_t Tas_Utilise()
{
    const struct mallinfo2 tas = mallinfo2();
    return tas.uordblks + tas.hblkhd;
}

// The heap a full area holds after the same stream of frames, with or without its marks;
// `marques` gets how many it keeps.
size_t Tas_Zone_Pleine(bool marquer, qsizetype &marques)
{
    QRandomGenerator hasard(23);
    const size_t avant = Tas_Utilise();
    auto zone = std::make_unique<Zone_Reception>();
    zone->resize(Twips::Taille(4215, 2295));
    for (qsizetype recus = 0; recus < 2 * Zone_Reception::Capacite_Maximale;) {
        QByteArray bloc;
        while (bloc.size() < 2560) {
            const char trame[] = {'\xFF', '\x00', char(hasard.bounded(7)), char(hasard.bounded(256))};
            bloc.append(trame, 4);
        }
        const QString hexa = Decodeur::Format_Hexa(bloc);
        recus += hexa.size();
        zone->appendText(hexa);
        QList<Decodeur::Trame_Vue> vues;
        Decodeur::Decoder_Trames(bloc, {}, [&vues](const Decodeur::Trame_Vue &vue) { vues.append(vue); });
        if (marquer)
            zone->Marquer_Trames(vues);
    }
    marques = zone->Marques().size();
    const size_t apres = Tas_Utilise();
    zone.reset();
    return apres - avant;
}

void Mesurer_Marques()
{
    qsizetype sans = 0, avec = 0;
    const size_t tas_sans = Tas_Zone_Pleine(false, sans);
    const size_t tas_avec = Tas_Zone_Pleine(true, avec);
    const double marques = double(std::max<qsizetype>(1, avec));
    std::printf(
        "full area of frames: heap %.1f MB without marks, %.1f MB with %lld marks: %.1f bytes a mark\n",
        double(tas_sans) / 1e6, double(tas_avec) / 1e6, qlonglong(avec),
        (double(tas_avec) - double(tas_sans)) / marques);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    qsizetype demande = 3'000'000;
    if (argc > 1) {
        bool ok = false;
        demande = QByteArray(argv[1]).toLongLong(&ok);
        if (!ok || demande < 10 * Taille_Morceau) {
            std::fprintf(stderr, "usage: %s [characters, at least %lld]\n", argv[0],
                         qlonglong(10 * Taille_Morceau));
            return 2;
        }
    }
    Robot robot;
    Zone_Reception zone;
    zone.resize(Twips::Taille(4215, 2295));
    zone.show();
    QElapsedTimer attente;
    attente.start();
    while (!(zone.windowHandle() && zone.windowHandle()->isExposed()) && attente.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    QList<qint64> durees;
    QList<qint64> rognages; // the appends that dropped the oldest text
    qsizetype caracteres = 0;
    QElapsedTimer total;
    total.start();
    while (caracteres < demande) {
        const QString morceau = robot.Morceau();
        caracteres += morceau.size();
        const qsizetype attendu = zone.toPlainText().size() + morceau.size();
        QElapsedTimer chrono;
        chrono.start();
        zone.appendText(morceau);
        zone.viewport()->repaint();
        durees << chrono.nsecsElapsed();
        if (zone.toPlainText().size() < attendu)
            rognages << durees.last();
        QCoreApplication::processEvents();
    }
    const double total_ms = double(total.nsecsElapsed()) / 1e6;

    const QSize taille = zone.size();
    const qsizetype garde = zone.toPlainText().size();
    const int lignes = zone.Nombre_Lignes();

    // The rare full re-wrap: a change of width with everything held.
    QElapsedTimer chrono;
    chrono.start();
    zone.resize(zone.width() - 20, zone.height());
    zone.viewport()->repaint();
    const double largeur_ms = double(chrono.nsecsElapsed()) / 1e6;

    QList<qint64> triees = durees;
    std::sort(triees.begin(), triees.end());
    const auto plus_long = std::max_element(durees.begin(), durees.end());
    const qsizetype n = durees.size();

    std::printf("Zone_Reception, %d x %d px, %lld appends, %lld characters in all\n", taille.width(),
                taille.height(), qlonglong(n), qlonglong(caracteres));
    std::printf("per append with repaint: median %.3f ms, max %.3f ms (append %lld), mean %.3f ms\n",
                double(triees[n / 2]) / 1e6, double(*plus_long) / 1e6,
                qlonglong(plus_long - durees.begin() + 1), Moyenne_Ms(durees, 0, n));
    std::printf("first 10 appends: mean %.3f ms; last 10 appends: mean %.3f ms\n", Moyenne_Ms(durees, 0, 10),
                Moyenne_Ms(durees, n - 10, 10));
    // Milliseconds of work per 100 ms are a percentage.
    std::printf("load at one append every 100 ms: %.2f %% of a core\n", Moyenne_Ms(durees, 0, n));
    const qint64 rognage_max = rognages.isEmpty() ? 0 : *std::max_element(rognages.begin(), rognages.end());
    std::printf("appends that dropped the front: %lld, the longest %.3f ms\n", qlonglong(rognages.size()),
                double(rognage_max) / 1e6);
    std::printf("held at the end: %lld characters, %d lines; whole run %.0f ms with making the dump\n",
                qlonglong(garde), lignes, total_ms);
    std::printf("a change of width with all that held: %.3f ms\n", largeur_ms);
    std::printf("peak RSS (VmHWM): %s; RSS at the end (VmRSS): %s\n", Ligne_Statut("VmHWM:").constData(),
                Ligne_Statut("VmRSS:").constData());
    Mesurer_Marques();
    return 0;
}

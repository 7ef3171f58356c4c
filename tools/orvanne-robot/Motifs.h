#pragma once
// What the simulated robot sends, burst after burst: the frames of the chosen
// pattern, grouped into bursts, with the requested anomalies slipped in. Pure
// logic with no clock and no line: the caller decides when each burst leaves.

#include "Decodeur.h"
#include "Options_Robot.h"
#include "Rejeu.h"

#include <QByteArray>
#include <QRandomGenerator>

#include <functional>
#include <optional>

namespace Robot {

// The bars a frame can move, as the receiver counts them.
inline constexpr int Barres_Adressables = Decodeur::Barres_Adressables;
inline constexpr char Octet_Parasite = 0x55;

// The robot's frame: FF 00 index value.
QByteArray Trame(int index, int valeur);

// The sweep's frame number `numero` (from 0): the bars take turns, 0 to 6, and
// each rises from 0 to 255 and falls back in steps of 32, a little ahead of the
// bar before it, so the seven bars move as a wave.
QByteArray Trame_Balayage(qint64 numero);

struct Salve
{
    QByteArray octets;
    int trames = 0; // frames that begin in this burst (the tail of a split frame counts none)
    std::optional<qint64> silence_ms; // the silence after it, when not the pattern's interval
};

// Where a replay's blocks come from, one at a time, in the journal's order; nothing
// once there are no more.
using Source_Blocs = std::function<std::optional<Bloc_Journal>()>;

class Generateur
{
public:
    // options.octets must already hold the bytes of Motif::Octets; Motif::Rejeu takes
    // its blocks from `blocs`.
    explicit Generateur(const Options &options, Source_Blocs blocs = {});

    // The next burst; nothing once the pattern is over (the fixed bytes played
    // once, or the --nombre limit reached, the tail of a split frame included).
    std::optional<Salve> Suivante();

    qint64 Trames_Commencees() const { return m_commencees; }
    quint32 Graine() const { return m_graine; }

private:
    std::optional<QByteArray> Piece_Suivante();

    std::optional<Salve> Bloc_Suivant();

    Options m_options;
    Source_Blocs m_blocs;
    std::optional<Bloc_Journal> m_bloc_suivant; // read ahead: its time gives the silence before it
    QList<Bloc_Journal> m_morceaux;             // what is left to send of the block read ahead
    quint32 m_graine;
    QRandomGenerator m_hasard;
    qint64 m_commencees = 0;
    qsizetype m_position = 0; // in m_options.octets
    qint64 m_anomalies = 0;   // anomalies slipped in so far, to take the kinds in turn
    QByteArray m_queue;       // second part of a split frame: the next burst on its own
};

} // namespace Robot

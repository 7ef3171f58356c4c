#include "Motifs.h"

#include "Lignes_Valeurs.h"

#include <algorithm>
#include <utility>

namespace Robot {

QByteArray Trame(int index, int valeur)
{
    QByteArray trame(4, '\0');
    trame[0] = char(0xFF);
    trame[2] = char(index);
    trame[3] = char(valeur);
    return trame;
}

QByteArray Trame_Balayage(qint64 numero)
{
    constexpr int Pas = 32;
    constexpr int Avance_Par_Barre = 64;
    constexpr int Periode = 512; // up from 0 to 256, down again; 256 is shown as 255
    const int barre = int(numero % Barres_Adressables);
    const qint64 tour = numero / Barres_Adressables;
    const int phase = int((tour * Pas + qint64(barre) * Avance_Par_Barre) % Periode);
    const int valeur = phase <= Periode / 2 ? phase : Periode - phase;
    return Trame(barre, std::min(valeur, 255));
}

Generateur::Generateur(const Options &options, Source_Blocs blocs)
    : m_options(options)
    , m_blocs(std::move(blocs))
    , m_graine(options.graine.value_or(QRandomGenerator::system()->generate()))
    , m_hasard(m_graine)
{
}

std::optional<QByteArray> Generateur::Piece_Suivante()
{
    switch (m_options.motif) {
    case Motif::Balayage: return Trame_Balayage(m_commencees);
    case Motif::Aleatoire: {
        const int index = int(m_hasard.bounded(Barres_Adressables));
        return Trame(index, int(m_hasard.bounded(256)));
    }
    case Motif::Rejeu: return std::nullopt; // block by block, in Suivante
    case Motif::Valeurs: {
        // A line, then the sweep's next frames, each sent with println as a sketch would.
        const qint64 cycle = qint64(m_options.entre_lignes) + 1;
        const qint64 rang = m_commencees % cycle;
        if (rang == 0)
            return Ligne_Valeurs(m_commencees / cycle);
        return Trame_Balayage(m_commencees / cycle * m_options.entre_lignes + rang - 1) + "\r\n";
    }
    case Motif::Octets:
        if (m_options.octets.isEmpty())
            return std::nullopt;
        if (m_position >= m_options.octets.size()) {
            if (!m_options.en_boucle)
                return std::nullopt;
            m_position = 0;
        }
        // Fixed bytes are cut every four bytes, whatever they hold: the user's
        // bytes go out exactly as given, stray or not.
        const QByteArray piece = m_options.octets.mid(m_position, 4);
        m_position += piece.size();
        return piece;
    }
    return std::nullopt;
}

namespace {

// When the first byte of `bloc` arrived (its read time in older journals).
qint64 Premier_Ms(const Bloc_Journal &bloc)
{
    return bloc.arrivees.isEmpty() ? bloc.ms : bloc.arrivees.constFirst().ms;
}

} // namespace

// A replay sends each block as it arrived (piece by piece when the journal says when
// each piece came), then keeps its recorded gap; each piece counts as one, and the last
// is followed by no silence.
std::optional<Salve> Generateur::Bloc_Suivant()
{
    if (!m_blocs)
        return std::nullopt;
    if (m_commencees == 0)
        m_bloc_suivant = m_blocs();
    if (!m_bloc_suivant)
        return std::nullopt;
    // Each piece of a block goes out when it arrived, as the robot sent it.
    if (m_morceaux.isEmpty())
        m_morceaux = m_bloc_suivant->Morceaux();
    Bloc_Journal bloc = m_morceaux.takeFirst();
    if (m_morceaux.isEmpty())
        m_bloc_suivant = m_blocs();
    const Bloc_Journal *suivant = !m_morceaux.isEmpty() ? &m_morceaux.constFirst()
                                  : m_bloc_suivant      ? &*m_bloc_suivant
                                                        : nullptr;
    ++m_commencees;
    const qint64 silence = suivant ? Silence_Entre(bloc.ms, Premier_Ms(*suivant), m_options.acceleration)
                                   : 0;
    return Salve{std::move(bloc.octets), 1, silence};
}

std::optional<Salve> Generateur::Suivante()
{
    if (!m_queue.isEmpty())
        return Salve{std::exchange(m_queue, {}), 0, {}};
    if (m_options.motif == Motif::Rejeu)
        return Bloc_Suivant();

    Salve salve;
    while (salve.trames < m_options.trames_par_salve) {
        if (m_options.nombre > 0 && m_commencees >= m_options.nombre)
            break;
        std::optional<QByteArray> piece = Piece_Suivante();
        if (!piece)
            break;
        ++m_commencees;
        ++salve.trames;

        if (m_options.anomalies.isEmpty() || m_commencees % m_options.anomalie_une_sur != 0) {
            salve.octets += *piece;
            continue;
        }
        const Anomalie anomalie = m_options.anomalies.at(m_anomalies++ % m_options.anomalies.size());
        switch (anomalie) {
        case Anomalie::Coupee:
            if (piece->size() >= 2) {
                // The burst ends in the middle of the frame; the rest follows
                // after the gap, as its own burst.
                const qsizetype coupure = piece->size() / 2;
                salve.octets += piece->left(coupure);
                m_queue = piece->mid(coupure);
                return salve;
            }
            break;
        case Anomalie::Parasites: salve.octets += Octet_Parasite; break;
        case Anomalie::Valeur_FF:
            if (piece->size() > 3)
                (*piece)[3] = char(0xFF);
            break;
        case Anomalie::Index_7:
            if (piece->size() > 2)
                (*piece)[2] = char(Barres_Adressables);
            break;
        }
        salve.octets += *piece;
    }
    if (salve.trames == 0)
        return std::nullopt;
    return salve;
}

} // namespace Robot

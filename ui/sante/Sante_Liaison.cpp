#include "Sante_Liaison.h"

#include <algorithm>

namespace {

constexpr qint64 Octets_Par_Trame = 4;

} // namespace

Sante_Liaison::Sante_Liaison(Instant maintenant) : m_depuis(maintenant) {}

void Sante_Liaison::Remettre_A_Zero(Instant maintenant,
                                    const std::optional<Compteurs_Noyau::Compteurs> &compteurs)
{
    m_depuis = maintenant;
    m_octets = m_blocs = m_plus_grand_bloc = m_plus_longue_attente = 0;
    m_pertes = {};
    m_passages.clear();
    m_trames = {};
    m_flux = {};
    for (Fraicheur &barre : m_barres)
        barre.recentes.clear();
    m_compteurs_depart = compteurs;
}

void Sante_Liaison::Reprendre_Compteurs(const std::optional<Compteurs_Noyau::Compteurs> &compteurs)
{
    m_compteurs_depart = compteurs;
}

void Sante_Liaison::Bloc(QByteArrayView octets, Instant maintenant, Decodeur::Regle_Decodage regle)
{
    if (octets.isEmpty())
        return;
    m_octets += octets.size();
    ++m_blocs;
    m_plus_grand_bloc = std::max(m_plus_grand_bloc, qint64(octets.size()));
    m_dernier_octet = maintenant;
    m_passages.push_back({maintenant, qint64(octets.size())});
    Oublier_Avant(maintenant - Fenetre_Longue_Ms);

    // The scan by blocks never sees a frame whose bytes two reads share; reading the
    // stream across blocks finds them (a frame begun before this block has a negative
    // position). The continuous scan reports those itself.
    const bool par_blocs = regle == Decodeur::Regle_Decodage::Blocs;
    Decodeur::Decoder_Flux(
        m_flux, octets, [](int, int) {},
        [this, par_blocs](const Decodeur::Trame_Vue &vue) {
            if (par_blocs && vue.position < 0)
                Compter(vue.index, &Trames_Comptees::coupees);
        });
}

void Sante_Liaison::Trames(const QList<Decodeur::Trame_Vue> &vues, Instant maintenant)
{
    if (vues.isEmpty())
        return;
    for (const Decodeur::Trame_Vue &vue : vues) {
        if (vue.index < 0 || vue.index > Decodeur::Derniere_Barre)
            continue;
        Compter(vue.index, Raison(vue.sort));
        if (vue.sort == Decodeur::Sort_Trame::Appliquee)
            Rafraichir(m_barres[size_t(vue.index)], vue.valeur, maintenant);
    }
}

qint64 Sante_Liaison::Trames_Comptees::*Sante_Liaison::Raison(Decodeur::Sort_Trame sort)
{
    switch (sort) {
    case Decodeur::Sort_Trame::Appliquee: return &Trames_Comptees::appliquees;
    case Decodeur::Sort_Trame::Suivie_D_Octets: return &Trames_Comptees::suivies;
    case Decodeur::Sort_Trame::Precedee_D_Octets: return &Trames_Comptees::precedees;
    case Decodeur::Sort_Trame::Barre_Hors_Portee: return &Trames_Comptees::hors_portee;
    }
    return &Trames_Comptees::hors_portee;
}

void Sante_Liaison::Compter(int index, qint64 Trames_Comptees::*raison)
{
    Trames_Comptees &trames = m_trames[size_t(index)];
    ++trames.vues;
    ++(trames.*raison);
}

void Sante_Liaison::Rafraichir(Fraicheur &barre, int valeur, Instant maintenant)
{
    // Frames of one block come at one instant: the gap between blocks is the period.
    if (barre.derniere && maintenant > *barre.derniere) {
        barre.ecarts[size_t(barre.nombre_ecarts % int(barre.ecarts.size()))] = maintenant - *barre.derniere;
        ++barre.nombre_ecarts;
    }
    barre.valeur = valeur;
    barre.derniere = maintenant;
    // Counted by block: the continuous scan may bring thousands of frames a second.
    if (!barre.recentes.empty() && barre.recentes.back().instant == maintenant)
        ++barre.recentes.back().nombre;
    else
        barre.recentes.push_back({maintenant, 1});
    while (!barre.recentes.empty() && barre.recentes.front().instant <= maintenant - Fenetre_Longue_Ms)
        barre.recentes.pop_front();
}

void Sante_Liaison::Oublier_Avant(Instant limite)
{
    while (!m_passages.empty() && m_passages.front().instant <= limite)
        m_passages.pop_front();
}

std::optional<qint64> Sante_Liaison::Depuis_Dernier_Octet(Instant maintenant) const
{
    if (!m_dernier_octet)
        return std::nullopt;
    return std::max<qint64>(0, maintenant - *m_dernier_octet);
}

namespace {

// What a count over the last `fenetre_ms` is divided by: the window, or the time since
// counting began when that is shorter, but never less than one second.
double Duree_S(qint64 fenetre_ms, qint64 depuis_ms)
{
    return double(std::max<qint64>(1000, std::min(fenetre_ms, depuis_ms))) / 1000.0;
}

} // namespace

Sante_Liaison::Debit Sante_Liaison::Debit_Sur(qint64 fenetre_ms, Instant maintenant) const
{
    Debit debit;
    for (auto it = m_passages.rbegin(); it != m_passages.rend() && it->instant > maintenant - fenetre_ms;
         ++it) {
        debit.octets_s += double(it->nombre);
        debit.blocs_s += 1;
    }
    const double duree = Duree_S(fenetre_ms, maintenant - m_depuis);
    debit.octets_s /= duree;
    debit.blocs_s /= duree;
    return debit;
}

Sante_Liaison::Trames_Comptees Sante_Liaison::Toutes_Trames() const
{
    Trames_Comptees total;
    for (const Trames_Comptees &t : m_trames) {
        for (qint64 Trames_Comptees::*champ : Champs_Trames)
            total.*champ += t.*champ;
    }
    return total;
}

qint64 Sante_Liaison::Octets_Hors_Trames() const
{
    return std::max<qint64>(0, m_octets - Octets_Par_Trame * Toutes_Trames().vues - m_flux.longueur);
}

Sante_Liaison::Etat_Barre Sante_Liaison::Barre(int index, Instant maintenant) const
{
    const Fraicheur &barre = m_barres[size_t(index)];
    Etat_Barre etat;
    etat.valeur = barre.valeur;
    if (barre.derniere)
        etat.depuis_ms = std::max<qint64>(0, maintenant - *barre.derniere);
    qint64 recentes = 0;
    for (const Passage &passage : barre.recentes) {
        if (passage.instant > maintenant - Fenetre_Longue_Ms)
            recentes += passage.nombre;
    }
    etat.trames_s = double(recentes) / Duree_S(Fenetre_Longue_Ms, maintenant - m_depuis);
    // The median of the latest gaps: one long silence does not make a bar look slow. A
    // single gap says too little of a bar's rhythm to judge it by.
    const int nombre = std::min(barre.nombre_ecarts, int(barre.ecarts.size()));
    if (nombre >= Ecarts_Pour_Periode) {
        std::array<qint64, 8> ecarts = barre.ecarts;
        std::nth_element(ecarts.begin(), ecarts.begin() + nombre / 2, ecarts.begin() + nombre);
        etat.periode_ms = ecarts[size_t(nombre / 2)];
        etat.figee = etat.depuis_ms && *etat.depuis_ms > Periodes_Avant_Figee * *etat.periode_ms;
    }
    return etat;
}

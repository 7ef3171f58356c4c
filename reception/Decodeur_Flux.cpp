// The continuous scan: every frame of the stream acts, across the blocks it is read in.

#include "Decodeur.h"

#include <algorithm>
#include <cstring>

namespace Decodeur {

namespace {

constexpr unsigned char Marqueur = 0xFF;
constexpr qsizetype Longueur_Trame = 4;

// Whether the `longueur` bytes at `octets` (fewer than four, marker first) can still
// become a frame once the rest comes.
bool Debut_Possible(const unsigned char *octets, qsizetype longueur)
{
    return octets[0] == Marqueur && (longueur < 2 || octets[1] == 0)
           && (longueur < 3 || octets[2] <= Index_Max_Trame);
}

bool Est_Trame(const unsigned char *octets)
{
    return octets[0] == Marqueur && octets[1] == 0 && octets[2] <= Index_Max_Trame;
}

class Lecteur
{
public:
    Lecteur(const Recepteur_Barre &barre, const Observateur_Trames &observateur)
        : m_barre(barre)
        , m_observateur(observateur)
    {
    }

    void Agir(qsizetype position, const unsigned char *trame) const
    {
        const int index = trame[2];
        const int valeur = trame[3];
        const bool atteinte = index <= Derniere_Barre_Adressable;
        if (atteinte && m_barre)
            m_barre(index, valeur);
        if (m_observateur)
            m_observateur(Trame_Vue{position, index, valeur,
                                    atteinte ? Sort_Trame::Appliquee : Sort_Trame::Barre_Hors_Portee,
                                    Regle_Decodage::Continu});
    }

private:
    const Recepteur_Barre &m_barre;
    const Observateur_Trames &m_observateur;
};

void Garder(Etat_Flux &etat, const unsigned char *octets, qsizetype longueur)
{
    std::copy_n(octets, longueur, etat.octets.begin());
    etat.longueur = int(longueur);
}

// The bytes carried from earlier blocks, followed by the block's first three: the
// frames that start among the carried bytes. Returns where the scan goes on in the
// block, or -1 when the block ended before a frame begun there could be told apart.
qsizetype Lire_Jonction(Etat_Flux &etat, QByteArrayView bloc, const Lecteur &lecteur)
{
    const qsizetype avant = etat.longueur;
    std::array<unsigned char, 6> joint{};
    std::copy_n(etat.octets.begin(), avant, joint.begin());
    const qsizetype pris = std::min<qsizetype>(bloc.size(), Longueur_Trame - 1);
    // An empty block may have no data pointer at all: copy_n copies nothing from it.
    const auto *const debut = reinterpret_cast<const unsigned char *>(bloc.data());
    std::copy_n(debut, pris, joint.begin() + avant);
    const qsizetype longueur = avant + pris;

    qsizetype p = 0;
    while (p < avant) {
        if (p + Longueur_Trame <= longueur) {
            if (Est_Trame(joint.data() + p)) {
                lecteur.Agir(p - avant, joint.data() + p);
                p += Longueur_Trame;
                continue;
            }
        } else if (Debut_Possible(joint.data() + p, longueur - p)) {
            // Only when the whole block was too short to finish the frame.
            Garder(etat, joint.data() + p, longueur - p);
            return -1;
        }
        ++p;
    }
    etat.longueur = 0;
    return p - avant;
}

} // namespace

void Decoder_Flux(Etat_Flux &etat, QByteArrayView bloc, const Recepteur_Barre &barre,
                  const Observateur_Trames &observateur)
{
    const Lecteur lecteur(barre, observateur);
    qsizetype i = etat.longueur > 0 ? Lire_Jonction(etat, bloc, lecteur) : 0;
    if (i < 0)
        return;

    const auto *const octets = reinterpret_cast<const unsigned char *>(bloc.data());
    const qsizetype n = bloc.size();
    while (i < n) {
        // Runs of markers and frames back to back are common: look at the byte itself
        // before calling memchr.
        qsizetype m = i;
        if (octets[i] != Marqueur) {
            const void *trouve = std::memchr(octets + i + 1, Marqueur, size_t(n - i - 1));
            if (!trouve)
                break;
            m = static_cast<const unsigned char *>(trouve) - octets;
        }
        if (m + Longueur_Trame <= n) {
            if (Est_Trame(octets + m)) {
                lecteur.Agir(m, octets + m);
                i = m + Longueur_Trame;
                continue;
            }
        } else if (Debut_Possible(octets + m, n - m)) {
            Garder(etat, octets + m, n - m);
            return;
        }
        i = m + 1;
    }
}

} // namespace Decodeur

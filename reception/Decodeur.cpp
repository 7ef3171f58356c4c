#include "Decodeur.h"

#include <array>
#include <cstring>
#include <type_traits>

namespace Decodeur {

namespace {

constexpr unsigned char Marqueur = 0xFF;
constexpr qsizetype Longueur_Trame = 4;
// Frames reach the bars up to Derniere_Barre_Adressable only; frames for the last
// bar are still reported to an observer, as seen but not acted.

// The dump token of each byte value, built once at compile time so that the dump
// never goes through a locale-aware number conversion.
struct Jeton
{
    char16_t car[4]{}; // the fourth is padding, so a token is stored in one move
    unsigned char longueur = 0;
};

constexpr std::array<Jeton, 256> Construire_Jetons()
{
    constexpr char16_t Chiffres[] = u"0123456789ABCDEF";
    std::array<Jeton, 256> jetons{};
    for (int octet = 0; octet < 256; ++octet) {
        Jeton &jeton = jetons[octet];
        if (octet >= 16)
            jeton.car[jeton.longueur++] = Chiffres[octet >> 4];
        jeton.car[jeton.longueur++] = Chiffres[octet & 0xF];
        jeton.car[jeton.longueur++] = u' ';
    }
    return jetons;
}

constexpr std::array<Jeton, 256> Jetons = Construire_Jetons();

static_assert(Jetons[0x00].longueur == 2 && Jetons[0x00].car[0] == u'0');
static_assert(Jetons[0x0A].longueur == 2 && Jetons[0x0A].car[0] == u'A');
static_assert(Jetons[0xFF].longueur == 3 && Jetons[0xFF].car[1] == u'F');

static_assert(sizeof(QChar) == sizeof(char16_t) && std::is_trivially_copyable_v<QChar>);

} // namespace

QString Format_Hexa(QByteArrayView chunk)
{
    // At most two digits and a blank per byte, plus the padding of the last token:
    // write into a buffer of that size and trim it once at the end. Every token is
    // stored whole; a two-character one leaves its blank and padding to be
    // overwritten by the next token or dropped by the trim.
    QString texte(chunk.size() * 3 + 1, Qt::Uninitialized);
    QChar *sortie = texte.data();
    const QChar *const debut = sortie;
    for (const char c : chunk) {
        const Jeton &jeton = Jetons[static_cast<unsigned char>(c)];
        std::memcpy(sortie, jeton.car, sizeof jeton.car);
        sortie += jeton.longueur;
    }
    texte.truncate(sortie - debut);
    return texte;
}

namespace {

struct Sans_Observateur
{
    static constexpr bool Actif = false;
    void operator()(qsizetype, int, int, Sort_Trame) const {}
};

struct Avec_Observateur
{
    static constexpr bool Actif = true;
    const Observateur_Trames &observateur;
    void operator()(qsizetype position, int index, int valeur, Sort_Trame sort) const
    {
        observateur(Trame_Vue{position, index, valeur, sort});
    }
};

// One scan for both entry points; with Sans_Observateur the reports compile away, so
// the plain scan costs what it did before frames could be watched.
template <typename Observateur>
void Balayer(QByteArray &Tampon, const Recepteur_Barre &barre, const Observateur &signaler)
{
    // Each pass works on the tail of Tampon that starts at `debut`; a cut only
    // moves `debut` forward, so restarts cost nothing and the whole scan reads
    // each byte about once. Tampon itself is shortened once, at the end.
    const auto *const octets = reinterpret_cast<const unsigned char *>(Tampon.constData());
    const qsizetype total = Tampon.size();
    qsizetype debut = 0;

    for (;;) {
        const qsizetype n = total - debut;
        if (n < Longueur_Trame)
            break;

        // A marker counts only with three bytes after it, judged by the length at
        // the start of the pass, so the search stops at n - 4. Runs of markers
        // are common: look at the first byte before calling memchr.
        qsizetype marqueur = debut;
        if (octets[debut] != Marqueur) {
            const void *trouve =
                std::memchr(octets + debut + 1, Marqueur, static_cast<size_t>(n - Longueur_Trame));
            if (!trouve)
                break;
            marqueur = static_cast<const unsigned char *>(trouve) - octets;
        }

        if (n > Longueur_Trame) {
            if constexpr (Observateur::Actif) {
                if (octets[marqueur + 1] == 0 && octets[marqueur + 2] <= Index_Max_Trame)
                    signaler(marqueur, octets[marqueur + 2], octets[marqueur + 3],
                             marqueur + Longueur_Trame < total ? Sort_Trame::Suivie_D_Octets
                                                               : Sort_Trame::Precedee_D_Octets);
            }
            // Something else was in the buffer with this frame: the frame and all
            // before it are dropped, and the scan starts over on what follows.
            debut = marqueur + Longueur_Trame;
            continue;
        }

        // The buffer is exactly one frame, marker first.
        const int b1 = octets[marqueur + 1];
        const int b2 = octets[marqueur + 2];
        const int b3 = octets[marqueur + 3];
        Tampon.clear();
        if (b1 == 0 && b2 <= Derniere_Barre_Adressable && barre)
            barre(b2, b3);
        if constexpr (Observateur::Actif) {
            // octets pointed into Tampon, which is now empty: only the copies are used.
            if (b1 == 0 && b2 <= Index_Max_Trame)
                signaler(marqueur, b2, b3,
                         b2 <= Derniere_Barre_Adressable ? Sort_Trame::Appliquee
                                                         : Sort_Trame::Barre_Hors_Portee);
        }
        return;
    }

    if (debut > 0)
        Tampon = Tampon.sliced(debut);
}

} // namespace

void Decoder_Trames(QByteArray &Tampon, const Recepteur_Barre &barre)
{
    Balayer(Tampon, barre, Sans_Observateur{});
}

void Decoder_Trames(QByteArray &Tampon, const Recepteur_Barre &barre, const Observateur_Trames &observateur)
{
    if (observateur)
        Balayer(Tampon, barre, Avec_Observateur{observateur});
    else
        Balayer(Tampon, barre, Sans_Observateur{});
}

} // namespace Decodeur

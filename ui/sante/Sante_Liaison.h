#pragma once
// How healthy the line is, counted from what the receive cycle reads, with no widget
// inside: the bytes and blocks, their rates, the frames the scan read and what became
// of each, per bar and in all, and each bar's freshness. Times are milliseconds on a
// clock that only goes forward, given by the caller, so that everything here can be
// told from values.

#include "Arrivees.h"
#include "Compteurs_Noyau.h"
#include "Decodeur.h"

#include <QByteArrayView>
#include <QList>

#include <algorithm>
#include <array>
#include <deque>
#include <optional>

class Sante_Liaison
{
public:
    using Instant = qint64; // ms

    // The windows the rates are taken over.
    static constexpr qint64 Fenetre_Courte_Ms = 1000;
    static constexpr qint64 Fenetre_Longue_Ms = 10000;
    // A bar is stale once its last frame is this many of its usual periods old.
    static constexpr int Periodes_Avant_Figee = 3;
    // Its usual period is known from this many gaps between its frames on.
    static constexpr int Ecarts_Pour_Periode = 2;

    explicit Sante_Liaison(Instant maintenant = 0);

    // Every count back to zero from `maintenant` (an entry into reception, or the user's
    // reset); `compteurs`, the driver's error counters now, are those the changes are
    // taken from. What the bars show, and when their frames came, is kept: the bars
    // keep their values.
    void Remettre_A_Zero(Instant maintenant, const std::optional<Compteurs_Noyau::Compteurs> &compteurs);

    // The line was reopened (a device back after a loss): its driver's counters may have
    // started again, so the changes are taken from `compteurs` on; nothing else changes.
    void Reprendre_Compteurs(const std::optional<Compteurs_Noyau::Compteurs> &compteurs);

    // A block read (possibly empty), under the scan `regle` reads frames with.
    void Bloc(QByteArrayView octets, Instant maintenant, Decodeur::Regle_Decodage regle);
    // The frames the scan read in the block given last.
    void Trames(const QList<Decodeur::Trame_Vue> &vues, Instant maintenant);

    qint64 Octets() const { return m_octets; }
    qint64 Blocs() const { return m_blocs; }
    qint64 Plus_Grand_Bloc() const { return m_plus_grand_bloc; }
    // A read whose first byte waited `ms` from its arrival; the longest since the reset.
    void Attente(qint64 ms) { m_plus_longue_attente = std::max(m_plus_longue_attente, ms); }
    qint64 Plus_Longue_Attente() const { return m_plus_longue_attente; }
    // What the source dropped before a read, its bytes waiting being full; in all since the reset.
    void Pertes(const Pertes_Attente &pertes) { m_pertes += pertes; }
    const Pertes_Attente &Pertes_Totales() const { return m_pertes; }
    // Since the last byte; nothing when none has come.
    std::optional<qint64> Depuis_Dernier_Octet(Instant maintenant) const;

    struct Debit
    {
        double octets_s = 0;
        double blocs_s = 0;
    };
    // Over the last `fenetre_ms`, or since the reset when it is more recent (but never
    // over less than a second, which would make one block look like a flood).
    Debit Debit_Sur(qint64 fenetre_ms, Instant maintenant) const;

    // The frames read, by what became of them. `vues` counts them all, so it is the
    // sum of the others.
    struct Trames_Comptees
    {
        qint64 vues = 0;
        qint64 appliquees = 0;
        qint64 suivies = 0;     // followed by other bytes in their block
        qint64 precedees = 0;   // ending their block, but after other bytes
        qint64 hors_portee = 0; // alone, but for bar 7, which no frame moves
        qint64 coupees = 0;     // begun in one block and ended in the next (read by blocks)
    };
    // Every count of a Trames_Comptees, `vues` first, for whoever walks them.
    static constexpr qint64 Trames_Comptees::*Champs_Trames[] = {
        &Trames_Comptees::vues,      &Trames_Comptees::appliquees,  &Trames_Comptees::suivies,
        &Trames_Comptees::precedees, &Trames_Comptees::hors_portee, &Trames_Comptees::coupees,
    };
    Trames_Comptees Toutes_Trames() const;
    const Trames_Comptees &Trames_Barre(int index) const { return m_trames[size_t(index)]; }
    // Bytes no frame took: text, noise, a frame's start waiting for its end is not counted.
    qint64 Octets_Hors_Trames() const;

    struct Etat_Barre
    {
        std::optional<int> valeur;        // nothing: no frame has set it
        double trames_s = 0;              // frames that set it, over the long window
        std::optional<qint64> depuis_ms;  // since its last frame
        std::optional<qint64> periode_ms; // its usual period between frames
        bool figee = false;
    };
    Etat_Barre Barre(int index, Instant maintenant) const;

    // The driver's counters at the reset; nothing when it keeps none.
    const std::optional<Compteurs_Noyau::Compteurs> &Compteurs_Depart() const { return m_compteurs_depart; }

private:
    // What came at one instant: a block's bytes, or a bar's frames in one block.
    struct Passage
    {
        Instant instant;
        qint64 nombre;
    };
    struct Fraicheur
    {
        std::optional<int> valeur;
        std::optional<Instant> derniere;
        std::array<qint64, 8> ecarts{}; // the latest gaps between its frames, in turn
        int nombre_ecarts = 0;
        std::deque<Passage> recentes; // its frames within the long window, by block
    };

    void Oublier_Avant(Instant maintenant);
    static qint64 Trames_Comptees::*Raison(Decodeur::Sort_Trame sort);
    void Compter(int index, qint64 Trames_Comptees::*raison);
    void Rafraichir(Fraicheur &barre, int valeur, Instant maintenant);

    Instant m_depuis;
    qint64 m_octets = 0;
    qint64 m_blocs = 0;
    qint64 m_plus_grand_bloc = 0;
    qint64 m_plus_longue_attente = 0;
    Pertes_Attente m_pertes;
    std::optional<Instant> m_dernier_octet;
    std::deque<Passage> m_passages; // blocks within the long window
    std::array<Trames_Comptees, Decodeur::Nombre_Barres> m_trames{};
    std::array<Fraicheur, Decodeur::Nombre_Barres> m_barres{};
    // The stream read across blocks, to find the frames a block cut in two.
    Decodeur::Etat_Flux m_flux;
    std::optional<Compteurs_Noyau::Compteurs> m_compteurs_depart;
};

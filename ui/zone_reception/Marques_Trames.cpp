/*
 * Turns the frames read in each block into marks over the dump's characters, packs them into
 * slices and finds them again by position. Ajouter converts byte positions into character
 * positions and hands each mark to Garder; the last token starts that Suivre_Jetons keeps serve
 * frames begun in an earlier block, so for one block Ajouter must get them as they stood before
 * it. Entre is the one search, and A, Bulle and Visibles rest on it. The binary searches need
 * marks added in increasing order without overlap, and slices that still hold at least one mark.
 */
#include "Marques_Trames.h"

#include <algorithm>
#include <limits>

namespace {

constexpr int Octets_Par_Trame = 4;
// A slice's marks are allocated at once and never moved: 32 KB.
constexpr std::size_t Marques_Par_Tranche = 4096;
// The greatest length ten bits hold, 1023. A longer mark keeps its end in fin_longue instead.
constexpr qint64 Longueur_Max = (1 << 10) - 1;
constexpr qint64 Decalage_Max = std::numeric_limits<quint32>::max();

// The bar, the value and the fate must fit in their packed fields.
static_assert(Decodeur::Nombre_Barres <= 256);
// One enumerator stands for its whole enum here and below: if another gets a greater value, the
// check must name that one, or three bits could cut it short unnoticed.
static_assert(int(Decodeur::Sort_Trame::Barre_Hors_Portee) < 8);
static_assert(int(Decodeur::Regle_Decodage::Continu) < 8);

} // namespace

Marques_Trames::Marque Marques_Trames::Iterateur::operator*() const
{
    const Tranche &tranche = (*m_tranches)[m_tranche];
    const Compacte &c = tranche.marques[m_element];
    const qint64 debut = tranche.base + c.decalage;
    return {debut,
            tranche.fin_longue >= 0 ? tranche.fin_longue : debut + c.longueur,
            int(c.index),
            int(c.valeur),
            Decodeur::Sort_Trame(c.sort),
            Decodeur::Regle_Decodage(c.regle)};
}

// Leaving the last slice puts the element back to 0, because the result must equal Fin(), which is
// the slice count and element 0. Entering a slice starts at `premier`, past its forgotten marks.
Marques_Trames::Iterateur &Marques_Trames::Iterateur::operator++()
{
    if (++m_element == (*m_tranches)[m_tranche].marques.size()) {
        ++m_tranche;
        m_element = m_tranche < m_tranches->size() ? (*m_tranches)[m_tranche].premier : 0;
    }
    return *this;
}

Marques_Trames::Iterateur &Marques_Trames::Iterateur::operator--()
{
    // From Fin() the slice index is one past the last, so it is tested before the slice is read.
    // Stepping back into a slice takes its last mark, which exists because no slice is left empty.
    if (m_tranche < m_tranches->size() && m_element > (*m_tranches)[m_tranche].premier) {
        --m_element;
    } else {
        --m_tranche;
        m_element = (*m_tranches)[m_tranche].marques.size() - 1;
    }
    return *this;
}

Marques_Trames::Iterateur Marques_Trames::Debut() const
{
    return m_tranches.empty() ? Fin() : Iterateur(&m_tranches, 0, m_tranches.front().premier);
}

qsizetype Marques_Trames::Nombre() const
{
    qsizetype nombre = 0;
    for (const Tranche &tranche : m_tranches)
        nombre += qsizetype(tranche.marques.size() - tranche.premier);
    return nombre;
}

// Appends a mark, opening a slice when the current one is full, is taken by a long mark or is too
// far back for a 32-bit offset. Marks must arrive in order of start: an earlier start than the
// base would wrap in the unsigned offset.
void Marques_Trames::Garder(const Marque &marque)
{
    const qint64 longueur = marque.fin - marque.debut;
    const bool longue = longueur < 0 || longueur > Longueur_Max;
    // A slice with fin_longue set takes no second mark, since that end would be read as the end of
    // both.
    if (m_tranches.empty() || longue || m_tranches.back().fin_longue >= 0
        || m_tranches.back().marques.size() == Marques_Par_Tranche
        || marque.debut - m_tranches.back().base > Decalage_Max) {
        Tranche &tranche = m_tranches.emplace_back();
        tranche.base = marque.debut;
        if (longue)
            tranche.fin_longue = marque.fin;
        tranche.marques.reserve(longue ? 1 : Marques_Par_Tranche);
    }
    Tranche &tranche = m_tranches.back();
    Compacte c{};
    c.decalage = quint32(marque.debut - tranche.base);
    c.longueur = longue ? 0 : quint32(longueur);
    c.index = quint32(marque.index);
    c.valeur = quint32(marque.valeur);
    c.sort = quint32(marque.sort);
    c.regle = quint32(marque.regle);
    tranche.marques.push_back(c);
}

// Takes up to three token starts from the end of the block. For "FF 00 03 7F " at 100 it finds
// 109, 106, then 103, and leaves {103, 106, 109}.
void Marques_Trames::Suivre_Jetons(Jetons_Avant &avant, qint64 debut_bloc, QStringView bloc)
{
    // Every token ends with a blank: walk back from the last one.
    qsizetype blanc = bloc.size() - 1;
    std::array<qint64, 3> trouves{};
    int nombre = 0;
    while (nombre < int(trouves.size()) && blanc >= 1) {
        qsizetype debut = blanc - 1;
        while (debut > 0 && bloc[debut - 1] != u' ')
            --debut;
        trouves[size_t(nombre++)] = debut_bloc + debut;
        blanc = debut - 1;
    }
    // The oldest found goes in first, each pushing out the front one. A block of a single token
    // thus keeps the last two starts from the blocks before.
    for (int k = nombre - 1; k >= 0; --k)
        avant = {avant[1], avant[2], trouves[size_t(k)]};
}

void Marques_Trames::Ajouter(qint64 debut_bloc, QStringView bloc, const QList<Decodeur::Trame_Vue> &vues,
                             const Jetons_Avant &avant)
{
    // One walk over the block's tokens serves every frame, since they come in order.
    qsizetype caractere = 0;
    qsizetype jeton = 0;
    // Moves forward to the first character of token `voulu`. False when the block ends first or
    // when that token is already behind, since the walk does not go back.
    const auto avancer_a = [&](qsizetype voulu) {
        while (jeton < voulu && caractere < bloc.size()) {
            if (bloc[caractere] == u' ')
                ++jeton;
            ++caractere;
        }
        return jeton == voulu && caractere < bloc.size();
    };
    for (const Decodeur::Trame_Vue &vue : vues) {
        qint64 debut = debut_bloc;
        // Position -1 is the last entry of `avant` and -3 the first. The frame still ends in this
        // block, at token position + 3, so -1 has its value at token 2.
        if (vue.position < 0) {
            // Begun in the blocks before: the mark starts there when it still can.
            const qint64 connu = vue.position >= -qsizetype(avant.size())
                                     ? avant[size_t(qsizetype(avant.size()) + vue.position)]
                                     : -1;
            if (connu >= 0)
                debut = connu;
        } else {
            if (vue.position < jeton || !avancer_a(vue.position))
                break; // the block is not the dump these frames were read in
            debut = debut_bloc + caractere;
        }
        // The value is the frame's fourth token. With two-digit tokens in a block at 100, a frame
        // at byte 4 starts at 112, its value at 121, and the mark is [112, 123).
        if (!avancer_a(vue.position + Octets_Par_Trame - 1))
            break;
        qsizetype fin = caractere;
        while (fin < bloc.size() && bloc[fin] != u' ')
            ++fin;
        Garder({debut, debut_bloc + fin, vue.index, vue.valeur, vue.sort, vue.regle});
    }
}

// Drops whole slices from the front, then moves `premier` in the first one that keeps a mark,
// without erasing anything in it. A mark that begins before `position` goes even if it ends after
// it.
void Marques_Trames::Oublier_Avant(qint64 position)
{
    while (!m_tranches.empty()) {
        Tranche &tranche = m_tranches.front();
        // Beyond this distance the difference would not fit the 32-bit value searched for below. A
        // position before the base is brought up to 0 there, which keeps the whole slice.
        if (position - tranche.base > Decalage_Max) {
            m_tranches.pop_front(); // all of it begins before
            continue;
        }
        const auto premier = tranche.marques.begin() + std::ptrdiff_t(tranche.premier);
        const auto reste = std::lower_bound(premier, tranche.marques.end(),
                                            quint32(std::max<qint64>(0, position - tranche.base)),
                                            [](const Compacte &c, quint32 d) { return c.decalage < d; });
        if (reste != tranche.marques.end()) {
            tranche.premier = std::size_t(reste - tranche.marques.begin());
            return;
        }
        m_tranches.pop_front();
    }
}

// Really erases, unlike Oublier_Avant, so later marks of a slice move down while its base stays.
// With base 1000, forgetting [1010, 1030) removes offsets 10 to 29.
void Marques_Trames::Oublier_Entre(qint64 debut, qint64 fin)
{
    // Offsets within a slice keep their order, so each slice loses one run.
    const auto avant = [](const Compacte &c, qint64 d) { return qint64(c.decalage) < d; };
    for (auto tranche = m_tranches.begin(); tranche != m_tranches.end() && tranche->base < fin;) {
        auto premier = tranche->marques.begin() + std::ptrdiff_t(tranche->premier);
        premier = std::lower_bound(premier, tranche->marques.end(), debut - tranche->base, avant);
        const auto dernier = std::lower_bound(premier, tranche->marques.end(), fin - tranche->base, avant);
        tranche->marques.erase(premier, dernier);
        // Nothing is left past the forgotten marks, so the slice must go: Entre reads the last
        // mark of the slices it tests, and iterators expect one to land on.
        if (tranche->premier == tranche->marques.size())
            tranche = m_tranches.erase(tranche);
        else
            ++tranche;
    }
}

// The iterators hold indexes into the slices, so use the pair before marks are added or forgotten.
// A mark that starts before `debut` but ends after it is included.
std::pair<Marques_Trames::Iterateur, Marques_Trames::Iterateur> Marques_Trames::Entre(qint64 debut,
                                                                                      qint64 fin) const
{
    // Marks never overlap one another, so their ends are in order too: the first slice
    // whose last mark ends after `debut`, then the first mark of it that does.
    const auto fin_de = [](const Tranche &tranche, const Compacte &c) {
        return tranche.fin_longue >= 0 ? tranche.fin_longue : tranche.base + c.decalage + c.longueur;
    };
    const auto tranche = std::partition_point(m_tranches.begin(), m_tranches.end(), [&](const Tranche &t) {
        // Ends are exclusive, hence <=: the mark [112, 123) is found from 122 but not from 123,
        // the blank after it.
        return fin_de(t, t.marques.back()) <= debut;
    });
    Iterateur premier = Fin();
    if (tranche != m_tranches.end()) {
        const auto element = std::partition_point(
            tranche->marques.begin() + std::ptrdiff_t(tranche->premier), tranche->marques.end(),
            [&](const Compacte &c) { return fin_de(*tranche, c) <= debut; });
        premier = Iterateur(&m_tranches, std::size_t(tranche - m_tranches.begin()),
                            std::size_t(element - tranche->marques.begin()));
    }
    auto dernier = premier;
    while (dernier != Fin() && dernier->debut < fin)
        ++dernier;
    return {premier, dernier};
}

std::optional<Marques_Trames::Marque> Marques_Trames::A(qint64 position) const
{
    const auto [premier, dernier] = Entre(position, position + 1);
    if (premier == dernier)
        return std::nullopt;
    return *premier;
}

// Under the continuous scan, any fate but applied is explained by the bar's range, whatever the
// fate says. The reasons about neighbouring bytes belong to the block rule alone.
QString Marques_Trames::Decrire(const Marque &marque)
{
    using Decodeur::Sort_Trame;
    const QString trame = QStringLiteral("Trame pour la barre %1 (valeur %2) vue, non appliquée : ")
                              .arg(marque.index)
                              .arg(marque.valeur);
    if (marque.regle == Decodeur::Regle_Decodage::Continu) {
        const QString regle = QStringLiteral(" (toutes les trames du flux sont décodées)");
        if (marque.sort == Sort_Trame::Appliquee)
            return QStringLiteral("Barre %1 : %2 — trame appliquée").arg(marque.index).arg(marque.valeur)
                   + regle;
        return trame + QStringLiteral("les trames ne règlent que les barres 0 à 6") + regle + u'.';
    }
    switch (marque.sort) {
    case Sort_Trame::Appliquee:
        return QStringLiteral("Barre %1 : %2 — trame appliquée").arg(marque.index).arg(marque.valeur);
    case Sort_Trame::Suivie_D_Octets:
        return trame
               + QStringLiteral("d'autres octets la suivent dans le même bloc de lecture "
                                "(une trame n'agit que seule dans son bloc).");
    case Sort_Trame::Precedee_D_Octets:
        return trame
               + QStringLiteral("d'autres octets la précèdent dans le même bloc de lecture "
                                "(une trame n'agit que seule dans son bloc).");
    case Sort_Trame::Barre_Hors_Portee:
        return trame + QStringLiteral("les trames ne règlent que les barres 0 à 6.");
    }
    // Reached for a fate that none of the cases names; the tooltip is then empty, as where there
    // is no mark.
    return {};
}

QString Marques_Trames::Bulle(qint64 position) const
{
    const std::optional<Marque> marque = A(position);
    return marque ? Decrire(*marque) : QString();
}

// Marks are not clipped to the text: with `decalage` 115, the mark [112, 123) comes out as -3 to
// 8. Callers must allow for a negative start and an end past `longueur`.
QList<Marques_Trames::Visible> Marques_Trames::Visibles(qint64 decalage, qsizetype longueur) const
{
    QList<Visible> visibles;
    const auto [premier, dernier] = Entre(decalage, decalage + longueur);
    for (auto m = premier; m != dernier; ++m)
        visibles.append({qsizetype(m->debut - decalage), qsizetype(m->fin - decalage), m->index, m->valeur,
                         m->sort, m->regle});
    return visibles;
}

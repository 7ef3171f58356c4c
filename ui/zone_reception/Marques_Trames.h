#pragma once
// Where the frames the scan read lie in the dump, and what became of each. Positions
// count characters of the dump since the area was last cleared, trimmed text included,
// so that dropping the oldest text only drops the oldest marks and nothing moves; the
// reception area turns them into its own positions. No widget here.
//
// A full dump holds some 200,000 marks, so each is kept in 8 bytes: its start as a 32-bit
// offset from the base of the slice it is in, its length, bar, value and fate packed
// beside it. A slice starts wherever an offset would not fit (a long freeze leaves a gap
// of any size) and the rare mark longer than a packed length has a slice of its own.
// Marks come out as Marque values, decoded on the way.

#include "Decodeur.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <optional>
#include <utility>
#include <vector>

class Marques_Trames
{
public:
    struct Marque
    {
        qint64 debut; // the marker's first digit
        qint64 fin;   // after the value's last digit, its blank left out
        int index;
        int valeur;
        Decodeur::Sort_Trame sort;
        Decodeur::Regle_Decodage regle;
    };

private:
    // One mark packed; its start is an offset from its slice's base.
    struct Compacte
    {
        quint32 decalage;
        quint32 longueur : 10;
        quint32 index : 8;
        quint32 valeur : 8;
        quint32 sort : 3;
        quint32 regle : 3;
    };
    static_assert(sizeof(Compacte) == 8);
    struct Tranche
    {
        qint64 base;
        qint64 fin_longue = -1; // the end of its one mark, when too long to pack
        std::vector<Compacte> marques;
        std::size_t premier = 0; // those before it are forgotten
    };

public:
    // Walks the marks in order, either way, giving each as a Marque value.
    class Iterateur
    {
    public:
        using iterator_category = std::bidirectional_iterator_tag;
        using value_type = Marque;
        using difference_type = std::ptrdiff_t;
        using reference = Marque;
        struct pointer
        {
            Marque marque;
            const Marque *operator->() const { return &marque; }
        };

        Iterateur() = default;
        Marque operator*() const;
        pointer operator->() const { return {**this}; }
        Iterateur &operator++();
        Iterateur operator++(int)
        {
            Iterateur avant = *this;
            ++*this;
            return avant;
        }
        Iterateur &operator--(); // not on the first mark
        Iterateur operator--(int)
        {
            Iterateur apres = *this;
            --*this;
            return apres;
        }
        bool operator==(const Iterateur &autre) const = default;

    private:
        friend class Marques_Trames;
        Iterateur(const std::deque<Tranche> *tranches, std::size_t tranche, std::size_t element)
            : m_tranches(tranches)
            , m_tranche(tranche)
            , m_element(element)
        {
        }
        const std::deque<Tranche> *m_tranches = nullptr;
        std::size_t m_tranche = 0;
        std::size_t m_element = 0;
    };

    // Where the last three tokens before a block begin, the last one last; -1 where
    // unknown (the area was cleared since).
    using Jetons_Avant = std::array<qint64, 3>;
    static constexpr Jetons_Avant Aucun_Jeton{-1, -1, -1};
    // `avant` as it stands after the block `bloc`, which starts at debut_bloc.
    static void Suivre_Jetons(Jetons_Avant &avant, qint64 debut_bloc, QStringView bloc);

    // bloc is the dump of one read block, starting at position debut_bloc; a frame at
    // byte k starts at the bloc's k-th token, and one at byte -k (begun in the blocks
    // before) at the k-th last token of `avant`, or at the block's start when that is
    // unknown. Blocks come in order.
    void Ajouter(qint64 debut_bloc, QStringView bloc, const QList<Decodeur::Trame_Vue> &vues,
                 const Jetons_Avant &avant = Aucun_Jeton);

    // Forgets the marks that begin before `position` (their text has gone).
    void Oublier_Avant(qint64 position);
    // Forgets the marks that begin in [debut, fin).
    void Oublier_Entre(qint64 debut, qint64 fin);
    void Vider() { m_tranches.clear(); }
    qsizetype Nombre() const; // how many marks are kept

    // The marks that overlap [debut, fin), in order.
    std::pair<Iterateur, Iterateur> Entre(qint64 debut, qint64 fin) const;
    // The mark over the character at `position`, or none.
    std::optional<Marque> A(qint64 position) const;

    // What a tooltip says about a mark, in French.
    static QString Decrire(const Marque &marque);
    // What the tooltip says over the character at `position`; empty where no mark is.
    QString Bulle(qint64 position) const;

    // A mark in the positions of a text that starts at `decalage` among the marks'.
    struct Visible
    {
        qsizetype debut, fin; // the frame's four tokens without the last blank
        int index, valeur;
        Decodeur::Sort_Trame sort;
        Decodeur::Regle_Decodage regle;
    };
    // The marks over the `longueur` characters from `decalage`, in order.
    QList<Visible> Visibles(qint64 decalage, qsizetype longueur) const;

private:
    void Garder(const Marque &marque);
    Iterateur Debut() const;
    Iterateur Fin() const { return {&m_tranches, m_tranches.size(), 0}; }

    std::deque<Tranche> m_tranches; // never an empty one
};

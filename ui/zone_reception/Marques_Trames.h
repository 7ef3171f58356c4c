#pragma once
// Where the frames the scan read lie in the dump, and what became of each. Positions
// count characters of the dump since the area was last cleared, trimmed text included,
// so that dropping the oldest text only drops the oldest marks and nothing moves; the
// reception area turns them into its own positions. No widget here.

#include "Decodeur.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <deque>
#include <utility>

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
    using Iterateur = std::deque<Marque>::const_iterator;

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
    void Vider() { m_marques.clear(); }

    // The marks that overlap [debut, fin), in order.
    std::pair<Iterateur, Iterateur> Entre(qint64 debut, qint64 fin) const;
    // The mark over the character at `position`, or none.
    const Marque *A(qint64 position) const;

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
    std::deque<Marque> m_marques;
};

#pragma once
// When each read block reached the reception area, for the tooltip over its bytes: the
// time its first byte arrived, the time since the block before it and how many bytes it held.
// Positions count characters of the dump since the area was last cleared, as the frame
// marks' do; blocks whose text has gone are forgotten with it. No widget here.

#include <QString>

#include <deque>
#include <optional>

class Arrivees_Blocs
{
public:
    struct Arrivee
    {
        qint64 debut;  // the block's first character
        qint64 heure;  // when its first byte arrived, in milliseconds since the epoch
        qint64 ecart;  // milliseconds since the block before it; -1 for the first
        qint32 octets; // how many bytes it held
    };

    // A block of `octets` bytes starting at `debut`, arrived at `heure`. Blocks come in order.
    void Ajouter(qint64 debut, qint64 heure, qint32 octets);

    // Forgets the blocks that end before `position` (their text has gone); the block
    // that holds `position` is kept.
    void Oublier_Avant(qint64 position);
    // The area was emptied: the next block is the first again.
    void Vider();

    // The block that holds the character at `position`, if it is known.
    std::optional<Arrivee> A(qint64 position) const;
    qsizetype Nombre() const { return qsizetype(m_blocs.size()); }

    // What the tooltip says, in French: "Bloc de 12 octets reçu à 15:04:05.223,
    // 103 ms après le précédent".
    static QString Decrire(const Arrivee &arrivee);

private:
    std::deque<Arrivee> m_blocs;
    qint64 m_derniere_heure = -1; // of the block read last, even once it is forgotten
};

#pragma once
// Watches what the scan by blocks does with the frames it reads, to offer the
// continuous scan when the stream plainly needs it: a robot that sends its frames
// followed (or preceded) by other bytes in the same read, as one that prints a line
// break after each (println), never moves a bar by the blocks' rule. Once at least
// Trames_Min such frames came over at least Duree_Min_Ms without one frame acting, the
// offer holds; a frame that acts, or the continuous scan, withdraws it and starts the
// count again. Frames for bar 7, which no rule moves, count for nothing. Pure logic.

#include "Decodeur.h"

#include <QList>
#include <QString>

#include <optional>

class Guet_Decodage
{
public:
    static constexpr int Trames_Min = 20;
    static constexpr qint64 Duree_Min_Ms = 5000;

    struct Offre
    {
        qint64 vues;               // frames that could have acted and did not
        qint64 duree_ms;           // since the first of them arrived
        Decodeur::Sort_Trame sort; // why most of them did not
    };

    // One read: its rule, the frames the scan read in it, when the first of them arrived
    // and when the read was made (ms).
    void Lecture(Decodeur::Regle_Decodage regle, const QList<Decodeur::Trame_Vue> &trames,
                 qint64 instant_premiere, qint64 instant_lecture);
    // Whatever came before no longer counts (an entry into reception, another scan).
    void Oublier();

    std::optional<Offre> Proposition() const;
    // The notice's sentence: how many frames, over how long, and why they did not act.
    static QString Texte(const Offre &offre);

private:
    qint64 m_debut = -1; // when the first frame counted arrived; -1: none counted
    qint64 m_dernier = -1;
    qint64 m_suivies = 0;
    qint64 m_precedees = 0;
};

#pragma once
// What one read of the receive cycle brought, after the frame scan: the one event every
// view of reception is told, by the reception session, in one piece. Pure data.

#include "Arrivees.h"
#include "Decodeur.h"

#include <QList>
#include <QString>

struct Lecture
{
    // A bar a frame of this read moved.
    struct Barre_Reglee
    {
        int index;
        int valeur;
        qint64 instant; // when the frame's first byte arrived
    };

    Octets_Horodates octets;           // the bytes read, possibly none, with their arrival times
    Pertes_Attente pertes;             // what the source dropped since the previous read
    QString hexa;                      // their dump, as the reception area shows it
    QList<Decodeur::Trame_Vue> trames; // every frame the scan read, with its place and fate
    QList<Barre_Reglee> barres;        // the bars the frames moved, in order
    Decodeur::Regle_Decodage regle = Decodeur::Regle_Decodage::Blocs;
    qint64 instant_lecture = 0; // when the bytes were read
    qint64 instant_avant = -1;  // when a frame begun in an earlier read began

    // When the frame whose marker is at `position` began to arrive.
    qint64 Instant_Trame(qsizetype position) const
    {
        return position < 0 && instant_avant >= 0 ? instant_avant : octets.Instant(position);
    }
    // How long the first byte waited before it was read; 0 when nothing was read.
    qint64 Attente_Ms() const { return octets.isEmpty() ? 0 : instant_lecture - octets.Instant(0); }
};

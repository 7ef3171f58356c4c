#pragma once
// Where the receive cycle takes its bytes from: the serial link today, and any other
// source of a robot's bytes that keeps its own bytes until they are read. A source
// only receives: nothing here writes towards the robot.

#include "Echec.h"

#include <QByteArray>
#include <QObject>

class Source_Octets : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool Est_Ouvert() const = 0;

    // Bytes received and not yet read.
    virtual qint64 Octets_En_Attente() const = 0;

    // Every waiting byte, in arrival order (0x00 and 0xFF kept); empty when none waits.
    virtual QByteArray Lire_Tout() = 0;

Q_SIGNALS:
    // New bytes have arrived.
    void Donnees_Arrivees();

    // The source went away or failed while open: it is already closed when this is
    // emitted, once per failure.
    void Liaison_Perdue(const Echec &echec);
};

#pragma once
// The one source the receive cycle reads, standing for whichever the session chose
// for the port at the last entry into reception: the serial link or a network
// source. Only the chosen source's arrivals reach the cycle.

#include "Source_Octets.h"

#include <QMetaObject>

class Relais_Source : public Source_Octets
{
    Q_OBJECT

public:
    explicit Relais_Source(Source_Octets &source, QObject *parent = nullptr);

    void Choisir(Source_Octets &source);
    Source_Octets &Choisie() const { return *m_source; }

    bool Est_Ouvert() const override { return m_source->Est_Ouvert(); }
    qint64 Octets_En_Attente() const override { return m_source->Octets_En_Attente(); }
    QByteArray Lire_Tout() override { return m_source->Lire_Tout(); }

private:
    Source_Octets *m_source = nullptr;
    QMetaObject::Connection m_arrivees;
};

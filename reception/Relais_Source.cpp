/*
 * Passes on the chosen source's arrival signal as its own, cutting the former source's connection
 * when another is chosen.
 */
#include "Relais_Source.h"

Relais_Source::Relais_Source(Source_Octets &source, QObject *parent) : Source_Octets(parent)
{
    Choisir(source);
}

void Relais_Source::Choisir(Source_Octets &source)
{
    if (m_source == &source)
        return;
    disconnect(m_arrivees);
    m_source = &source;
    m_arrivees = connect(m_source, &Source_Octets::Donnees_Arrivees, this, &Source_Octets::Donnees_Arrivees);
}

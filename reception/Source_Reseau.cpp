/*
 * Keeps the received bytes and the retry timer for sources whose Tenter and Couper do the socket
 * work. An attempt reports through Reussir or Echouer, and Perdre ends an open source. Both
 * failures arm the timer, which leads back to Tenter while the source is active and not open.
 */
#include "Source_Reseau.h"

#include <QAbstractSocket>
#include <QTimer>

#include <algorithm>
#include <utility>

Source_Reseau::Source_Reseau(QObject *parent) : Source_Octets(parent), m_reprise(new QTimer(this))
{
    m_reprise->setSingleShot(true);
    connect(m_reprise, &QTimer::timeout, this, &Source_Reseau::Reprendre);
}

// Fermer reaches the pure virtual Couper, so a derived destructor has to call it while its own
// part still exists.
Source_Reseau::~Source_Reseau() = default;

void Source_Reseau::Ouvrir(const Adresse_Reseau::Adresse &adresse)
{
    Fermer();
    m_adresse = adresse;
    m_active = true;
    m_delai_ms = Premiere_Reprise_Ms;
    Tenter();
}

void Source_Reseau::Fermer()
{
    if (!m_active)
        return;
    m_active = false;
    m_ouvert = false;
    m_reprise->stop();
    m_attente.clear();
    Couper();
}

QByteArray Source_Reseau::Lire_Tout()
{
    return std::exchange(m_attente, {});
}

int Source_Reseau::Reprise_Programmee_Ms() const
{
    return m_reprise->isActive() ? m_reprise->interval() : 0;
}

void Source_Reseau::Reussir()
{
    m_ouvert = true;
    m_delai_ms = Premiere_Reprise_Ms;
    Q_EMIT Ouverte();
}

void Source_Reseau::Echouer(const Echec &echec)
{
    Couper();
    // Armed before the signal, so that a slot calling Fermer really stops the retry.
    Programmer_Reprise();
    Q_EMIT Tentative_Echouee(echec);
}

void Source_Reseau::Perdre(const Echec &echec)
{
    Couper();
    m_ouvert = false;
    Programmer_Reprise(); // from the first wait again, as Reussir left it
    Q_EMIT Liaison_Perdue(echec);
}

void Source_Reseau::Recevoir(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    m_attente.append(octets);
    Q_EMIT Donnees_Arrivees();
}

void Source_Reseau::Lacher(QAbstractSocket *socket)
{
    if (!socket)
        return;
    // Disconnected first: abort can emit signals, which must not come back here as a second
    // failure.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void Source_Reseau::Programmer_Reprise()
{
    m_reprise->start(m_delai_ms);
    // Successive failures wait 500, 1000, 2000, 4000, then 5000 ms.
    m_delai_ms = std::min(2 * m_delai_ms, Derniere_Reprise_Ms);
}

void Source_Reseau::Reprendre()
{
    if (m_active && !m_ouvert)
        Tenter();
}

/*
 * Keeps trying to reach one address until closed, and holds received bytes until they are read.
 * Ouvrir starts an attempt through Tenter, which a subclass ends with Reussir or Echouer; Perdre
 * ends a source that was open. Both failure paths drop the socket and arm one single-shot timer
 * that leads back to Tenter. A retry needs m_active true and m_ouvert false.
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

Source_Reseau::~Source_Reseau() = default;

Echec Source_Reseau::Ouvrir(const Ouverture &ouverture)
{
    Fermer();
    m_texte_adresse = ouverture.adresse;
    Echec refus;
    const std::optional<Adresse_Reseau::Adresse> adresse = Adresse_Reseau::Lire(ouverture.adresse, &refus);
    if (!adresse)
        return refus;
    // While this is set, Echouer also stores its failure for the return value, and the inner
    // Ouvrir keeps the address text as it was written.
    m_en_ouverture = true;
    m_echec_ouverture = {};
    Ouvrir(*adresse);
    m_en_ouverture = false;
    return std::exchange(m_echec_ouverture, {});
}

void Source_Reseau::Ouvrir(const Adresse_Reseau::Adresse &adresse)
{
    Fermer();
    m_adresse = adresse;
    if (!m_en_ouverture)
        m_texte_adresse = adresse.Texte();
    m_active = true;
    m_echec_dit = false;
    m_delai_ms = m_premiere_ms;
    Tenter();
}

QString Source_Reseau::Description() const
{
    return QStringLiteral("Source réseau %1").arg(m_texte_adresse);
}

QString Source_Reseau::Remarque() const
{
    return QStringLiteral("les réglages de ligne ne s'y appliquent pas");
}

QString Source_Reseau::Ligne_En_Service() const
{
    // The line settings do not concern a network source.
    QString ligne = QStringLiteral("source réseau %1").arg(m_texte_adresse);
    if (!m_ouvert)
        ligne += QStringLiteral(", pas encore jointe");
    return ligne;
}

void Source_Reseau::Fermer()
{
    if (!m_active)
        return;
    m_active = false;
    m_ouvert = false;
    m_reprise->stop();
    m_attente.clear();
    m_pertes = {};
    Couper();
}

Octets_Horodates Source_Reseau::Lire_Tout()
{
    // Emptied before Place_Liberee, so Place() is back at its maximum there and bytes received
    // during that call wait for the next read.
    Octets_Horodates lus = std::exchange(m_attente, {});
    if (!lus.isEmpty())
        Place_Liberee();
    return lus;
}

Pertes_Attente Source_Reseau::Prendre_Pertes()
{
    return std::exchange(m_pertes, {});
}

void Source_Reseau::Perdre_Datagramme(qint64 octets)
{
    m_pertes += {octets, 1};
}

int Source_Reseau::Reprise_Programmee_Ms() const
{
    return m_reprise->isActive() ? m_reprise->interval() : 0;
}

void Source_Reseau::Regler_Reprises(int premiere_ms, int derniere_ms)
{
    // Values are clamped: (0, 0) gives 1 and 1, (800, 200) gives 800 and 800.
    m_premiere_ms = std::max(1, premiere_ms);
    m_derniere_ms = std::max(m_premiere_ms, derniere_ms);
}

void Source_Reseau::Reussir()
{
    m_ouvert = true;
    m_echec_dit = false;
    m_delai_ms = m_premiere_ms;
    Q_EMIT Ouverte();
}

void Source_Reseau::Echouer(const Echec &echec)
{
    Couper();
    // Armed before the signal, so a slot that calls Fermer stops this retry too.
    Programmer_Reprise();
    if (m_en_ouverture)
        m_echec_ouverture = echec;
    Q_EMIT Tentative_Echouee(echec, !std::exchange(m_echec_dit, true));
}

void Source_Reseau::Perdre(const Echec &echec)
{
    Couper();
    m_ouvert = false;
    Programmer_Reprise(); // from the first wait again, as Reussir left it
    // The line's loss counts as told: failed retries after it carry a_dire false until Reussir.
    m_echec_dit = true;
    Q_EMIT Liaison_Perdue(echec);
}

void Source_Reseau::Recevoir(const QByteArray &octets)
{
    if (octets.isEmpty())
        return;
    m_attente.Ajouter(octets, Horloge_Arrivees::Maintenant_Ms());
    Q_EMIT Donnees_Arrivees();
}

void Source_Reseau::Lacher(QAbstractSocket *socket)
{
    if (!socket)
        return;
    // Comes before abort(), which can emit signals synchronously.
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void Source_Reseau::Programmer_Reprise()
{
    m_reprise->start(m_delai_ms);
    // With the default limits the waits run 500, 1000, 2000, 4000, then 5000 ms.
    m_delai_ms = std::min(2 * m_delai_ms, m_derniere_ms);
}

void Source_Reseau::Reprendre()
{
    if (m_active && !m_ouvert)
        Tenter();
}

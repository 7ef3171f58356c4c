#include "Source_Serie.h"

#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"

Source_Serie::Source_Serie(QObject *parent)
    : Source_Octets(parent)
    , m_liaison(new Liaison_Serie(this))
    , m_surveillance(new Surveillance_Peripherique(this))
{
    connect(m_liaison, &Liaison_Serie::Donnees_Arrivees, this, &Source_Octets::Donnees_Arrivees);
    connect(m_liaison, &Liaison_Serie::Liaison_Perdue, this, [this](const Echec &echec) {
        Attendre_Retour(true);
        Q_EMIT Liaison_Perdue(echec);
    });
    connect(m_surveillance, &Surveillance_Peripherique::Retablie, this, &Source_Octets::Ouverte);
    // Each return of the device that fails is news to the user: it came back, and this is why
    // it was not taken.
    connect(m_surveillance, &Surveillance_Peripherique::Refusee, this,
            [this](const Echec &echec) { Q_EMIT Tentative_Echouee(echec, true); });
}

Source_Serie::~Source_Serie()
{
    Fermer();
}

Echec Source_Serie::Ouvrir(const Ouverture &ouverture)
{
    Fermer();
    m_ouverture = ouverture;
    const Echec echec = m_liaison->Ouvrir_Liaison(ouverture.adresse, ouverture.settings, ouverture.flux);
    if (echec.cause == Cause::Peripherique_Absent)
        Attendre_Retour(false);
    return echec;
}

void Source_Serie::Fermer()
{
    m_surveillance->Arreter();
    m_liaison->Fermer_Liaison();
}

bool Source_Serie::Est_Ouvert() const
{
    return m_liaison->Est_Ouvert();
}

bool Source_Serie::Reprend() const
{
    return !m_liaison->Est_Ouvert() && m_surveillance->Active();
}

QString Source_Serie::Description() const
{
    const QString chemin = m_liaison->Peripherique();
    const auto &identite = m_liaison->Identite();
    const QString appareil = identite && identite->chemin == chemin && !identite->usb.isEmpty()
                                 ? identite->Description()
                                 : chemin;
    return QStringLiteral("Périphérique %1").arg(appareil);
}

QString Source_Serie::Ligne_En_Service() const
{
    const QString &chemin = m_ouverture.adresse;
    QString ligne = QStringLiteral("périphérique %1, ligne %2, contrôle de flux %3")
                        .arg(chemin.isEmpty() ? QStringLiteral("?") : chemin,
                             m_ouverture.settings.isEmpty() ? QStringLiteral("?") : m_ouverture.settings,
                             Variable::Lire_Table(Variable::Table_Flux, qint16(m_ouverture.flux))
                                 .value_or(QStringLiteral("?")));
    if (!Est_Ouvert())
        ligne += QStringLiteral(", port non ouvert");
    return ligne;
}

std::optional<Identite_Peripherique> Source_Serie::Identite() const
{
    return m_liaison->Est_Ouvert() ? m_liaison->Identite() : std::nullopt;
}

std::optional<Compteurs_Noyau::Compteurs> Source_Serie::Compteurs_Erreurs() const
{
    return m_liaison->Compteurs_Erreurs();
}

qint64 Source_Serie::Octets_En_Attente() const
{
    return m_liaison->Octets_En_Attente();
}

Octets_Horodates Source_Serie::Lire_Tout()
{
    return m_liaison->Lire_Tout_Horodate();
}

// The device is missing (`perte` false) or the line to it was lost: watch for the same
// device to come back and reopen it as it was opened. A device that was being received
// is reopened only when what reappears under its name is that device. True when watching.
bool Source_Serie::Attendre_Retour(bool perte)
{
    const QString chemin = m_liaison->Peripherique();
    const std::optional<Identite_Peripherique> recu = perte ? m_liaison->Identite() : std::nullopt;
    const auto rouvrir = [this, chemin, ouverture = m_ouverture, recu]() -> std::optional<Echec> {
        if (Ports_Series::Choisir(ouverture.port).chemin != chemin)
            return std::nullopt; // the port has been given another device since
        if (recu) {
            const std::optional<Identite_Peripherique> present = Identite::Lire(chemin);
            if (!present)
                return Echec(Cause::Peripherique_Absent, {chemin});
            if (!Identite::Meme_Peripherique(*recu, *present))
                return Echec(Cause::Autre_Peripherique, {chemin, present->Description()});
        }
        return m_liaison->Ouvrir_Liaison(chemin, ouverture.settings, ouverture.flux);
    };
    return !Identite::Est_Pseudo_Terminal_Nu(chemin) && m_surveillance->Surveiller(chemin, rouvrir);
}

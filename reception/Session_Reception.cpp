#include "Session_Reception.h"

#include "Boucle_Reception.h"
#include "Echec_Port.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Surveillance_Peripherique.h"

#include <QScopeGuard>

Session_Reception::Session_Reception(QObject *parent)
    : QObject(parent)
    , m_liaison(new Liaison_Serie(this))
    , m_boucle(new Boucle_Reception(*m_liaison, this))
    , m_surveillance(new Surveillance_Peripherique(this))
    , m_journal(std::make_unique<Journal_Reception>())
    , m_ligne_en_service(QStringLiteral("réception pas encore commencée"))
{
    connect(m_boucle, &Boucle_Reception::Bloc_Lu, this, [this](const QByteArray &octets) {
        if (!octets.isEmpty()) {
            m_octets += octets.size();
            ++m_blocs;
        }
        Noter(m_journal->Noter_Bloc(octets));
    });
    // The bar is moved before it is recorded.
    connect(m_boucle, &Boucle_Reception::Barre, this, [this](int index, int valeur) {
        Q_EMIT Barre(index, valeur);
        Noter(m_journal->Noter_Barre(index, valeur));
    });
    connect(m_liaison, &Liaison_Serie::Liaison_Perdue, this, [this](const Echec &echec) {
        m_boucle->Activer_Timer1(false);
        m_echec = echec;
        const bool reprise = Attendre_Retour(true);
        Q_EMIT Perdue(echec, reprise);
        // The journal keeps the sentence the user reads.
        Noter(m_journal->Noter_Perte(Echec_Port::Perte(m_port, Peripherique(), echec, reprise).Message()));
    });
    connect(m_surveillance, &Surveillance_Peripherique::Retablie, this, [this] {
        m_echec = {};
        m_boucle->Activer_Timer1(true);
        Noter(m_journal->Noter_Reprise(m_ligne_en_service));
        Q_EMIT Retablie();
    });
    connect(m_surveillance, &Surveillance_Peripherique::Refusee, this, [this](const Echec &echec) {
        m_echec = echec;
        Q_EMIT Refusee(echec);
    });
}

Session_Reception::~Session_Reception()
{
    Arreter();
    Arreter_Journal();
}

Session_Reception::Etat Session_Reception::Etat_Liaison() const
{
    if (m_liaison->Est_Ouvert())
        return Etat::Ouvert;
    if (m_surveillance->Active())
        return Etat::En_Attente;
    return m_echec.cause == Cause::Peripherique_Perdu ? Etat::Perdu : Etat::Ferme;
}

QString Session_Reception::Peripherique() const
{
    return m_liaison->Peripherique();
}

Session_Reception::Issue Session_Reception::Entrer(const Variable::Parametres &parametres,
                                                   qint32 vitesse_autre)
{
    // Read once: the port is opened on it and the journal names it, whatever happens next.
    const Ports_Series::Choix choix = Ports_Series::Choisir(parametres.Port);
    const auto noter = qScopeGuard([this, &choix, &parametres, vitesse_autre] {
        Noter_Entree(choix.chemin, parametres, vitesse_autre);
    });

    m_surveillance->Arreter();
    m_liaison->Fermer_Liaison();
    m_echec = {};
    m_octets = m_blocs = 0;

    // A setting outside its table cannot reach the port: the port stays closed.
    const Echec indices = Variable::Verifier_Indices(parametres);
    const auto settings = Variable::Compose_Settings(parametres, vitesse_autre);
    if (indices || !settings) {
        m_echec = indices;
        m_boucle->Activer_Timer1(false);
        return Issue::Reglage_Refuse;
    }
    m_port = parametres.Port;
    m_settings = *settings;
    m_flux = parametres.Flux;
    m_echec = choix.echec ? choix.echec : m_liaison->Ouvrir_Liaison(choix.chemin, m_settings, m_flux);
    if (m_echec) {
        m_boucle->Activer_Timer1(false);
        if (m_echec.cause != Cause::Peripherique_Absent)
            return Issue::Refusee;
        return Attendre_Retour(false) ? Issue::Absent_Attendu : Issue::Absent;
    }
    m_boucle->Activer_Timer1(true);
    return Issue::Ouverte;
}

void Session_Reception::Fermer_Port()
{
    m_liaison->Fermer_Liaison();
    m_boucle->Activer_Timer1(false);
}

void Session_Reception::Arreter()
{
    m_surveillance->Arreter();
    m_boucle->Interrompre(); // Timer3 off: a waiting cycle stops where it is
    Fermer_Port();
}

// The port's device is missing (`perte` false) or the line to it was lost: watch for
// the same device to come back and reopen it as it was opened. A device that was
// being received is reopened only when what reappears under its name is that
// device; a pseudo-terminal named by its number is not watched at all, since
// whatever takes that number next is someone else's terminal. True when watching.
bool Session_Reception::Attendre_Retour(bool perte)
{
    const QString chemin = m_liaison->Peripherique();
    const std::optional<Identite_Peripherique> recu = perte ? m_liaison->Identite() : std::nullopt;
    const auto rouvrir = [this, chemin, port = m_port, settings = m_settings, flux = m_flux,
                          recu]() -> std::optional<Echec> {
        if (Ports_Series::Choisir(port).chemin != chemin)
            return std::nullopt; // the port has been given another device since
        if (recu) {
            const std::optional<Identite_Peripherique> present = Identite::Lire(chemin);
            if (!present)
                return Echec(Cause::Peripherique_Absent, {chemin});
            if (!Identite::Meme_Peripherique(*recu, *present))
                return Echec(Cause::Autre_Peripherique, {chemin, present->Description()});
        }
        return m_liaison->Ouvrir_Liaison(chemin, settings, flux);
    };
    return !Identite::Est_Pseudo_Terminal_Nu(chemin) && m_surveillance->Surveiller(chemin, rouvrir);
}

void Session_Reception::Choisir_Decodage(Decodeur::Regle_Decodage regle)
{
    if (regle == m_boucle->Regle())
        return;
    m_boucle->Choisir_Regle(regle);
    Q_EMIT Decodage_Change(regle);
}

Decodeur::Regle_Decodage Session_Reception::Decodage() const
{
    return m_boucle->Regle();
}

Echec Session_Reception::Demarrer_Journal(const QString &chemin)
{
    return m_journal->Ouvrir(chemin, m_ligne_en_service);
}

void Session_Reception::Arreter_Journal()
{
    // A failure to write this last line has nothing left to stop.
    m_journal->Noter_Fin();
    m_journal->Fermer();
}

void Session_Reception::Noter_Alerte(const QString &alerte)
{
    Noter(m_journal->Noter_Alerte(alerte));
}

void Session_Reception::Noter_Entree(const QString &peripherique, const Variable::Parametres &parametres,
                                     qint32 vitesse_autre)
{
    const auto settings = Variable::Compose_Settings(parametres, vitesse_autre);
    m_ligne_en_service =
        QStringLiteral("périphérique %1, ligne %2, contrôle de flux %3")
            .arg(peripherique.isEmpty() ? QStringLiteral("?") : peripherique,
                 settings.value_or(QStringLiteral("?")),
                 Variable::Lire_Table(Variable::Table_Flux, parametres.Flux).value_or(QStringLiteral("?")));
    if (!m_liaison->Est_Ouvert())
        m_ligne_en_service += QStringLiteral(", port non ouvert");
    Noter(m_journal->Noter_Entree(m_ligne_en_service));
}

void Session_Reception::Noter(const Echec &echec)
{
    if (echec)
        Q_EMIT Journal_Arrete(echec);
}

#include "Session_Reception.h"

#include "Adresse_Reseau.h"
#include "Boucle_Reception.h"
#include "Echec_Port.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Ports_Series.h"
#include "Relais_Source.h"
#include "Source_Tcp.h"
#include "Source_Udp.h"
#include "Surveillance_Peripherique.h"

#include <QScopeGuard>

#include <utility>

Session_Reception::Session_Reception(QObject *parent)
    : QObject(parent)
    , m_liaison(new Liaison_Serie(this))
    , m_tcp(new Source_Tcp(this))
    , m_udp(new Source_Udp(this))
    , m_relais(new Relais_Source(*m_liaison, this))
    , m_boucle(new Boucle_Reception(*m_relais, this))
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
        m_ouverte_depuis_entree = true;
        m_boucle->Activer_Timer1(true);
        Noter(m_journal->Noter_Reprise(m_ligne_en_service));
        Q_EMIT Retablie();
    });
    connect(m_surveillance, &Surveillance_Peripherique::Refusee, this, [this](const Echec &echec) {
        m_echec = echec;
        Q_EMIT Refusee(echec);
    });
    Suivre_Reseau(m_tcp);
    Suivre_Reseau(m_udp);
}

// A network source tries again by itself: the session says its first failure and its
// loss once each, and its return.
void Session_Reception::Suivre_Reseau(Source_Reseau *source)
{
    connect(source, &Source_Reseau::Ouverte, this, [this, source] {
        if (source != m_reseau)
            return;
        const bool apres_echec = bool(m_echec);
        m_echec = {};
        m_ouverte_depuis_entree = true;
        if (m_en_entree)
            return;
        // A new connection is a new stream: no frame is completed with bytes from before.
        m_boucle->Activer_Timer1(false);
        m_boucle->Activer_Timer1(true);
        if (std::exchange(m_perte_notee, false))
            Noter(m_journal->Noter_Reprise(m_ligne_en_service));
        if (apres_echec)
            Q_EMIT Retablie();
        else
            Q_EMIT Connectee();
    });
    connect(source, &Source_Reseau::Tentative_Echouee, this, [this, source](const Echec &echec) {
        if (source != m_reseau)
            return;
        const bool deja_dit = bool(m_echec);
        m_echec = echec;
        if (!m_en_entree && !deja_dit)
            Q_EMIT Refusee(echec);
    });
    connect(source, &Source_Reseau::Liaison_Perdue, this, [this, source](const Echec &echec) {
        if (source != m_reseau)
            return;
        // Polling stays on: what the source received before it failed is still read.
        m_echec = echec;
        Q_EMIT Perdue(echec, true);
        m_perte_notee = true;
        Noter(m_journal->Noter_Perte(Echec_Port::Perte(m_port, Peripherique(), echec, true).Message()));
    });
}

Session_Reception::~Session_Reception()
{
    Arreter();
    Arreter_Journal();
}

Session_Reception::Etat Session_Reception::Etat_Liaison() const
{
    if (m_reseau)
        return m_reseau->Est_Ouvert() ? Etat::Ouvert : m_reseau->Active() ? Etat::En_Attente : Etat::Ferme;
    if (m_liaison->Est_Ouvert())
        return Etat::Ouvert;
    if (m_surveillance->Active())
        return Etat::En_Attente;
    return m_echec.cause == Cause::Peripherique_Perdu ? Etat::Perdu : Etat::Ferme;
}

QString Session_Reception::Peripherique() const
{
    return m_reseau ? m_chemin_reseau : m_liaison->Peripherique();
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
    m_tcp->Fermer();
    m_udp->Fermer();
    m_reseau = nullptr;
    m_relais->Choisir(*m_liaison);
    m_echec = {};
    m_octets = m_blocs = 0;
    m_ouverte_depuis_entree = false;
    m_perte_notee = false;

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
    if (!choix.echec && Adresse_Reseau::Est_Reseau(choix.chemin))
        return Entrer_Reseau(choix.chemin);
    m_echec = choix.echec ? choix.echec : m_liaison->Ouvrir_Liaison(choix.chemin, m_settings, m_flux);
    if (m_echec) {
        m_boucle->Activer_Timer1(false);
        if (m_echec.cause != Cause::Peripherique_Absent)
            return Issue::Refusee;
        return Attendre_Retour(false) ? Issue::Absent_Attendu : Issue::Absent;
    }
    m_boucle->Activer_Timer1(true);
    m_ouverte_depuis_entree = true;
    return Issue::Ouverte;
}

// The port maps to a robot on the network: its source is reached, the line settings
// left aside.
Session_Reception::Issue Session_Reception::Entrer_Reseau(const QString &chemin)
{
    Echec refus;
    const std::optional<Adresse_Reseau::Adresse> adresse = Adresse_Reseau::Lire(chemin, &refus);
    if (!adresse) { // Ports_Series::Choisir lets none through; should one come, it opens nothing
        m_echec = refus;
        m_boucle->Activer_Timer1(false);
        return Issue::Refusee;
    }
    m_reseau = adresse->protocole == Adresse_Reseau::Protocole::Tcp ? static_cast<Source_Reseau *>(m_tcp)
                                                                    : m_udp;
    m_chemin_reseau = chemin;
    m_relais->Choisir(*m_reseau);
    m_boucle->Activer_Timer1(true);
    m_en_entree = true;
    m_reseau->Ouvrir(*adresse);
    m_en_entree = false;
    if (m_reseau->Est_Ouvert())
        return Issue::Ouverte;
    return m_echec ? Issue::Refusee : Issue::En_Connexion;
}

void Session_Reception::Fermer_Port()
{
    m_liaison->Fermer_Liaison();
    m_tcp->Fermer();
    m_udp->Fermer();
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
    if (m_reseau) {
        // The line settings do not concern a network source.
        m_ligne_en_service = QStringLiteral("source réseau %1").arg(peripherique);
        if (!m_reseau->Est_Ouvert())
            m_ligne_en_service += QStringLiteral(", pas encore jointe");
        Noter(m_journal->Noter_Entree(m_ligne_en_service));
        return;
    }
    const auto settings = Variable::Compose_Settings(parametres, vitesse_autre);
    m_ligne_en_service =
        QStringLiteral("périphérique %1, ligne %2, contrôle de flux %3")
            .arg(peripherique.isEmpty() ? QStringLiteral("?") : peripherique,
                 settings.value_or(QStringLiteral("?")),
                 Variable::Lire_Table(Variable::Table_Flux, parametres.Flux).value_or(QStringLiteral("?")));
    if (!m_liaison->Est_Ouvert())
        m_ligne_en_service += QStringLiteral(", port non ouvert");
    Noter(m_journal->Noter_Entree(m_ligne_en_service));
    Q_EMIT Entree();
}

void Session_Reception::Noter(const Echec &echec)
{
    if (echec)
        Q_EMIT Journal_Arrete(echec);
}

#include "Session_Reception.h"

#include "Boucle_Reception.h"
#include "Echec_Port.h"
#include "Fabrique_Source.h"
#include "Journal_Reception.h"
#include "Ports_Series.h"
#include "Source_Octets.h"

#include <QScopeGuard>

Session_Reception::Session_Reception(QObject *parent)
    : QObject(parent)
    , m_boucle(new Boucle_Reception(this))
    , m_journal(std::make_unique<Journal_Reception>())
    , m_ligne_en_service(QStringLiteral("réception pas encore commencée"))
{
    connect(m_boucle, &Boucle_Reception::Lu, this, [this](const Lecture &lecture) {
        Noter_Lecture(lecture);
        Q_EMIT Lu(lecture);
    });
}

Session_Reception::~Session_Reception()
{
    Arreter();
    Arreter_Journal();
}

// What the source says happens to it, said once each: its loss, a failure to come back
// (once in a row, unless each is news), and its opening or return.
void Session_Reception::Suivre_Source()
{
    Source_Octets *source = m_source.get();
    connect(source, &Source_Octets::Ouverte, this, [this] {
        const bool apres_echec = bool(m_echec);
        m_echec = {};
        m_ouverte_depuis_entree = true;
        if (m_en_entree)
            return;
        // A new opening is a new stream: no frame is completed with bytes from before.
        m_boucle->Activer_Timer1(false);
        m_boucle->Activer_Timer1(true);
        if (!apres_echec) {
            Q_EMIT Connectee();
            return;
        }
        Noter(m_journal->Noter_Reprise(m_source->Ligne_En_Service()));
        Q_EMIT Retablie();
    });
    connect(source, &Source_Octets::Tentative_Echouee, this, [this](const Echec &echec, bool a_dire) {
        m_echec = echec;
        if (!m_en_entree && a_dire)
            Q_EMIT Refusee(echec);
    });
    connect(source, &Source_Octets::Liaison_Perdue, this, [this](const Echec &echec) {
        // Polling stays on: what the source received before it failed is still read.
        m_echec = echec;
        m_boucle->Activer_Timer1(true);
        const bool reprise = m_source->Reprend();
        Q_EMIT Perdue(echec, reprise);
        // The journal keeps the sentence the user reads.
        Noter(m_journal->Noter_Perte(Echec_Port::Perte(m_port, m_adresse, echec, reprise).Message()));
    });
}

Session_Reception::Etat Session_Reception::Etat_Liaison() const
{
    if (!m_source)
        return Etat::Ferme;
    if (m_source->Est_Ouvert())
        return Etat::Ouvert;
    if (m_source->Reprend())
        return Etat::En_Attente;
    return m_echec.cause == Cause::Peripherique_Perdu ? Etat::Perdu : Etat::Ferme;
}

QString Session_Reception::Description_Source() const
{
    return m_source ? m_source->Description() : QString();
}

QString Session_Reception::Remarque_Source() const
{
    return m_source ? m_source->Remarque() : QString();
}

std::optional<Identite_Peripherique> Session_Reception::Identite() const
{
    return m_source ? m_source->Identite() : std::nullopt;
}

std::optional<Compteurs_Noyau::Compteurs> Session_Reception::Compteurs_Erreurs() const
{
    return m_source ? m_source->Compteurs_Erreurs() : std::nullopt;
}

Session_Reception::Issue Session_Reception::Entrer(const Variable::Parametres &parametres,
                                                   qint32 vitesse_autre)
{
    // Read once: the source is opened on it and the journal names it, whatever happens next.
    const Ports_Series::Choix choix = Ports_Series::Choisir(parametres.Port);
    bool tentee = false; // whether the source was opened on it, and so can describe it
    const auto noter = qScopeGuard([this, &tentee, &choix] {
        m_ligne_en_service = tentee ? m_source->Ligne_En_Service()
                                    : QStringLiteral("%1, port non ouvert").arg(choix.chemin);
        Noter(m_journal->Noter_Entree(m_ligne_en_service));
        Q_EMIT Entree();
    });

    Fermer_Port();
    m_echec = {};
    m_octets = m_blocs = 0;
    m_ouverte_depuis_entree = false;
    m_adresse = choix.chemin;

    // A source of the same kind is opened again; another kind replaces it.
    if (!m_source || !Fabrique_Source::Convient(*m_source, choix.chemin)) {
        m_boucle->Choisir_Source(nullptr);
        if (Source_Octets *ancienne = m_source.release()) {
            // Nothing it may still have to say reaches the session; deleted later, since
            // this may run inside one of its own signals.
            ancienne->disconnect(this);
            ancienne->deleteLater();
        }
        m_source = Fabrique_Source::Creer(choix.chemin, this);
        Suivre_Source();
        m_boucle->Choisir_Source(m_source.get());
    }

    // A setting outside its table cannot reach the port: the port stays closed.
    const Echec indices = Variable::Verifier_Indices(parametres);
    const auto settings = Variable::Compose_Settings(parametres, vitesse_autre);
    if (indices || !settings) {
        m_echec = indices;
        return Issue::Reglage_Refuse;
    }
    m_port = parametres.Port;
    if (choix.echec) {
        m_echec = choix.echec;
        return Issue::Refusee;
    }
    m_en_entree = tentee = true;
    const Echec echec = m_source->Ouvrir({choix.chemin, *settings, parametres.Flux, parametres.Port});
    m_en_entree = false;
    if (echec)
        m_echec = echec;
    // Polled once open; a source on its way starts the polling when it opens.
    m_ouverte_depuis_entree = m_source->Est_Ouvert();
    m_boucle->Activer_Timer1(m_source->Est_Ouvert());
    return Issue_Ouverture(m_echec);
}

Session_Reception::Issue Session_Reception::Issue_Ouverture(const Echec &echec) const
{
    if (m_source->Est_Ouvert())
        return Issue::Ouverte;
    if (!echec)
        return Issue::En_Connexion;
    // A source that waits for its device to appear says it is missing; any other failure
    // is a refusal, whether or not the source tries again.
    if (echec.cause == Cause::Peripherique_Absent)
        return m_source->Reprend() ? Issue::Absent_Attendu : Issue::Absent;
    return Issue::Refusee;
}

void Session_Reception::Fermer_Port()
{
    if (m_source)
        m_source->Fermer();
    m_boucle->Activer_Timer1(false);
}

void Session_Reception::Arreter()
{
    m_boucle->Interrompre(); // Timer3 off: a waiting cycle stops where it is
    Fermer_Port();
}

void Session_Reception::Noter_Lecture(const Lecture &lecture)
{
    if (!lecture.pertes.isEmpty())
        Noter(m_journal->Noter_Remarque(
            QStringLiteral("%1 octets perdus en %2 datagrammes avant cette lecture : les octets en attente "
                           "de lecture avaient atteint leur limite")
                .arg(lecture.pertes.octets)
                .arg(lecture.pertes.datagrammes)));
    if (lecture.octets.isEmpty())
        return;
    m_octets += lecture.octets.size();
    ++m_blocs;
    const qint64 attente = lecture.Attente_Ms();
    if (attente > Attente_Notee_Ms && m_journal->Est_Ouvert()) {
        const QString ouvert = m_ouvert_par ? m_ouvert_par() : QString();
        Noter(m_journal->Noter_Remarque(
            QStringLiteral("lecture attendue %1 ms après l'arrivée de son premier octet%2")
                .arg(attente)
                .arg(ouvert.isEmpty() ? QString() : QStringLiteral(" (ouvert : %1)").arg(ouvert))));
    }
    Noter(m_journal->Noter_Bloc(lecture.octets));
    // The bars are moved by whoever shows them, after this; the journal records them here.
    for (const Lecture::Barre_Reglee &barre : lecture.barres)
        Noter(m_journal->Noter_Barre(barre.index, barre.valeur));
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

void Session_Reception::Noter(const Echec &echec)
{
    if (echec)
        Q_EMIT Journal_Arrete(echec);
}

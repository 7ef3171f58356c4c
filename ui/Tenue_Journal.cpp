/*
 * Passes what happens on the serial line to the session's journal and keeps the reception area
 * informed of whether one is being written. Signals bring the blocks, bar values, losses and menu
 * requests; the owner reports entries into reception and returns of the device by direct calls.
 * The result of each note goes through Suivre, which stays silent on success and turns a failure
 * into a message. The description of the line in service is kept between calls, so that a journal
 * opened midway can still say what it records.
 */
#include "Tenue_Journal.h"

#include "Boucle_Reception.h"
#include "Echec_Port.h"
#include "Fichier_Vidage.h"
#include "Journal_Reception.h"
#include "Liaison_Serie.h"
#include "Placement.h"
#include "Surveillance_Peripherique.h"
#include "Variable.h"
#include "Zone_Reception.h"

#include <QDateTime>
#include <QMessageBox>
#include <QWidget>

// Build this after the window has connected its own slot to Liaison_Perdue: Qt calls slots in the
// order of their connection. The objects received by reference must outlive this one.
Tenue_Journal::Tenue_Journal(QWidget *fenetre, Boucle_Reception &boucle, Liaison_Serie &liaison,
                             Surveillance_Peripherique &surveillance, Zone_Reception &zone,
                             std::function<qint16()> port_ouvert)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_liaison(liaison)
    , m_surveillance(surveillance)
    , m_zone(zone)
    , m_port_ouvert(std::move(port_ouvert))
    , m_journal(std::make_unique<Journal_Reception>())
    , m_ligne_en_service(QStringLiteral("réception pas encore commencée"))
{
    connect(&boucle, &Boucle_Reception::Bloc_Lu, this,
            [this](const QByteArray &octets) { Suivre(m_journal->Noter_Bloc(octets)); });
    connect(&boucle, &Boucle_Reception::Barre, this,
            [this](int index, int valeur) { Suivre(m_journal->Noter_Barre(index, valeur)); });
    // Made after the window's own handling of the loss, which has started the watch by
    // the time this runs: the journal keeps the sentence the user read.
    connect(&liaison, &Liaison_Serie::Liaison_Perdue, this, [this](const Echec &echec) {
        // The port number is asked for at the moment of the loss, since it may have changed since
        // construction.
        Suivre(m_journal->Noter_Perte(
            Echec_Port::Perte(m_port_ouvert(), m_liaison.Peripherique(), echec, m_surveillance.Active())
                .Message()));
    });
    connect(&zone, &Zone_Reception::Arret_Journal_Demande, this, &Tenue_Journal::Arreter);
    connect(&zone, &Zone_Reception::Journal_Demande, this, [this] {
        // Year first and fixed widths, so that the proposed names sort by time.
        const QString nom =
            QStringLiteral("journal-%1.txt")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        Fichier_Vidage::Demander_Fichier(m_fenetre,
                                         QStringLiteral("Enregistrer la réception dans un journal"), nom,
                                         [this](const QString &chemin) { Demarrer_Et_Dire(chemin); });
    });
}

// Defined here, where Journal_Reception is a complete type; the header only declares it, and
// unique_ptr could not delete it there.
Tenue_Journal::~Tenue_Journal() = default;

Echec Tenue_Journal::Demarrer(const QString &chemin)
{
    const Echec echec = m_journal->Ouvrir(chemin, m_ligne_en_service);
    // The area is told the journal's real state, whether the opening succeeded or not.
    m_zone.Indiquer_Journal(m_journal->Est_Ouvert());
    return echec;
}

Echec Tenue_Journal::Demarrer_Et_Dire(const QString &chemin)
{
    const Echec echec = Demarrer(chemin);
    if (echec)
        Signaler(echec);
    return echec;
}

void Tenue_Journal::Arreter()
{
    m_journal->Fermer();
    m_zone.Indiquer_Journal(false);
}

const Journal_Reception &Tenue_Journal::Journal() const
{
    return *m_journal;
}

// Call it once the opening of the port has been tried, because the text says whether the port is
// open. A setting that cannot be put into words appears as "?" and does not prevent the note.
void Tenue_Journal::Noter_Entree(const QString &peripherique)
{
    using Variable::Parametres_Port;
    const auto settings = Variable::Compose_Settings(Parametres_Port);
    m_ligne_en_service = QStringLiteral("périphérique %1, ligne %2, contrôle de flux %3")
                             .arg(peripherique.isEmpty() ? QStringLiteral("?") : peripherique,
                                  settings.value_or(QStringLiteral("?")),
                                  Variable::Lire_Table(Variable::Table_Flux, Parametres_Port.Flux)
                                      .value_or(QStringLiteral("?")));
    if (!m_liaison.Est_Ouvert())
        m_ligne_en_service += QStringLiteral(", port non ouvert");
    // The member is set first: Demarrer and Noter_Reprise use the same text later.
    Suivre(m_journal->Noter_Entree(m_ligne_en_service));
}

void Tenue_Journal::Noter_Reprise()
{
    // The description is not rebuilt, so the return is noted with the settings of the last entry.
    Suivre(m_journal->Noter_Reprise(m_ligne_en_service));
}

void Tenue_Journal::Suivre(const Echec &echec)
{
    // An Echec tests true when there is a failure.
    if (!echec)
        return;
    m_zone.Indiquer_Journal(false);
    Signaler(echec);
}

void Tenue_Journal::Signaler(const Echec &echec)
{
    // Apart from the link's message, and never blocking: reception goes on behind it.
    if (!m_boite_journal) {
        // One box serves for all failures: a new one replaces the text of the last instead of
        // piling up windows. The QPointer becomes null if the box is deleted, and another is then
        // made.
        m_boite_journal = Placement::Avertissement(m_fenetre, QStringLiteral("Message_Journal"),
                                                   QStringLiteral("Kessimo"), Qt::NonModal);
    }
    m_boite_journal->setText(echec.Message());
    Placement::Montrer_Sur(m_boite_journal, m_fenetre);
}

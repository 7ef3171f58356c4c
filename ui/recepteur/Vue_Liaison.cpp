/*
 * Shows the state of a reception session in three places: a banner and announcements in the
 * reception area, and the tooltip and accessible description of a label. State signals lead to
 * Actualiser, which asks the session for its present state and device and rewrites all of them.
 * Reads take a lighter path that touches the accessible description alone, at a limited rate, and
 * the tooltip is rebuilt when Qt is about to show it.
 */
#include "Vue_Liaison.h"

#include "Session_Reception.h"
#include "Zone_Reception.h"

#include <QEvent>
#include <QLabel>

namespace {

// Shortest time between two rewrites caused by reads: one 400 ms after the last leaves the
// description alone, one at 1000 ms rewrites it.
constexpr qint64 Intervalle_Description_Ms = 1000;

// "1 octet", "0 octet", "4 octets": French counts up to one take the singular.
QString Compte(qint64 nombre, const QString &mot)
{
    return QStringLiteral("%1 %2%3").arg(QString::number(nombre), mot,
                                         nombre > 1 ? QStringLiteral("s") : QString());
}

QString Nom_Etat(Session_Reception::Etat etat)
{
    switch (etat) {
    case Session_Reception::Etat::Ouvert: return QStringLiteral("ouvert");
    case Session_Reception::Etat::Perdu: return QStringLiteral("perdu");
    case Session_Reception::Etat::En_Attente: return QStringLiteral("en attente");
    case Session_Reception::Etat::Ferme: break;
    }
    return QStringLiteral("non ouvert");
}

} // namespace

// The label is the parent and deletes this object with itself; the area and the session are held
// by reference and must stay alive as long as signals can arrive.
Vue_Liaison::Vue_Liaison(QLabel &etiquette_port, Zone_Reception &zone, Session_Reception &session)
    : QObject(&etiquette_port)
    , m_etiquette(etiquette_port)
    , m_zone(zone)
    , m_session(session)
{
    m_etiquette.installEventFilter(this);
    // Actualiser announces nothing for an open line, whose banner is empty, so the return is
    // announced here.
    connect(&session, &Session_Reception::Retablie, this, [this] {
        Actualiser();
        m_zone.Annoncer(QStringLiteral("Liaison rétablie avec %1").arg(m_session.Peripherique()));
    });
    connect(&session, &Session_Reception::Perdue, this, &Vue_Liaison::Actualiser);
    connect(&session, &Session_Reception::Refusee, this, &Vue_Liaison::Actualiser);
    connect(&session, &Session_Reception::Connectee, this, &Vue_Liaison::Actualiser);
    connect(&session, &Session_Reception::Lu, this, [this] {
        // The timer is invalid until its first start, so the first read is described at once if
        // Actualiser has not run before.
        if (m_depuis_description.isValid() && m_depuis_description.elapsed() < Intervalle_Description_Ms)
            return;
        m_depuis_description.start();
        m_etiquette.setAccessibleDescription(Description());
    });
}

QString Vue_Liaison::Description() const
{
    if (m_session.Peripherique().isEmpty())
        return QStringLiteral("Réception pas encore commencée");
    const QString remarque = m_session.Remarque_Source();
    // A single arg call fills all five places in one pass, so a "%1" inside a device's name is not
    // taken for a marker. One byte in 12 blocks reads "1 octet en 12 blocs".
    return QStringLiteral("%1 (%2) : %3 en %4 depuis l'entrée en réception%5")
        .arg(m_session.Description_Source(), Nom_Etat(m_session.Etat_Liaison()),
             Compte(m_session.Octets_Recus(), QStringLiteral("octet")),
             Compte(m_session.Blocs_Recus(), QStringLiteral("bloc")),
             remarque.isEmpty() ? QString() : QStringLiteral(" ; ") + remarque);
}

void Vue_Liaison::Actualiser()
{
    const QString chemin = m_session.Peripherique();
    const Session_Reception::Etat etat = m_session.Etat_Liaison();
    QString bandeau;
    switch (etat) {
    case Session_Reception::Etat::En_Attente:
        // Missing from the entry on, or lost since.
        bandeau = m_session.Jamais_Ouverte()
                      ? QStringLiteral("En attente de %1").arg(chemin)
                      : QStringLiteral("Liaison perdue : en attente de %1").arg(chemin);
        break;
    case Session_Reception::Etat::Perdu:
        bandeau = QStringLiteral("Liaison perdue avec %1").arg(chemin);
        break;
    default: break;
    }
    m_zone.Indiquer_Liaison(bandeau);
    // Said once when the line comes to that state: a retry that fails again while the
    // device is awaited says nothing new.
    if (!bandeau.isEmpty() && (etat != m_etat_annonce || chemin != m_chemin_annonce))
        m_zone.Annoncer(bandeau);
    // Stored even when nothing was announced: a line lost, open, then lost again on the same
    // device is announced both times.
    m_etat_annonce = etat;
    m_chemin_annonce = chemin;
    const QString description = Description();
    m_etiquette.setToolTip(description);
    m_etiquette.setAccessibleDescription(description);
    m_depuis_description.start();
}

bool Vue_Liaison::eventFilter(QObject *objet, QEvent *event)
{
    // The counts move all the time: the tooltip is written when it is asked for.
    if (objet == &m_etiquette && event->type() == QEvent::ToolTip)
        m_etiquette.setToolTip(Description());
    // The base class returns false, so the label still receives the event and shows the text just
    // set.
    return QObject::eventFilter(objet, event);
}

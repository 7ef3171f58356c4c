/*
 * Links the reception area's journal requests to the session and shows the result in the area. A
 * start from the menu goes through a file dialog, then the session, then the area's indicator.
 * Failures, at the start or later while writing, end in one message box that is reused.
 */
#include "Tenue_Journal.h"

#include "Enregistrement_Fichier.h"
#include "Journal_Reception.h"
#include "Placement.h"
#include "Session_Reception.h"
#include "Zone_Reception.h"

#include <QDateTime>
#include <QMessageBox>
#include <QWidget>

Tenue_Journal::Tenue_Journal(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_session(session)
    , m_zone(zone)
{
    connect(&session, &Session_Reception::Journal_Arrete, this, [this](const Echec &echec) {
        m_zone.Indiquer_Journal(false);
        Signaler(echec);
    });
    connect(&zone, &Zone_Reception::Arret_Journal_Demande, this, &Tenue_Journal::Arreter);
    connect(&zone, &Zone_Reception::Journal_Demande, this, [this] {
        // The time makes the proposed names differ: a request at 14:07:09 ends in "-140709.txt".
        const QString nom =
            QStringLiteral("journal-%1.txt")
                .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
        Enregistrement_Fichier::Demander_Fichier(
            m_fenetre, QStringLiteral("Enregistrer la réception dans un journal"), nom,
            [this](const QString &chemin) { Demarrer_Et_Dire(chemin); });
    });
}

Echec Tenue_Journal::Demarrer(const QString &chemin)
{
    const Echec echec = m_session.Demarrer_Journal(chemin);
    // The journal itself is asked, rather than `echec`, so the indicator tells its real state
    // after a failed start too.
    m_zone.Indiquer_Journal(m_session.Journal().Est_Ouvert());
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
    // Unlike a stop caused by a failure, this one shows no message.
    m_session.Arreter_Journal();
    m_zone.Indiquer_Journal(false);
}

void Tenue_Journal::Signaler(const Echec &echec)
{
    // Apart from the link's message, and never blocking: reception goes on behind it.
    if (!m_boite_journal) {
        // The pointer goes null if the box is destroyed, and a new one is then made.
        m_boite_journal = Placement::Avertissement(m_fenetre, QStringLiteral("Message_Journal"),
                                                   m_fenetre->windowTitle(), Qt::NonModal);
    }
    m_boite_journal->setText(echec.Message());
    Placement::Montrer_Sur(m_boite_journal, m_fenetre);
}

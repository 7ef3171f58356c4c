/*
 * Keeps the session's frame scan, the stored choice and the area's menu in step. A request from
 * the area goes to the session, whose change signal then updates the area.
 */
#include "Tenue_Decodage.h"

#include "Choix_Decodage.h"
#include "Placement.h"
#include "Session_Reception.h"
#include "Zone_Reception.h"

#include <QMessageBox>
#include <QWidget>

Tenue_Decodage::Tenue_Decodage(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_session(session)
{
    connect(&session, &Session_Reception::Decodage_Change, &zone, &Zone_Reception::Indiquer_Decodage);
    connect(&zone, &Zone_Reception::Decodage_Demande, this,
            [this](Decodeur::Regle_Decodage regle) { Choisir_Et_Enregistrer(regle); });
    session.Choisir_Decodage(Choix_Decodage::Lire());
    // Read back from the session, so the menu starts right whether or not the call above signalled
    // a change.
    zone.Indiquer_Decodage(session.Decodage());
}

Echec Tenue_Decodage::Choisir_Et_Enregistrer(Decodeur::Regle_Decodage regle)
{
    // Applied before it is stored, so a failed write cannot hold the new scan back.
    m_session.Choisir_Decodage(regle);
    const Echec echec = Choix_Decodage::Enregistrer(regle);
    if (echec) {
        // Never blocking: reception goes on behind it, with the scan just chosen.
        if (!m_boite) {
            m_boite = Placement::Avertissement(m_fenetre, QStringLiteral("Message_Decodage"),
                                               m_fenetre->windowTitle(), Qt::NonModal);
        }
        m_boite->setText(echec.Message());
        Placement::Montrer_Sur(m_boite, m_fenetre);
    }
    return echec;
}

/*
 * Feeds the line's counts from each read the session signals, whether or not the window is shown.
 * A read goes through the byte, wait, loss and frame counts in one slot. An entry into reception
 * restarts them; a re-established line only renews the driver baseline.
 */
#include "Suivi_Sante.h"

#include "Frm_Sante_Liaison.h"
#include "Session_Reception.h"

#include <QWidget>

Suivi_Sante::Suivi_Sante(QWidget *fenetre, Session_Reception &session)
    : QObject(fenetre)
    , m_session(session)
    , m_fenetre_sante(
          new Fenetre_Secondaire<Frm_Sante_Liaison>(*fenetre, Commandes::Sante, [this](QWidget *recepteur) {
              return new Frm_Sante_Liaison(*this, recepteur);
          }))
{
    // Started before the first Maintenant(), since elapsed() on a timer never started is
    // undefined.
    m_horloge.start();
    m_sante.Remettre_A_Zero(Maintenant(), Compteurs_Actuels());
    connect(&session, &Session_Reception::Lu, this, [this](const Lecture &lecture) {
        // Read once for the block and its frames: Rafraichir groups frames by equal instants, so a
        // second clock reading could split them.
        const Sante_Liaison::Instant maintenant = Maintenant();
        m_sante.Bloc(lecture.octets.octets, maintenant, lecture.regle);
        m_sante.Attente(lecture.Attente_Ms());
        m_sante.Pertes(lecture.pertes);
        if (!lecture.trames.isEmpty())
            m_sante.Trames(lecture.trames, maintenant);
    });
    connect(&session, &Session_Reception::Entree, this, &Suivi_Sante::Remettre_A_Zero);
    // Totals and rates survive here; only the counters that error changes are measured from are
    // replaced.
    connect(&session, &Session_Reception::Retablie, this,
            [this] { m_sante.Reprendre_Compteurs(Compteurs_Actuels()); });
}

std::optional<Compteurs_Noyau::Compteurs> Suivi_Sante::Compteurs_Actuels() const
{
    return m_session.Compteurs_Erreurs();
}

void Suivi_Sante::Remettre_A_Zero()
{
    m_sante.Remettre_A_Zero(Maintenant(), Compteurs_Actuels());
}

void Suivi_Sante::Afficher_Sante()
{
    m_fenetre_sante->Afficher();
}

Frm_Sante_Liaison *Suivi_Sante::Fenetre_Sante() const
{
    return m_fenetre_sante->Actuelle();
}

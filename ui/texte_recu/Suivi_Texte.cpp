/*
 * Feeds each non-empty read of the session to the text and to the hexadecimal rows, whether or not
 * the window is open. Both are filled before the window is refreshed, so it finds them level with
 * each other.
 */
#include "Suivi_Texte.h"

#include "Frm_Texte_Recu.h"
#include "Session_Reception.h"

#include <QWidget>

Suivi_Texte::Suivi_Texte(QWidget *fenetre, Session_Reception &session)
    : QObject(fenetre)
    , m_fenetre_texte(new Fenetre_Secondaire<Frm_Texte_Recu>(
          *fenetre, Commandes::Texte_Recu,
          [this](QWidget *recepteur) { return new Frm_Texte_Recu(m_texte, m_hexa, recepteur); }))
{
    connect(&session, &Session_Reception::Lu, this, [this](const Lecture &lecture) {
        if (lecture.octets.isEmpty())
            return;
        m_texte.Ajouter(lecture.octets, lecture.trames);
        m_hexa.Ajouter(lecture.octets, lecture.trames);
        if (Frm_Texte_Recu *texte = m_fenetre_texte->Actuelle())
            texte->Actualiser();
    });
    // Only the hexadecimal rows start again; the text keeps its lines and goes on.
    connect(&session, &Session_Reception::Entree, this, [this] { m_hexa.Recommencer(); });
}

void Suivi_Texte::Afficher_Texte()
{
    m_fenetre_texte->Afficher();
}

Frm_Texte_Recu *Suivi_Texte::Fenetre_Texte() const
{
    return m_fenetre_texte->Actuelle();
}

#include "Suivi_Valeurs.h"

#include "Arrivees.h"
#include "Frm_Valeurs_Texte.h"
#include "Session_Reception.h"

#include <QWidget>

Suivi_Valeurs::Suivi_Valeurs(QWidget *fenetre, Session_Reception &session)
    : QObject(fenetre)
    , m_valeurs(Horloge_Arrivees::Maintenant_Ms())
    , m_fenetre_valeurs(new Fenetre_Secondaire<Frm_Valeurs_Texte>(
          *fenetre, Commandes::Valeurs_Texte,
          [this](QWidget *recepteur) { return new Frm_Valeurs_Texte(*this, recepteur); }))
{
    connect(&session, &Session_Reception::Lu, this, [this](const Lecture &lecture) {
        if (lecture.octets.isEmpty())
            return;
        m_trames.clear();
        for (const Decodeur::Trame_Vue &vue : lecture.trames)
            m_trames.push_back(vue.position);
        const Lecteur_Valeurs::Lecture &lu = m_valeurs.Ajouter(
            lecture.octets.octets, m_trames, [&lecture](qsizetype p) { return lecture.octets.Instant(p); });
        if (!lu.valeurs.isEmpty())
            Q_EMIT Valeurs_Lues(lu);
    });
    // A line begun before the source was closed is not joined to what the next one sends.
    connect(&session, &Session_Reception::Entree, this, [this] { m_valeurs.Oublier_Ligne(); });
}

void Suivi_Valeurs::Remettre_A_Zero()
{
    m_valeurs.Remettre_A_Zero(Horloge_Arrivees::Maintenant_Ms());
}

void Suivi_Valeurs::Afficher_Valeurs()
{
    m_fenetre_valeurs->Afficher();
}

Frm_Valeurs_Texte *Suivi_Valeurs::Fenetre_Valeurs() const
{
    return m_fenetre_valeurs->Actuelle();
}

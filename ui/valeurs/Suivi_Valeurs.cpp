/*
 * Links the reception session to the counts, the alerts and the views. Each read that has bytes
 * goes first through m_valeurs, which extracts and counts its values; the alerts then judge them,
 * and Valeurs_Lues passes them on last, so its listeners find the counts up to date. Alimenter and
 * Signaler_Alertes serve a view created late: they replay what is already known, then connect it
 * to what follows.
 */
#include "Suivi_Valeurs.h"

#include "Arrivees.h"
#include "Frm_Valeurs_Texte.h"
#include "Historique_Valeurs.h"
#include "Liste_Alertes.h"
#include "Session_Reception.h"

#include <QWidget>

Suivi_Valeurs::Suivi_Valeurs(QWidget *fenetre, Session_Reception &session)
    : QObject(fenetre)
    , m_valeurs(Horloge_Arrivees::Maintenant_Ms())
    , m_alertes(new Alertes_Series(this))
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
        // The result belongs to the reader and lasts until the next Ajouter. A series first met in
        // this read is already in Series() here, so v.serie can index it below.
        const Lecteur_Valeurs::Lecture &lu = m_valeurs.Ajouter(
            lecture.octets.octets, m_trames, [&lecture](qsizetype p) { return lecture.octets.Instant(p); });
        if (lu.valeurs.isEmpty())
            return;
        if (!m_alertes->Regles().Vide())
            for (const Lecteur_Valeurs::Valeur &v : lu.valeurs)
                m_alertes->Valeur(m_valeurs.Series()[size_t(v.serie)].nom, v.valeur, v.instant);
        Q_EMIT Valeurs_Lues(lu);
    });
    m_alertes->Charger();
    connect(m_alertes, &Alertes_Series::Declenchee, &session,
            [&session](const Alertes_Valeurs::Declenchement &d) {
                session.Noter_Alerte(Alertes_Valeurs::Texte(d));
            });
    // A line begun before the source was closed is not joined to what the next one sends.
    connect(&session, &Session_Reception::Entree, this, [this] { m_valeurs.Oublier_Ligne(); });
}

void Suivi_Valeurs::Alimenter(Historique_Valeurs &historique)
{
    const std::vector<Valeurs_Texte::Serie> &series = m_valeurs.Series();
    for (int s = 0; s < int(series.size()); ++s) {
        historique.Nommer(s, series[size_t(s)].nom);
        // After a reset a series keeps its name but has no value: its last value is 0 and its
        // instant -1, which must not enter the history as a reading.
        if (series[size_t(s)].nombre > 0)
            historique.Ajouter(s, series[size_t(s)].nom, series[size_t(s)].derniere, series[size_t(s)].unite,
                               series[size_t(s)].instant);
    }
    // The history is the connection's context object, so its destruction ends the connection and
    // the captured reference is not used afterwards.
    connect(this, &Suivi_Valeurs::Valeurs_Lues, &historique,
            [this, &historique](const Lecteur_Valeurs::Lecture &lu) {
                for (const Lecteur_Valeurs::Valeur &v : lu.valeurs)
                    historique.Ajouter(v.serie, m_valeurs.Series()[size_t(v.serie)].nom, v.valeur, v.unite,
                                       v.instant);
            });
}

void Suivi_Valeurs::Signaler_Alertes(Liste_Alertes &liste)
{
    for (const Alertes_Valeurs::Declenchement &d : m_alertes->Declenchements())
        liste.Ajouter_Alerte(d.instant, Alertes_Valeurs::Texte(d));
    connect(m_alertes, &Alertes_Series::Declenchee, &liste,
            [&liste](const Alertes_Valeurs::Declenchement &d) {
                liste.Ajouter_Alerte(d.instant, Alertes_Valeurs::Texte(d));
            });
}

void Suivi_Valeurs::Remettre_A_Zero()
{
    // Only the counts restart: the alerts keep their limits and their fired flags, so a limit
    // still exceeded does not fire again.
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

#pragma once
// The receiver's reading of the numbers the robot prints in its text lines: fed with
// every read the reception session tells (its bytes with their arrival times and where
// the frames the scan found begin), from the moment the program starts receiving,
// whether a window shows them or not; shown, on demand, in the window « Valeurs du
// texte » (Ctrl+D, or the receiver's context menus), which goes when the receiver
// closes. Only the last value and the counts of each series are kept. The alerts set on
// the series are checked against every value read.

#include "Alertes_Valeurs.h"
#include "Fenetre_Secondaire.h"
#include "Lecteur_Valeurs.h"
#include "Valeurs_Texte.h"

#include <QObject>

#include <vector>

class QWidget;
class Session_Reception;
class Frm_Valeurs_Texte;
class Historique_Valeurs;
class Liste_Alertes;

class Suivi_Valeurs : public QObject
{
    Q_OBJECT

public:
    Suivi_Valeurs(QWidget *fenetre, Session_Reception &session);

    const Valeurs_Texte &Valeurs() const { return m_valeurs; }
    // The alerts set on the series, read from the store at the start, fed every value
    // read; what fires goes to the session's journal.
    Alertes_Series &Alertes() { return *m_alertes; }
    // « Remettre à zéro »: the counts start again from now.
    void Remettre_A_Zero();

    // `historique` (the history window's) takes each series' last value, then every value
    // read, for as long as it lives.
    void Alimenter(Historique_Valeurs &historique);
    // `liste` (the history window's alerts) takes the series' alerts that fired, then
    // each one that fires, for as long as it lives.
    void Signaler_Alertes(Liste_Alertes &liste);

    void Afficher_Valeurs();
    Frm_Valeurs_Texte *Fenetre_Valeurs() const;

Q_SIGNALS:
    // The values the lines ended in a read gave, in order, once counted.
    void Valeurs_Lues(const Lecteur_Valeurs::Lecture &lecture);

private:
    Valeurs_Texte m_valeurs;
    Alertes_Series *m_alertes;
    std::vector<qsizetype> m_trames; // the frames' places in the read, room kept
    Fenetre_Secondaire<Frm_Valeurs_Texte> *m_fenetre_valeurs;
};

#pragma once
// The window "Historique des barres": how the frames moved bars 0 to 6 over the last 1, 5
// or 15 minutes, as a strip chart with a legend that hides or shows each bar, the values
// under the pointer, a pause, and an export of every change to a CSV file. It reads the
// receiver's history, which goes on filling whether the window is open or not; the
// receiver creates it on demand and it is destroyed when closed.

#include "Decodeur.h"
#include "Echec.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QPushButton;
class Graphique_Barres;
class Historique_Barres;

class Frm_Historique_Barres : public QWidget
{
    Q_OBJECT

public:
    explicit Frm_Historique_Barres(const Historique_Barres &historique, QWidget *parent = nullptr);

    Graphique_Barres &Graphique() { return *m_graphique; }

    // Writes every change kept to `chemin`; says why when it cannot.
    Echec Exporter_Csv(const QString &chemin) const;

private:
    QHBoxLayout *Creer_Legende();
    void Pause_Click();
    void Exporter_Click();

    const Historique_Barres &m_historique;
    Graphique_Barres *m_graphique;
    QComboBox *m_duree;
    QPushButton *m_pause;
    QLabel *m_valeur_souris;
    std::array<QCheckBox *, Decodeur::Barres_Adressables> m_legende{};
};

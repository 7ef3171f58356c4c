#pragma once
// The window "Historique des barres": how the frames moved bars 0 to 6 over the last 1, 5,
// 15, 30 or 60 minutes, as a strip chart with a legend that hides or shows each bar, the
// values under the pointer, a pause, and an export of every change to a CSV file. The
// chart zooms and pans ("Tout voir" comes back), reads its cursors below it, and a
// double-click on a curve asks the receiver for the frame behind that value, which the
// line at the bottom then tells of. The legend's context menus set the bars' alerts,
// and the alerts that fired are listed with their times (one activated, the chart is
// centred on it). It reads the receiver's
// history and alerts, which go on whether the window is open or not; the receiver
// creates it on demand and it is destroyed when closed.
// Once the robot's text lines give numbers, their series are drawn below the bars, with a
// legend of their own (colour, name, last value; unticked to hide one) and an export of
// their values; the receiver feeds them while the window is open, from each series' last
// value on.

#include "Decodeur.h"
#include "Echec.h"
#include "Historique_Barres.h"
#include "Historique_Valeurs.h"
#include "Regles_Alertes.h"

#include <QWidget>

#include <array>
#include <vector>

class QCheckBox;
class QHBoxLayout;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class Alertes_Barres;
class Liste_Alertes;
class Graphique_Barres;

class Frm_Historique_Barres : public QWidget
{
    Q_OBJECT

public:
    // Without `alertes`, no alert is listed, drawn or offered.
    explicit Frm_Historique_Barres(const Historique_Barres &historique, QWidget *parent = nullptr,
                                   Alertes_Barres *alertes = nullptr);

    Graphique_Barres &Graphique() { return *m_graphique; }

    // What became of the last frame asked for, on the line at the bottom.
    void Indiquer(const QString &etat);

    // Writes every change kept to `chemin`; says why when it cannot.
    Echec Exporter_Csv(const QString &chemin) const;

    // The series read in the text lines, drawn while the window is open.
    Historique_Valeurs &Valeurs() { return *m_valeurs; }
    // Writes their values, one column a series, to `chemin`; says why when it cannot.
    Echec Exporter_Valeurs_Csv(const QString &chemin) const;
    // The list of the alerts that fired; null when the window shows none.
    Liste_Alertes *Alertes_Declenchees() const { return m_liste_alertes; }

Q_SIGNALS:
    // The frame that set this change is wanted in the dump.
    void Trame_Demandee(int barre, const Historique_Barres::Point &point);

private:
    QHBoxLayout *Creer_Legende();
    void Creer_Liste_Alertes();
    void Menu_Legende(int barre, const QPoint &point);
    void Pause_Click();
    void Exporter_Click();
    QWidget *Creer_Legende_Valeurs();
    void Ajouter_Entree_Serie(int serie);
    void Actualiser_Legende_Valeurs();
    void Exporter_Valeurs_Click();
    void Exporter_Vers(const QString &chemin);

    const Historique_Barres &m_historique;
    Graphique_Barres *m_graphique;
    QComboBox *m_duree;
    QPushButton *m_pause;
    QLabel *m_valeur_souris;
    QLabel *m_curseurs;
    QLabel *m_etat;
    Alertes_Barres *m_alertes;
    Liste_Alertes *m_liste_alertes = nullptr;
    std::array<QCheckBox *, Decodeur::Barres_Adressables> m_legende{};
    Historique_Valeurs *m_valeurs;
    QWidget *m_legende_valeurs = nullptr; // hidden until a series is known
    QHBoxLayout *m_entrees_valeurs = nullptr;
    std::vector<QCheckBox *> m_legende_series;
};

#pragma once
// The receiver window's view of what the frames do: the frames marked in the dump, the
// bars set to the frames' values, each bar's last value and time in its tooltip and
// accessible description (or that the user moved it since), and the history
// window (Ctrl+H, or the bars' context menu), which goes when the receiver closes.
// The bars' alerts are set from the same menu; a bar whose alert holds is drawn in the
// alert colour, and the bell rings at each alert when asked. Each change the history
// keeps knows where its frame lies in the dump, so that the chart finds it again, and
// when its frame's first byte arrived. The alerts that fire are written in the session's
// journal.

#include "Decodeur.h"
#include "Fenetre_Secondaire.h"
#include "Lecture.h"

#include <QObject>
#include <QPointer>

#include <QPalette>
#include <QTimer>

#include <array>
#include <vector>

class QScrollBar;
class QWidget;
class Session_Reception;
class Alertes_Barres;
class Historique_Barres;
class Frm_Historique_Barres;
class Zone_Reception;

class Suivi_Barres : public QObject
{
    Q_OBJECT

public:
    Suivi_Barres(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone,
                 const std::array<QScrollBar *, Decodeur::Nombre_Barres> &barres);

    // A read, once the area has shown and marked it: the bars its frames moved are set,
    // kept in the history with their frames' places, and given to the alerts.
    void Recevoir(const Lecture &lecture);

    Historique_Barres &Historique();
    Alertes_Barres &Alertes() { return *m_alertes; }
    // The history window is created on demand, null while closed.
    void Afficher_Historique();
    Frm_Historique_Barres *Fenetre_Historique() const;

Q_SIGNALS:
    // The bars' menu asks for the window that tells how healthy the line is.
    void Sante_Demandee();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QWidget *m_fenetre;
    // What the tooltip and the description of bar `barre` say: its last frame, or that
    // the user moved it by hand since.
    QString Decrire(int barre) const;
    void Regler(const Lecture::Barre_Reglee &reglee);
    void Lier_Trames();
    void Montrer_Alertes();
    void Choisir_Trame(int barre, qint64 trame, qint64 instant, int valeur);

    Zone_Reception &m_zone;
    std::array<QScrollBar *, Decodeur::Nombre_Barres> m_barres;
    std::array<QPalette, Decodeur::Nombre_Barres> m_palettes;
    // The alert colour follows the alerts at most every Intervalle_Couleur ms, so that a
    // value that crosses its limit hundreds of times a second recolours its bar ten times;
    // an alert that fired and ended in between is still shown for one step.
    static constexpr int Intervalle_Couleur = 100;
    QTimer *m_couleurs;
    std::array<bool, Decodeur::Nombre_Barres> m_en_couleur{}; // as shown
    std::array<bool, Decodeur::Nombre_Barres> m_declenchee{}; // fired since the last step
    // The bars the frames of the read moved, in order, and whether each made a change
    // the history keeps, until they are paired with their frames' places in the dump.
    struct Barre_Reglee
    {
        int index, valeur;
        bool change;
    };
    std::vector<Barre_Reglee> m_reglees;
    bool m_change_note = false; // the history kept a change for the frame being noted
    Alertes_Barres *m_alertes;
    std::array<bool, Decodeur::Nombre_Barres> m_a_la_main{};
    std::array<int, Decodeur::Nombre_Barres> m_valeurs_trames{}; // -1: no frame yet
    Historique_Barres *m_historique;
    Fenetre_Secondaire<Frm_Historique_Barres> *m_fenetre_historique;
};

#pragma once
// The receiver window's view of what the frames do: the frames marked in the dump, the
// bars set to the frames' values, each bar's last value and time in its tooltip and
// accessible description (or that the user moved it since), and the history
// window (Ctrl+H, or the bars' context menu), which goes when the receiver closes.

#include "Decodeur.h"

#include <QObject>
#include <QPointer>

#include <array>

class QScrollBar;
class QWidget;
class Boucle_Reception;
class Historique_Barres;
class Frm_Historique_Barres;
class Zone_Reception;

class Suivi_Barres : public QObject
{
    Q_OBJECT

public:
    Suivi_Barres(QWidget *fenetre, Boucle_Reception &boucle, Zone_Reception &zone,
                 const std::array<QScrollBar *, Decodeur::Nombre_Barres> &barres);

    Historique_Barres &Historique();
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

    std::array<QScrollBar *, Decodeur::Nombre_Barres> m_barres;
    std::array<bool, Decodeur::Nombre_Barres> m_a_la_main{};
    std::array<int, Decodeur::Nombre_Barres> m_valeurs_trames{}; // -1: no frame yet
    Historique_Barres *m_historique;
    QPointer<Frm_Historique_Barres> m_fenetre_historique;
};

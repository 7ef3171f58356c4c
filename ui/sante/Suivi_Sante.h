#pragma once
// The receiver's count of how healthy the line is: fed with every read the reception
// session tells (its bytes and the frames the scan read in them), started again at every entry into
// reception, and shown, on demand, in the window "Santé de la liaison" (Ctrl+L, or the
// receiver's context menus), which goes when the receiver closes.

#include "Compteurs_Noyau.h"
#include "Fenetre_Secondaire.h"
#include "Sante_Liaison.h"

#include <QElapsedTimer>
#include <QObject>

#include <optional>

class QWidget;
class Session_Reception;
class Frm_Sante_Liaison;

class Suivi_Sante : public QObject
{
    Q_OBJECT

public:
    Suivi_Sante(QWidget *fenetre, Session_Reception &session);

    const Sante_Liaison &Sante() const { return m_sante; }
    Session_Reception &Session() const { return m_session; }
    // The counts' clock, in ms.
    Sante_Liaison::Instant Maintenant() const { return m_horloge.elapsed(); }
    // The error counters of the device open now; nothing when its driver keeps none.
    std::optional<Compteurs_Noyau::Compteurs> Compteurs_Actuels() const;

    // "Remettre à zéro": every count starts again from now.
    void Remettre_A_Zero();

    void Afficher_Sante();
    Frm_Sante_Liaison *Fenetre_Sante() const;

private:
    Session_Reception &m_session;
    QElapsedTimer m_horloge;
    Sante_Liaison m_sante;
    Fenetre_Secondaire<Frm_Sante_Liaison> *m_fenetre_sante;
};

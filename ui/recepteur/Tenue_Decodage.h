#pragma once
// The receiver's side of the choice of frame scan: the stored choice is taken up when
// the window is made, the reception area's menu changes it and stores it at once, and
// the menu shows the scan the session uses, however it was chosen (the command line
// chooses one for the run without storing it). A choice that cannot be stored still
// holds for the run, and a message box says so.
// It also watches the reads (Guet_Decodage): while the blocks' rule lets none of many
// frames act, the area's notice offers the continuous scan; accepting it is the menu's
// choice, and « Ne plus proposer » is stored apart (section "Reception", key
// Cle_Offre(), "non"), so that the notice never comes again.

#include "Decodeur.h"
#include "Echec.h"
#include "Guet_Decodage.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;
class Session_Reception;
class Zone_Reception;
struct Lecture;

class Tenue_Decodage : public QObject
{
    Q_OBJECT

public:
    // `fenetre` carries the message box.
    Tenue_Decodage(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone);

    // The user's choice: used from the next block on, and stored.
    Echec Choisir_Et_Enregistrer(Decodeur::Regle_Decodage regle);

    // The key of « Ne plus proposer », and whether the store holds it.
    static QString Cle_Offre(); // "Proposer_Decodage_Flux"
    static bool Offre_Refusee();

private:
    void Suivre_Lecture(const Lecture &lecture);
    void Refuser_Offre();
    void Signaler(const Echec &echec);

    QWidget *m_fenetre;
    Session_Reception &m_session;
    Zone_Reception &m_zone;
    Guet_Decodage m_guet;
    bool m_offre_refusee;
    QPointer<QMessageBox> m_boite;
};

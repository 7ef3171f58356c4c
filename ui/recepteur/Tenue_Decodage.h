#pragma once
// The receiver's side of the choice of frame scan: the stored choice is taken up when
// the window is made, the reception area's menu changes it and stores it at once, and
// the menu shows the scan the session uses, however it was chosen (the command line
// chooses one for the run without storing it). A choice that cannot be stored still
// holds for the run, and a message box says so.

#include "Decodeur.h"
#include "Echec.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;
class Session_Reception;
class Zone_Reception;

class Tenue_Decodage : public QObject
{
    Q_OBJECT

public:
    // `fenetre` carries the message box.
    Tenue_Decodage(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone);

    // The user's choice: used from the next block on, and stored.
    Echec Choisir_Et_Enregistrer(Decodeur::Regle_Decodage regle);

private:
    QWidget *m_fenetre;
    Session_Reception &m_session;
    QPointer<QMessageBox> m_boite;
};

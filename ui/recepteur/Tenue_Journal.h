#pragma once
// The receiver's side of the session's journal: the reception area's menu starts and
// stops it, the area shows whether it runs, and a failure to write, which stops the
// journal while reception goes on, is told in a message box of its own, apart from
// the link's.

#include "Echec.h"

#include <QObject>
#include <QPointer>

class QMessageBox;
class QWidget;
class Session_Reception;
class Zone_Reception;

class Tenue_Journal : public QObject
{
    Q_OBJECT

public:
    // `fenetre` carries the journal's dialogs.
    Tenue_Journal(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone);

    Echec Demarrer(const QString &chemin);
    // The same, and a failure is also told in a message box over the window.
    Echec Demarrer_Et_Dire(const QString &chemin);
    void Arreter();

private:
    void Signaler(const Echec &echec);

    QWidget *m_fenetre;
    Session_Reception &m_session;
    Zone_Reception &m_zone;
    QPointer<QMessageBox> m_boite_journal;
};

#pragma once
// Where the receiver's line stands, always in view: a banner over the reception area
// while the line is lost or awaited, and, on the "Port Com n" label, a tooltip and a
// screen-reader description naming the device, what the system knows of it, its state
// and what it brought since the entry into reception. The line lost, awaited or back
// is said once to assistive technology, through the reception area.

#include "Session_Reception.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QLabel;
class Zone_Reception;

class Vue_Liaison : public QObject
{
    Q_OBJECT

public:
    Vue_Liaison(QLabel &etiquette_port, Zone_Reception &zone, Session_Reception &session);

    // What the label's tooltip says now.
    QString Description() const;

    // The banner and the label, after an entry into reception or a change of the line.
    void Actualiser();

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    QLabel &m_etiquette;
    Zone_Reception &m_zone;
    Session_Reception &m_session;
    QElapsedTimer m_depuis_description; // the description follows the counts once a second
    // The line's state last shown, and its device: a change of it is announced.
    Session_Reception::Etat m_etat_annonce = Session_Reception::Etat::Ferme;
    QString m_chemin_annonce;
};

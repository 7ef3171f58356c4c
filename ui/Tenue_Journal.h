#pragma once
// Keeps the receiver's journal of the session: fed by the receive cycle's blocks and
// bars, told of every entry into reception, every loss of the line and every return;
// the reception area's menu starts and stops it. A failure to write stops the journal
// with a message of its own, apart from the link's, and reception goes on.

#include "Echec.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QMessageBox;
class QWidget;
class Boucle_Reception;
class Journal_Reception;
class Liaison_Serie;
class Surveillance_Peripherique;
class Zone_Reception;

class Tenue_Journal : public QObject
{
    Q_OBJECT

public:
    // `fenetre` carries the journal's dialogs; `port_ouvert` tells the port number the
    // link was last opened for, which the loss's sentence names.
    Tenue_Journal(QWidget *fenetre, Boucle_Reception &boucle, Liaison_Serie &liaison,
                  Surveillance_Peripherique &surveillance, Zone_Reception &zone,
                  std::function<qint16()> port_ouvert);
    ~Tenue_Journal() override;

    Echec Demarrer(const QString &chemin);
    // The same, and a failure is also told in a message box over the window.
    Echec Demarrer_Et_Dire(const QString &chemin);
    void Arreter();
    const Journal_Reception &Journal() const;

    // An entry into reception on `peripherique`: the line now in service, as the journal describes it.
    void Noter_Entree(const QString &peripherique);
    // The device is back and open again on the line in service.
    void Noter_Reprise();

private:
    void Suivre(const Echec &echec);
    void Signaler(const Echec &echec);

    QWidget *m_fenetre;
    Liaison_Serie &m_liaison;
    Surveillance_Peripherique &m_surveillance;
    Zone_Reception &m_zone;
    std::function<qint16()> m_port_ouvert;
    std::unique_ptr<Journal_Reception> m_journal;
    QString m_ligne_en_service; // the line at the last entry into reception
    QPointer<QMessageBox> m_boite_journal;
};

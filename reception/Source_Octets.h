#pragma once
// A source of a robot's bytes, for its whole life: it is made for an address (a serial
// device's path, tcp://…, udp://…) by Fabrique_Source, opened with what the address
// needs, describes itself, keeps the bytes it receives (each stamped when it arrived)
// until they are read, and says when it opens, fails, is lost and comes back. A source
// that tries again by itself (a network source, a serial device that is watched for)
// says so with Reprend(). A source only receives: nothing here writes towards the robot.

#include "Arrivees.h"
#include "Compteurs_Noyau.h"
#include "Echec.h"
#include "Identite_Peripherique.h"

#include <QObject>
#include <QString>

#include <optional>

class Source_Octets : public QObject
{
    Q_OBJECT

public:
    // What opening needs: the address, and for a serial line its settings ("4800,N,8,1")
    // and flow control; `port` is the port number the address was chosen for, so that a
    // source trying again stops once the port names another address.
    struct Ouverture
    {
        QString adresse;
        QString settings;
        int flux = 0;
        qint16 port = 0;
    };

    using QObject::QObject;

    // Closes what was open, then opens `ouverture.adresse`. A failure met at once is
    // returned; the source may still be trying again by itself (Reprend()).
    virtual Echec Ouvrir(const Ouverture &ouverture) = 0;
    // Closes the source and stops any trying again; the bytes not yet read go with it.
    virtual void Fermer() = 0;

    virtual bool Est_Ouvert() const = 0;
    // Not open, but trying to open again by itself.
    virtual bool Reprend() const = 0;

    // What the user knows it by ("Périphérique /dev/ttyUSB0 — FT232R…", "Source réseau
    // tcp://robot:2000"), and what to add about it, if anything.
    virtual QString Description() const = 0;
    virtual QString Remarque() const { return {}; }
    // How the journal names what is received now.
    virtual QString Ligne_En_Service() const = 0;
    // What the open device is, and the line errors its driver counted; nothing when it
    // is not a device, is closed, or its driver keeps none.
    virtual std::optional<Identite_Peripherique> Identite() const { return std::nullopt; }
    virtual std::optional<Compteurs_Noyau::Compteurs> Compteurs_Erreurs() const { return std::nullopt; }

    // Bytes received and not yet read.
    virtual qint64 Octets_En_Attente() const = 0;
    // Every waiting byte, in arrival order (0x00 and 0xFF kept), with when each arrived;
    // empty when none waits.
    virtual Octets_Horodates Lire_Tout() = 0;
    // What the source dropped since the last call (the receive cycle asks at each read);
    // nothing for a source that never drops.
    virtual Pertes_Attente Prendre_Pertes() { return {}; }

Q_SIGNALS:
    // New bytes have arrived.
    void Donnees_Arrivees();
    // The source opened after Ouvrir returned with it not open (a connection made, a
    // device back).
    void Ouverte();
    // An attempt to open failed; the source goes on trying. `a_dire` when the user has
    // not been told of a failure since the source was last open.
    void Tentative_Echouee(const Echec &echec, bool a_dire);
    // The source was open and is no more: it is already closed when this is emitted,
    // once per failure, and Reprend() tells whether it is trying again.
    void Liaison_Perdue(const Echec &echec);
};

#pragma once
// The program's only contact with the serial port. It owns the QSerialPort, opens
// the device it is given with the line settings it is given (or refuses to open,
// never substituting one setting for another), turns every failure into an Echec,
// and never writes to the line. Which device a port number reaches is decided
// above it (Ports_Series). Bytes are taken from the port as soon as it has them and
// stamped with their arrival time (Arrivees.h); they wait here until read.

#include "Arrivees.h"
#include "Compteurs_Noyau.h"
#include "Echec.h"
#include "Identite_Peripherique.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <optional>

class QSerialPort;

class Liaison_Serie : public QObject
{
    Q_OBJECT

public:
    explicit Liaison_Serie(QObject *parent = nullptr);
    ~Liaison_Serie() override;

    bool Est_Ouvert() const;

    // Closes the port; does nothing when it is already closed.
    void Fermer_Liaison();

    // Opens the device `chemin` with the line-settings text `settings`
    // ("4800,N,8,1") and flow-control mode `flux` (0 none, 1 XON/XOFF, 2 RTS/CTS,
    // 3 both), then discards whatever was already waiting. Returns Cause::Aucune
    // on success; on failure the port stays closed and the Echec says why (its
    // sentence completes "Le port Com n n'a pas été ouvert : ").
    Echec Ouvrir_Liaison(const QString &chemin, const QString &settings, int flux);

    // The device path of the port last opened or tried.
    QString Peripherique() const;

    // What the device opened last was, read as it opened; kept after the line is
    // closed or lost, so that a device reappearing under its name can be told apart
    // from a newcomer. Nothing before the first opening.
    const std::optional<Identite_Peripherique> &Identite() const { return m_identite; }

    // The line errors the driver has counted on the open device; nothing when it is
    // closed or its driver keeps none (a pseudo-terminal).
    std::optional<Compteurs_Noyau::Compteurs> Compteurs_Erreurs() const;

    // Bytes received and not yet read.
    qint64 Octets_En_Attente() const;
    // Every waiting byte, in arrival order, as a byte text; empty when none waits.
    QByteArray Lire_Tout();
    // The same, with when each part arrived.
    Octets_Horodates Lire_Tout_Horodate();

Q_SIGNALS:
    // New bytes have arrived.
    void Donnees_Arrivees();
    // The device went away or failed while open (a USB adapter pulled), with
    // Peripherique_Perdu; the port is already closed.
    void Liaison_Perdue(const Echec &echec);

private:
    Echec Ouverture_Refusee() const;
    void Erreur_Port(int erreur);
    void Prendre_Arrivees();
    void Fermer_Port();

    QSerialPort *m_port;
    QString m_peripherique;
    std::optional<Identite_Peripherique> m_identite;
    // Errors Qt reports while the port is being opened or closed belong to that
    // operation, not to a lost line. Closing a device that has gone reports some
    // of its own, re-entrantly, before the port counts as closed.
    bool m_operation_en_cours = false;
    // Received and not read yet, kept after the device was lost: the robot's last words.
    Octets_Horodates m_attente;
};

#pragma once
// The program's only contact with the serial port. It owns the QSerialPort, opens
// the device it is given with the line settings it is given (or refuses to open,
// never substituting one setting for another), turns every failure into an Echec,
// and never writes to the line. Which device a port number reaches is decided
// above it (Ports_Series).

#include "Compteurs_Noyau.h"
#include "Echec.h"
#include "Identite_Peripherique.h"
#include "Source_Octets.h"

#include <QByteArray>
#include <QString>

class QSerialPort;

class Liaison_Serie : public Source_Octets
{
    Q_OBJECT

public:
    explicit Liaison_Serie(QObject *parent = nullptr);
    ~Liaison_Serie() override;

    bool Est_Ouvert() const override;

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

    qint64 Octets_En_Attente() const override;
    QByteArray Lire_Tout() override;

    // Liaison_Perdue comes when the device went away or failed while open (a USB
    // adapter pulled), with Peripherique_Perdu.

private:
    Echec Ouverture_Refusee() const;
    void Erreur_Port(int erreur);

    QSerialPort *m_port;
    QString m_peripherique;
    std::optional<Identite_Peripherique> m_identite;
    // Errors Qt reports while the port is being opened or closed belong to that
    // operation, not to a lost line. Closing a device that has gone reports some
    // of its own, re-entrantly, before the port counts as closed.
    bool m_operation_en_cours = false;
    // Received before the device was lost, not read yet: Lire_Tout still gives it.
    QByteArray m_restes;
};

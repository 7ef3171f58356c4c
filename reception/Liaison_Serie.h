#pragma once
// The program's only contact with the serial port. It owns the QSerialPort, applies
// the line settings exactly as asked (or refuses to open, never substituting one
// setting for another), turns every failure into one French message, and never
// writes to the line.

#include <QByteArray>
#include <QObject>
#include <QString>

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

    // Opens port number `port` (mapped to a device by Ports_Series) with the
    // line-settings text `settings` ("4800,N,8,1") and flow-control mode `flux`
    // (0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both), then discards whatever was already
    // waiting. On failure the port stays closed, false is returned and
    // Message_Erreur() says why, in French.
    bool Ouvrir_Liaison(int port, const QString &settings, int flux);

    QString Message_Erreur() const;

    // The device path of the port last opened or tried.
    QString Peripherique() const;

    // Bytes received and not yet read.
    qint64 Octets_En_Attente() const;

    // Every waiting byte, in arrival order (0x00 and 0xFF kept); empty when none waits.
    QByteArray Lire_Tout();

Q_SIGNALS:
    // New bytes have arrived in the receive buffer.
    void Donnees_Arrivees();

    // The device went away or failed while open (a USB adapter pulled): the port is
    // already closed when this is emitted, once per failure, with a French message.
    void Liaison_Perdue(const QString &message);

private:
    bool Echec(const QString &message);
    bool Peripherique_Utilisable(int port);
    QString Message_Ouverture_Refusee(int port) const;
    void Erreur_Port(int erreur);

    QSerialPort *m_port;
    QString m_message;
    QString m_peripherique;
    int m_numero = 0;
    bool m_ouverture_en_cours = false;
    bool m_perte_signalee = false;
};

#pragma once
// The line settings of one opening of the port: the text "speed,parity,data,stop"
// read into values with the flow-control mode, refused when the system cannot
// apply one of them, handed to QSerialPort, completed where Qt has no setting,
// and read back from the device so that none is quietly replaced by another.

#include "Echec.h"

#include <QChar>
#include <QList>
#include <QString>

class QSerialPort;

namespace Reglages_Ligne {

struct Reglages
{
    qint32 vitesse = 0;   // bit/s, any positive rate (non-standard ones as custom rates)
    QChar parite = u'N';  // E, M, N, O or S
    int bits_donnees = 8; // 4 to 8
    QString bits_arret;   // "1", "1.5" or "2"
    int flux = 0;         // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 both
};

struct Lecture
{
    Reglages reglages;
    // Ligne_Illisible, Flux_Inexistant or one of the *_Inapplicable causes; Aucune
    // when the settings can be applied.
    Echec defaut;
    // For Ligne_Illisible: which part of the text is wrong (Ligne_Vitesse_Illisible…).
    Cause detail = Cause::Aucune;
};

Lecture Lire(const QString &settings, int flux);

// "comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"; the number for any other mode.
QString Nom_Flux(int flux);

// Gives the closed `port` every setting Qt can express.
void Preparer(QSerialPort &port, const Reglages &reglages);

// On the open `port`: adds XON/XOFF on top of RTS/CTS for mode 3, then reads the
// device's settings back. Returns the settings the device did not take
// (Reglage_Parite, Reglage_Deux_Arrets…); empty when every one holds.
QList<Echec> Completer_Et_Verifier(QSerialPort &port, const Reglages &reglages);

// A driver may round a rate: what a receiver tolerates (2 %) is accepted.
bool Vitesse_Tenue(qint64 demandee, qint64 appliquee);

// What this system cannot apply at all among valid settings; Aucune when it can.
Echec Limite_Du_Systeme(const Reglages &reglages);

} // namespace Reglages_Ligne

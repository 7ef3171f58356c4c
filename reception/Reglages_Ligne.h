#pragma once
// The line settings of one opening of the port: the text "speed,parity,data,stop"
// read into values with the flow-control mode, refused when the system cannot
// apply one of them, handed to QSerialPort, completed where Qt has no setting,
// and read back from the device so that none is quietly replaced by another.

#include <QChar>
#include <QString>
#include <QStringList>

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

enum class Defaut {
    Aucun,
    Illisible,    // the text is not speed,parity,data,stop
    Flux_Inconnu, // a flow-control mode outside 0 to 3
    Inapplicable, // a valid setting this system cannot apply
};

struct Lecture
{
    Reglages reglages;
    Defaut defaut = Defaut::Aucun;
    QString detail;    // French: what is unreadable, or the setting that cannot be applied
    QString possibles; // French, for Inapplicable: what can be applied instead
};

Lecture Lire(const QString &settings, int flux);

// "comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"; the number for any other mode.
QString Nom_Flux(int flux);

// Gives the closed `port` every setting Qt can express.
void Preparer(QSerialPort &port, const Reglages &reglages);

// On the open `port`: adds XON/XOFF on top of RTS/CTS for mode 3, then reads the
// device's settings back. Returns the settings the device did not take, as French
// fragments ("la parité M", "2 bits d'arrêt"); empty when every one holds.
QStringList Completer_Et_Verifier(QSerialPort &port, const Reglages &reglages);

} // namespace Reglages_Ligne

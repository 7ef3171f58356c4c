#include "Reglages_Ligne.h"

#include <QSerialPort>

#include <windows.h>

namespace Reglages_Ligne {

// The DCB takes one and a half stop bits and mark and space parity.
Echec Limite_Du_Systeme(const Reglages &)
{
    return {};
}

QList<Echec> Completer_Et_Verifier(QSerialPort &port, const Reglages &r)
{
    if (r.flux != 3)
        return {};
    // No Qt mode for both: XON/XOFF goes on the device's DCB over RTS/CTS.
    const Echec flux(Cause::Reglage_Flux, {Nom_Flux(r.flux)});
    DCB dcb{};
    dcb.DCBlength = sizeof dcb;
    const HANDLE h = port.handle();
    if (!::GetCommState(h, &dcb))
        return {flux};
    dcb.fOutX = TRUE;
    dcb.fInX = TRUE;
    if (!::SetCommState(h, &dcb))
        return {flux};
    return {};
}

} // namespace Reglages_Ligne

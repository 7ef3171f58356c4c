/*
 * Says which settings termios cannot express, then, once the port is open, adds the missing half
 * of flow mode 3 and compares what the device reports with what was asked. Differences are
 * gathered in one list instead of stopping at the first, but a failed read of the settings ends
 * the check at once.
 */
#include "Reglages_Ligne.h"

#include "Terminal_Unix.h"

#include <QSerialPort>

#include <termios.h>

namespace Reglages_Ligne {

Echec Limite_Du_Systeme(const Reglages &r)
{
    // termios has one bit for two stop bits and nothing for one and a half.
    if (r.bits_arret == QStringLiteral("1.5"))
        return Echec(Cause::Arret_Inapplicable, {r.bits_arret});
    if ((r.parite == u'M' || r.parite == u'S') && Terminal_Unix::Bit_Parite_Fixe() == 0)
        return Echec(Cause::Parite_Inapplicable, {QString(r.parite)});
    return {};
}

QList<Echec> Completer_Et_Verifier(QSerialPort &port, const Reglages &r)
{
    const Echec flux(Cause::Reglage_Flux, {Nom_Flux(r.flux)});
    const int fd = int(port.handle());
    termios t{};
    if (::tcgetattr(fd, &t) != 0)
        return {Echec(Cause::Reglages_Non_Lus)};
    if (r.flux == 3) {
        t.c_iflag |= IXON | IXOFF;
        // The settings are read again because tcsetattr succeeds as soon as any one change was
        // made.
        if (::tcsetattr(fd, TCSANOW, &t) != 0 || ::tcgetattr(fd, &t) != 0)
            return {flux};
    }

    QList<Echec> refuses;
    const Echec parite(Cause::Reglage_Parite, {QString(r.parite)});
    const bool avec_parite = r.parite != u'N';
    // Linux pseudo-terminals force eight bits and clear the parity enable bit, so these two would
    // be reported wrongly there.
    if (!Terminal_Unix::Est_Pseudo_Terminal(fd)) {
        static const tcflag_t Taille[] = {CS5, CS6, CS7, CS8};
        // The table starts at five bits: 8 picks index 3, CS8. A value of 4 would fall before it,
        // hence its refusal in Lire.
        if ((t.c_cflag & CSIZE) != Taille[r.bits_donnees - 5])
            refuses << Echec(Cause::Reglage_Donnees, {QString::number(r.bits_donnees)});
        if (bool(t.c_cflag & PARENB) != avec_parite)
            refuses << parite;
    }
    if (avec_parite) {
        const bool impaire = t.c_cflag & PARODD;
        const bool fixe = t.c_cflag & Terminal_Unix::Bit_Parite_Fixe();
        // Mark is the fixed bit with PARODD, space the fixed bit alone, odd PARODD alone, even
        // neither.
        if (impaire != (r.parite == u'O' || r.parite == u'M')
            || fixe != (r.parite == u'M' || r.parite == u'S'))
            refuses << parite;
    }
    const bool deux_arrets = r.bits_arret == QStringLiteral("2");
    if (bool(t.c_cflag & CSTOPB) != deux_arrets) {
        refuses << (deux_arrets ? Echec(Cause::Reglage_Deux_Arrets, {QStringLiteral("2")})
                                : Echec(Cause::Reglage_Un_Arret, {QStringLiteral("1")}));
    }
    const bool rts = r.flux >= 2;
    const bool xon = r.flux == 1 || r.flux == 3;
    if (bool(t.c_cflag & CRTSCTS) != rts || bool(t.c_iflag & IXON) != xon || bool(t.c_iflag & IXOFF) != xon)
        refuses << flux;
    // Drivers report the rate they really use.
    const qint64 vitesse = Terminal_Unix::Vitesse_Appliquee(fd);
    // A negative rate skips the comparison.
    if (vitesse >= 0 && !Vitesse_Tenue(r.vitesse, vitesse))
        refuses << Echec(Cause::Reglage_Vitesse, {QString::number(r.vitesse), QString::number(vitesse)});
    return refuses;
}

} // namespace Reglages_Ligne

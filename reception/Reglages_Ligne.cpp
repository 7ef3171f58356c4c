/*
 * Parses the four comma-separated line settings, then the flow index, stopping at the first one
 * that is wrong, and hands the values to a QSerialPort. Lire has to accept the settings before
 * Preparer is called, since the casts and fallbacks there do no checking of their own.
 * Vitesse_Tenue serves the later comparison with the rate the device reports.
 */
#include "Reglages_Ligne.h"

#include "Variable.h"

#include <QSerialPort>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

namespace Reglages_Ligne {

namespace {

// The values read so far are dropped for defaults; the precise cause is kept twice, as text inside
// the message and as a code in the detail.
Lecture Illisible(const QString &settings, const Echec &detail)
{
    return {{}, Echec(Cause::Ligne_Illisible, {settings, detail.Message()}), detail.cause};
}

QString Choix(const QStringList &table)
{
    return table.join(QStringLiteral(", "));
}

QSerialPort::Parity Parite_Qt(QChar lettre)
{
    switch (lettre.unicode()) {
    case u'E': return QSerialPort::EvenParity;
    case u'M': return QSerialPort::MarkParity;
    case u'O': return QSerialPort::OddParity;
    case u'S': return QSerialPort::SpaceParity;
    default: return QSerialPort::NoParity;
    }
}

} // namespace

Lecture Lire(const QString &settings, int flux)
{
    const QStringList champs = settings.split(QLatin1Char(','));
    if (champs.size() != 4)
        return Illisible(settings, Echec(Cause::Ligne_Nombre_Valeurs));
    const QString vitesse = champs[0].trimmed();
    const QString parite = champs[1].trimmed().toUpper();
    const QString donnees = champs[2].trimmed();
    const QString arret = champs[3].trimmed();

    Reglages r;
    // The empty test is needed because all_of holds on no characters. A sign is not a digit, so
    // "+9600" is refused, and toInt reuses the flag to report a number too large for an int.
    bool nombre = !vitesse.isEmpty()
                  && std::all_of(vitesse.cbegin(), vitesse.cend(), [](QChar c) { return c.isDigit(); });
    r.vitesse = nombre ? vitesse.toInt(&nombre) : 0;
    if (!nombre || r.vitesse <= 0)
        return Illisible(settings, Echec(Cause::Ligne_Vitesse_Illisible, {vitesse}));
    if (parite.size() != 1 || !Variable::Table_Parite.contains(parite))
        return Illisible(settings,
                         Echec(Cause::Ligne_Parite_Illisible, {parite, Choix(Variable::Table_Parite)}));
    r.parite = parite.front();
    if (!Variable::Table_Bit_Donnee.contains(donnees)) {
        return Illisible(
            settings, Echec(Cause::Ligne_Donnees_Illisibles, {donnees, Choix(Variable::Table_Bit_Donnee)}));
    }
    r.bits_donnees = donnees.toInt();
    if (!Variable::Table_Bit_Arret.contains(arret))
        return Illisible(settings,
                         Echec(Cause::Ligne_Arret_Illisible, {arret, Choix(Variable::Table_Bit_Arret)}));
    r.bits_arret = arret;
    // From here on the text itself was readable, so the parsed values go back with the failure; on
    // a bad index the flow stays at its default of 0.
    if (flux < 0 || flux >= Variable::Table_Flux.size()) {
        return {r,
                Echec(Cause::Flux_Inexistant,
                      {QString::number(flux), QString::number(Variable::Table_Flux.size() - 1)}),
                Cause::Aucune};
    }
    r.flux = flux;

    // Qt has no setting for these and would quietly use another one.
    if (r.bits_donnees == 4)
        return {r, Echec(Cause::Donnees_Inapplicables, {donnees}), Cause::Aucune};
    return {r, Limite_Du_Systeme(r), Cause::Aucune};
}

QString Nom_Flux(int flux)
{
    return Variable::Lire_Table(Variable::Table_Flux, flux).value_or(QString::number(flux));
}

void Preparer(QSerialPort &port, const Reglages &r)
{
    port.setBaudRate(r.vitesse);
    // The cast fits 5 to 8 only; Lire has already refused 4.
    port.setDataBits(QSerialPort::DataBits(r.bits_donnees));
    port.setParity(Parite_Qt(r.parite));
    port.setStopBits(r.bits_arret == QStringLiteral("2")     ? QSerialPort::TwoStop
                     : r.bits_arret == QStringLiteral("1.5") ? QSerialPort::OneAndHalfStop
                                                             : QSerialPort::OneStop);
    // Mode 3 starts as RTS/CTS; Completer_Et_Verifier adds XON/XOFF.
    port.setFlowControl(r.flux == 1   ? QSerialPort::SoftwareControl
                        : r.flux >= 2 ? QSerialPort::HardwareControl
                                      : QSerialPort::NoFlowControl);
}

bool Vitesse_Tenue(qint64 demandee, qint64 appliquee)
{
    // Multiplying instead of dividing keeps the 2 % limit exact: for 115200 asked, 117504 is off
    // by 2304 and 2304 * 50 = 115200 passes, while 117505 gives 115250 and fails.
    return std::llabs(appliquee - demandee) * 50 <= demandee;
}

} // namespace Reglages_Ligne

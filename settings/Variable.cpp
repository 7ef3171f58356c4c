/*
 * Holds the line settings in force and builds from them the text that describes the line. Settings
 * are kept as table indices, and both Compose_Settings and Verifier_Indices look them up through
 * Lire_Table, so an index out of its table ends as nothing or as a failure. Parametres_Port and
 * Vitesse_Autre are shared globals, read as they stand at the moment of the call.
 */
#include "Variable.h"

#include "Champs.h"

#include <algorithm>

namespace Variable {

Parametres Parametres_Port = Parametres_Premier_Lancement;

// The store keeps positions: an entry inserted before others would change what saved indices mean.
const QStringList Table_Vitesse{"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",
                                "14400", "19200", "28800", "38400", "56000", "128000", "256000"};
const QStringList Table_Parite{"E", "M", "N", "O", "S"};
const QStringList Table_Bit_Donnee{"4", "5", "6", "7", "8"};
const QStringList Table_Bit_Arret{"1", "1.5", "2"};
const QStringList Table_Flux{"comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"};

std::optional<QString> Lire_Table(const QStringList &table, int index)
{
    // The settings' fields are signed, so a negative index is tested too; QStringList::at requires
    // a valid one.
    if (index < 0 || index >= table.size())
        return std::nullopt;
    return table.at(index);
}

qint32 Vitesse_Autre = 0;

const QList<qint32> Vitesses_Autres_Proposees{57600,  115200, 230400,  460800,
                                              500000, 921600, 1000000, 2000000};

std::optional<qint32> Lire_Vitesse_Autre(const QString &texte, Echec *refus)
{
    const QString chiffres = texte.trimmed();
    // all_of is true on an empty range, hence the isEmpty test. Digits alone pass: toLongLong
    // would also take "+4800".
    bool nombre = !chiffres.isEmpty() && std::all_of(chiffres.cbegin(), chiffres.cend(), [](QChar c) {
        return c >= u'0' && c <= u'9';
    });
    // Digits too many for 64 bits set nombre back to false.
    const qint64 vitesse = nombre ? chiffres.toLongLong(&nombre) : 0;
    if (nombre && vitesse >= Vitesse_Autre_Minimale && vitesse <= Vitesse_Autre_Maximale)
        return qint32(vitesse);
    if (refus) {
        *refus = Echec(Cause::Vitesse_Autre_Invalide, {Citer(texte), QString::number(Vitesse_Autre_Minimale),
                                                       QString::number(Vitesse_Autre_Maximale)});
    }
    return std::nullopt;
}

std::optional<QString> Compose_Settings(const Parametres &p)
{
    return Compose_Settings(p, 0);
}

std::optional<QString> Compose_Settings(const Parametres &p, qint32 vitesse_autre)
{
    // The list's index must still be valid: the other speed stands beside it, not for it.
    auto vitesse = Lire_Table(Table_Vitesse, p.Vitesse);
    // Indices {5, 2, 4, 0} give "4800,N,8,1", or "57600,N,8,1" with 57600 beside.
    if (vitesse && vitesse_autre > 0)
        vitesse = QString::number(vitesse_autre);
    const auto parite = Lire_Table(Table_Parite, p.Parite);
    const auto donnees = Lire_Table(Table_Bit_Donnee, p.Bit_Donnee);
    const auto arret = Lire_Table(Table_Bit_Arret, p.Bit_Arret);
    if (!vitesse || !parite || !donnees || !arret)
        return std::nullopt;
    return *vitesse + u',' + *parite + u',' + *donnees + u',' + *arret;
}

std::optional<QString> Compose_Settings()
{
    return Compose_Settings(Parametres_Port, Vitesse_Autre);
}

Echec Verifier_Indices(const Parametres &p)
{
    for (const Champ &c : Champs) {
        // Fields without a table are passed over.
        if (c.table && !Lire_Table(*c.table, p.*c.membre))
            return {Cause::Reglage_Hors_Liste,
                    {c.Nom(), QString::number(p.*c.membre), QString::number(c.table->size() - 1)}};
    }
    return {};
}

void Appliquer_Parametres_Marzine()
{
    Parametres_Port = Parametres_Marzine;
}

} // namespace Variable

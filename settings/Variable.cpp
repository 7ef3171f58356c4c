#include "Variable.h"

#include "Champs.h"

namespace Variable {

Parametres Parametres_Port = Parametres_Premier_Lancement;

const QStringList Table_Vitesse{"110",   "300",   "600",   "1200",  "2400",  "4800",   "9600",
                                "14400", "19200", "28800", "38400", "56000", "128000", "256000"};
const QStringList Table_Parite{"E", "M", "N", "O", "S"};
const QStringList Table_Bit_Donnee{"4", "5", "6", "7", "8"};
const QStringList Table_Bit_Arret{"1", "1.5", "2"};
const QStringList Table_Flux{"comNone", "comXOnXOff", "comRTS", "comRTSXOnXOff"};

std::optional<QString> Lire_Table(const QStringList &table, int index)
{
    if (index < 0 || index >= table.size())
        return std::nullopt;
    return table.at(index);
}

std::optional<QString> Compose_Settings(const Parametres &p)
{
    const auto vitesse = Lire_Table(Table_Vitesse, p.Vitesse);
    const auto parite = Lire_Table(Table_Parite, p.Parite);
    const auto donnees = Lire_Table(Table_Bit_Donnee, p.Bit_Donnee);
    const auto arret = Lire_Table(Table_Bit_Arret, p.Bit_Arret);
    if (!vitesse || !parite || !donnees || !arret)
        return std::nullopt;
    return *vitesse + u',' + *parite + u',' + *donnees + u',' + *arret;
}

std::optional<QString> Compose_Settings()
{
    return Compose_Settings(Parametres_Port);
}

Echec Verifier_Indices(const Parametres &p)
{
    for (const Champ &c : Champs) {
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

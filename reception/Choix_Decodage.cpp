/*
 * Turns the scan rule into a stored word and back; reading falls back to a default, while writing
 * reports a failure with the store's file name.
 */
#include "Choix_Decodage.h"

#include "Stockage.h"

namespace Choix_Decodage {

QString Section()
{
    return QStringLiteral("Reception");
}

QString Cle()
{
    return QStringLiteral("Decodage");
}

QString Texte(Decodeur::Regle_Decodage regle)
{
    return regle == Decodeur::Regle_Decodage::Continu ? QStringLiteral("continu") : QStringLiteral("blocs");
}

std::optional<Decodeur::Regle_Decodage> Lire_Texte(const QString &texte)
{
    // Comparing with Texte keeps both directions in step; a new rule must be added to this list
    // and to Texte, which gives "blocs" for anything but Continu.
    for (const auto regle : {Decodeur::Regle_Decodage::Blocs, Decodeur::Regle_Decodage::Continu}) {
        if (texte == Texte(regle))
            return regle;
    }
    return std::nullopt;
}

Decodeur::Regle_Decodage Lire()
{
    const auto store = Stockage::Ouvrir_Stockage();
    const std::optional<QString> texte = Stockage::Lire_Valeur(*store, Section(), Cle());
    return Lire_Texte(texte.value_or(QString())).value_or(Decodeur::Regle_Decodage::Blocs);
}

Echec Enregistrer(Decodeur::Regle_Decodage regle)
{
    const auto store = Stockage::Ouvrir_Stockage();
    // Tested first so that a read-only store gets its own cause, distinct from a failed write.
    if (!store->isWritable())
        return {Cause::Decodage_Non_Inscriptible, {store->fileName()}};
    if (!Stockage::Ecrire_Valeurs(*store, Section(), {{Cle(), Texte(regle)}}))
        return {Cause::Decodage_Ecriture_Echouee, {store->fileName()}};
    return {};
}

} // namespace Choix_Decodage

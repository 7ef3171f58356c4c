/*
 * Builds the receiver's labels from the rows of Champs: the text before, the value as shown, the
 * text after. Texte_Etiquette joins the three, and the other label functions go through it, except
 * for a speed beside the list, whose number is written directly.
 */
#include "Champs.h"

#include "Nombres.h"

namespace Variable {

const Champ &Champ_De(qint16 Parametres::*membre)
{
    for (const Champ &c : Champs) {
        if (c.membre == membre)
            return c;
    }
    // Every member of Parametres has its row; reaching this is a fault of the table.
    Q_UNREACHABLE();
}

static QString Valeur_Affichee(const Champ &champ, qint16 valeur)
{
    if (champ.table)
        return Lire_Table(*champ.table, valeur).value_or(QStringLiteral("?"));
    return Nombres::Forme_Affichage(valeur);
}

QString Texte_Etiquette(const Champ &champ, qint16 valeur)
{
    // A time-out row has null label texts, which fromUtf8 turns into empty strings, so its label
    // is the bare number.
    return QString::fromUtf8(champ.etiquette_avant) + Valeur_Affichee(champ, valeur)
           + QString::fromUtf8(champ.etiquette_apres);
}

QString Texte_Etiquette_Vitesse(qint16 index, qint32 vitesse_autre)
{
    const Champ &vitesse = Champ_De(&Parametres::Vitesse);
    // Zero or less means no speed beside the list; above zero, `index` is ignored.
    if (vitesse_autre <= 0)
        return Texte_Etiquette(vitesse, index);
    return QString::fromUtf8(vitesse.etiquette_avant) + QString::number(vitesse_autre)
           + QString::fromUtf8(vitesse.etiquette_apres);
}

QStringList Textes_Etiquette_Possibles(const Champ &champ)
{
    QStringList textes;
    if (champ.table) {
        for (qsizetype i = 0; i < champ.table->size(); ++i)
            textes << Texte_Etiquette(champ, qint16(i));
    } else {
        textes << Texte_Etiquette(champ, champ.plus_petit) << Texte_Etiquette(champ, champ.plus_grand);
    }
    return textes;
}

} // namespace Variable

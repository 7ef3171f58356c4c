/*
 * Gathers text in one string with the stream position of its first character, and cuts from the
 * front when it grows too long.
 */
#include "Attente_Figee.h"

#include "Texte_En_Lignes.h"

#include <utility>

bool Attente_Figee::Ajouter(qint64 debut, const QString &texte, qsizetype minimale, qsizetype maximale)
{
    if (m_texte.isEmpty())
        m_debut = debut;
    m_texte += texte;
    if (m_texte.size() <= maximale)
        return false;
    // Keep the newest part, from a token's start, as the area itself would.
    const qsizetype plus_tard = m_texte.size() - minimale;
    // With 105 characters and a minimum of 60, the cut starts at 45 and moves back to just after a
    // separator; if there is none, it stays at 45.
    qsizetype coupure = plus_tard;
    while (coupure > 0 && !Texte_En_Lignes::Est_Separateur(m_texte.at(coupure - 1).unicode()))
        --coupure;
    if (coupure == 0)
        coupure = plus_tard;
    m_texte.remove(0, coupure);
    m_debut += coupure;
    return true;
}

QString Attente_Figee::Prendre()
{
    // The start position is left as it was: Contenu_Zone::Degeler reads it after taking the text.
    return std::exchange(m_texte, QString());
}

void Attente_Figee::Vider()
{
    m_texte = QString();
    m_debut = 0;
}

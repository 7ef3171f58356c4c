// The reception area's saving; the file dialog and the writing itself are Fichier_Vidage's.

#include "Zone_Reception.h"

#include "Fichier_Vidage.h"

Echec Zone_Reception::Enregistrer_Vidage(const QString &chemin) const
{
    return Fichier_Vidage::Ecrire(chemin, toPlainText(), m_contenu.Debut_Perdu());
}

bool Zone_Reception::Debut_Perdu() const
{
    return m_contenu.Debut_Perdu();
}

void Zone_Reception::Indiquer_Journal(bool actif)
{
    m_journal_actif = actif;
}

void Zone_Reception::Enregistrer_Vidage_Sous()
{
    Fichier_Vidage::Enregistrer_Sous(
        this, [this] { return Fichier_Vidage::Contenu_Vidage(toPlainText(), m_contenu.Debut_Perdu()); });
}

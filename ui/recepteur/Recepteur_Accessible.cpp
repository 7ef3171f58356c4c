// What a screen reader says of the receiver window's controls; the reception area
// speaks through an interface of its own (Zone_Reception_Accessible).

#include "frm_Analyse_Bas_Niveau.h"

#include "Accessibilite.h"
#include "Zone_Reception_Accessible.h"

#include <QScrollBar>

void frm_Analyse_Bas_Niveau::Rendre_Accessible()
{
    Zone_Reception_Accessible::Installer();
    Accessibilite::Appliquer(
        this, {
                  {"Command1", "Effacement de la zone de réception", ""},
                  {"Command2", "Aide", "Ouvre la fenêtre d'aide"},
                  {"Command4", "Retour à l'écran de paramètrage", ""},
                  {"Command5", "Quitter l'application", "Ferme le port et toutes les fenêtres"},
                  {"Text2", "Zone de réception", "Chaque octet reçu, en hexadécimal, suivi d'un blanc"},
              });
    Accessibilite::Nommer_Defilement(this, "Text2", QStringLiteral("la zone de réception"));
    for (int i = 0; i < int(m_hscroll1.size()); ++i)
        m_hscroll1[size_t(i)]->setAccessibleName(QStringLiteral("Barre %1").arg(i));
}

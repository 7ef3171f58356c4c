#include "Demarrage.h"

#include "Configuration.h"
#include "Stockage.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace Demarrage {

namespace {
QPointer<Configuration> g_configuration;
QPointer<frm_Analyse_Bas_Niveau> g_recepteur;
} // namespace

bool Installer_Traductions()
{
    static QTranslator *traduction = nullptr;
    if (traduction)
        return true;
    auto *chargee = new QTranslator(QCoreApplication::instance());
    if (!chargee->load(QLocale(QLocale::French, QLocale::France), QStringLiteral("qtbase"),
                       QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete chargee;
        return false;
    }
    QCoreApplication::installTranslator(chargee);
    traduction = chargee;
    return true;
}

void Main()
{
    Liberer();
    Stockage::Charger_Parametres();

    g_configuration = new Configuration;
    g_recepteur = new frm_Analyse_Bas_Niveau;
    g_configuration->Lier_Recepteur(g_recepteur);
    g_recepteur->Lier_Configuration(g_configuration);

    g_configuration->Remplir_Listes();
    g_configuration->show();
    g_configuration->Affiche_Parametres();
    g_configuration->Analyse_Bas_Niveau_Click();
}

Configuration *Fenetre_Configuration()
{
    return g_configuration;
}

frm_Analyse_Bas_Niveau *Fenetre_Recepteur()
{
    return g_recepteur;
}

void Liberer()
{
    delete g_configuration;
    delete g_recepteur;
}

} // namespace Demarrage

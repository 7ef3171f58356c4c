// Orvanne: shows what a robot sends over a serial line.

#include "Affichage.h"
#include "Demarrage.h"
#include "Ligne_Commande.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    // The line is read before Qt starts: help, version and errors need no display.
    const Ligne_Commande::Options options = Ligne_Commande::Analyser(Ligne_Commande::Arguments(argc, argv));
    if (options.action != Ligne_Commande::Action::Lancer)
        return Ligne_Commande::Repondre(options);
    if (!Affichage::Avant_Application(options.plateforme_donnee))
        return Affichage::Statut_Sans_Affichage;

    QApplication application(argc, argv);
    Affichage::Apres_Application();
    QApplication::setApplicationName(QStringLiteral("Orvanne"));
    QApplication::setOrganizationName(QStringLiteral("Orvanne"));
    Demarrage::Installer_Traductions();
    Demarrage::Quitter_Sur_Signal();

    Demarrage::Main();
    // Journal: enable once the receiver has Demarrer_Journal (the journal's branch is merged).
    // if (!options.journal.isEmpty()) Demarrage::Fenetre_Recepteur()->Demarrer_Journal(options.journal);
    const int code = QApplication::exec();
    Demarrage::Liberer();
    return code;
}

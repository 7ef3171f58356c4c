// Orvanne: shows what a robot sends over a serial line.

#include "Affichage.h"
#include "Demarrage.h"
#include "Ligne_Commande.h"
#include "Ports_Series.h"
#include "Session_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QApplication>

#include <cstdio>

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

    // For this run only: the port's stored device stays as it is.
    Ports_Series::Imposer_Pour_La_Session(options.peripherique);
    Demarrage::Main(options.vitesse);
    // The scan the command line asks for holds for this run only; it is in place before
    // the event loop reads the first block.
    if (options.decodage)
        Demarrage::Fenetre_Recepteur()->Session().Choisir_Decodage(*options.decodage);
    // Before the event loop runs, so the journal misses none of the first bytes. A journal
    // that cannot be begun is said in the window and in the terminal, if there is one;
    // reception goes on.
    if (!options.journal.isEmpty()) {
        if (const Echec echec = Demarrage::Fenetre_Recepteur()->Demarrer_Journal_Demande(options.journal))
            std::fputs(Affichage::Texte(echec).toLocal8Bit().constData(), stderr);
    }
    const int code = QApplication::exec();
    Demarrage::Liberer();
    return code;
}

#pragma once
// Where most receiver tests start: port 1 mapped to a device (most often a fresh
// pseudo-terminal), the first-run settings, and the receiver window entered into
// reception on it and shown.

#include "Liaison_Serie.h"
#include "Pty.h"
#include "Session_Reception.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QMessageBox>
#include <QString>
#include <QtTest>

#include <memory>

// False when the window is not shown or its line not open; why is in the test's log.
inline bool Ouvrir_Recepteur(const QString &peripherique, std::unique_ptr<frm_Analyse_Bas_Niveau> &fenetre)
{
    Stockage_Temporaire::Associer_Port(1, peripherique);
    Variable::Parametres_Port = Variable::Parametres_Premier_Lancement;
    fenetre = std::make_unique<frm_Analyse_Bas_Niveau>();
    fenetre->Initialisation_Affichage_Page();
    fenetre->show();
    if (!QTest::qWaitForWindowExposed(fenetre.get())) {
        qWarning("fenêtre de réception non affichée");
        return false;
    }
    if (!fenetre->Session().Est_Ouverte()) {
        qWarning("%s", qPrintable(fenetre->Message_Liaison()));
        return false;
    }
    return true;
}

// The receiver's messages about its line (Message_Liaison) on screen now.
inline QList<QMessageBox *> Boites_Liaison_Visibles(const QWidget &recepteur)
{
    QList<QMessageBox *> visibles;
    const auto boites = recepteur.findChildren<QMessageBox *>(QStringLiteral("Message_Liaison"));
    for (QMessageBox *b : boites) {
        if (b->isVisible())
            visibles << b;
    }
    return visibles;
}

// The same on a fresh pseudo-terminal, `robot`, that plays the robot's end.
inline bool Ouvrir_Recepteur_Sur_Pty(std::unique_ptr<Pty> &robot,
                                     std::unique_ptr<frm_Analyse_Bas_Niveau> &fenetre)
{
    robot = std::make_unique<Pty>();
    if (!robot->Est_Ouvert()) {
        qWarning("pseudo-terminal non ouvert");
        return false;
    }
    return Ouvrir_Recepteur(robot->Chemin_Esclave(), fenetre);
}

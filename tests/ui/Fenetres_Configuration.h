#pragma once
// The two main windows tied together as the start-up ties them, for the tests of
// the configuration window.

#include "Configuration.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

struct Fenetres
{
    Configuration configuration;
    frm_Analyse_Bas_Niveau recepteur;

    Fenetres()
    {
        configuration.Lier_Recepteur(&recepteur);
        recepteur.Lier_Configuration(&configuration);
        configuration.Remplir_Listes();
        configuration.show();
        configuration.Affiche_Parametres();
    }

    template <typename T = QWidget>
    T *Controle(const char *nom)
    {
        return configuration.findChild<T *>(QLatin1String(nom));
    }

    void Cliquer(const char *nom) { QTest::mouseClick(Controle<QPushButton>(nom), Qt::LeftButton); }

    // The refusal or failure shown by the window, if one is on screen.
    QMessageBox *Message()
    {
        const auto boites = configuration.findChildren<QMessageBox *>(QStringLiteral("Message_Configuration"));
        for (QMessageBox *b : boites) {
            if (b->isVisible())
                return b;
        }
        return nullptr;
    }
};


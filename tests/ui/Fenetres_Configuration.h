#pragma once
// The two main windows as the start-up builds and ties them, with the configuration
// window shown and filled, for the tests of the configuration window. Unlike the
// program's start-up, the settings are not loaded from the store and reception is
// not entered: each test sets Parametres_Port and leaves the window itself.

#include "Configuration.h"
#include "Demarrage.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

struct Fenetres
{
    Demarrage::Fenetres_Principales demarrage;
    Configuration &configuration;
    frm_Analyse_Bas_Niveau &recepteur;

    Fenetres() : configuration(*demarrage.Fenetre_Configuration()), recepteur(*demarrage.Fenetre_Recepteur())
    {
        demarrage.Presenter_Configuration();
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
        const auto boites =
            configuration.findChildren<QMessageBox *>(QStringLiteral("Message_Configuration"));
        for (QMessageBox *b : boites) {
            if (b->isVisible())
                return b;
        }
        return nullptr;
    }
};

// The menu named `nom` open over `fenetre` now, if any (a closed one may linger until
// it is deleted).
inline QMenu *Menu_Ouvert(const QWidget &fenetre, const QString &nom)
{
    const auto menus = fenetre.findChildren<QMenu *>(nom);
    for (QMenu *menu : menus) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// The entry of `menu`, or of one of its submenus, that reads `texte`.
inline QAction *Entree_Menu(QMenu *menu, const QString &texte)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->text() == texte)
            return action;
        if (action->menu()) {
            if (QAction *dedans = Entree_Menu(action->menu(), texte))
                return dedans;
        }
    }
    return nullptr;
}

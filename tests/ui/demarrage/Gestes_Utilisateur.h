#pragma once
// What the windows test does as a user would: finds what is on screen by its name,
// picks a menu's entry, right-clicks through the window, answers a file dialog, and
// closes whatever was left open. Reaches the program's windows by their objectNames only.

#include "Configuration.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QtTest>
#include <QtWidgets>

struct Programme
{
    frm_Analyse_Bas_Niveau *recepteur;
    Configuration *configuration;
};

// The visible widget named `nom`, whichever window holds it.
template <typename T = QWidget>
inline T *Visible(const QString &nom)
{
    const QWidgetList tous = QApplication::allWidgets();
    for (QWidget *w : tous) {
        if (w->objectName() == nom && w->isVisible()) {
            if (auto *t = qobject_cast<T *>(w))
                return t;
        }
    }
    return nullptr;
}

// The entry of `menu` or of its submenus whose objectName or text is `entree`.
inline QAction *Entree(QMenu *menu, const QString &entree)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->objectName() == entree || action->text() == entree)
            return action;
        if (action->menu()) {
            if (QAction *dedans = Entree(action->menu(), entree))
                return dedans;
        }
    }
    return nullptr;
}

// The menu on screen that offers `entree`.
inline QMenu *Menu_Avec(const QString &entree)
{
    const QWidgetList tous = QApplication::allWidgets();
    for (QWidget *w : tous) {
        auto *menu = qobject_cast<QMenu *>(w);
        if (menu && menu->isVisible() && !qobject_cast<QMenu *>(menu->parentWidget())
            && Entree(menu, entree))
            return menu;
    }
    return nullptr;
}

// As a click on the entry: the menu goes, then the entry acts.
inline void Choisir(const QString &menu, const QString &entree)
{
    QMenu *ouvert = Menu_Avec(menu);
    QAction *action = ouvert ? Entree(ouvert, entree) : nullptr;
    if (!action) {
        qWarning("menu sans l'entrée %s", qPrintable(entree));
        return;
    }
    ouvert->close();
    action->trigger();
}

// A right click where the user makes it, delivered through the window as the system does.
inline void Clic_Droit(QWidget *w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::RightButton, {},
                      w->mapTo(w->window(), w->rect().center()));
}

inline void Clic(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

template <typename T = QWidget>
inline T *Dans(QWidget *fenetre, const char *nom)
{
    return fenetre->findChild<T *>(QLatin1String(nom));
}

// Every window but the receiver, gone: dialogs answered "Annuler", menus and windows hidden.
inline void Fermer_Le_Reste(const Programme &p)
{
    const QWidgetList fenetres = QApplication::topLevelWidgets();
    for (QWidget *w : fenetres) {
        if (w == p.recepteur || !w->isVisible())
            continue;
        if (auto *dialogue = qobject_cast<QDialog *>(w))
            dialogue->reject();
        else
            w->hide();
    }
}

// A file in a folder that does not exist.
inline QString Dossier_Absent()
{
    return QDir::temp().filePath(QStringLiteral("orvanne-pas-de-dossier/fichier"));
}

// A file that is there, which saving would replace.
inline QString Fichier_Existant()
{
    static QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("existant.csv"));
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        qWarning("fichier %s non créé", qPrintable(chemin));
    return chemin;
}

// The answer of the save dialog on screen now.
inline void Viser(const char *dialogue, const QString &chemin)
{
    if (auto *d = Visible<QFileDialog>(QLatin1String(dialogue)))
        d->selectFile(chemin);
}

inline void Valider(const char *dialogue)
{
    if (auto *d = Visible<QFileDialog>(QLatin1String(dialogue)))
        QMetaObject::invokeMethod(d, "accept");
}

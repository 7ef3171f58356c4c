#pragma once
// The context menu of the configuration window's port buttons (right click, the
// menu key, Shift+F10): which device the port reaches. It lists the serial devices
// present with what the system knows of them, the last devices chosen (those present
// first), the serial links in the folders links were picked from before, a device
// picked in a file chooser or typed, the port's built-in device, and a robot on the
// network (a TCP or UDP source, in a dialog of its own). A choice is
// written to the store at once, remembered for the next menus, and its port button is
// selected; the line settings themselves still reach the port only when reception is
// entered again.

#include "Echec.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>
#include <functional>

class QMenu;
class QPoint;
class QRadioButton;
class QWidget;

class Menu_Peripheriques : public QObject
{
    Q_OBJECT

public:
    // Puts the menu on the four port buttons (`boutons[0]` is port 1), owned by
    // `fenetre`. After every choice `apres_choix` runs (the window's tooltips); a
    // mapping that could not be written is told through `signaler`, the window's own
    // message box.
    using Signaler_Message = std::function<void(const QString &message)>;
    static Menu_Peripheriques *Installer(QWidget *fenetre, const std::array<QRadioButton *, 4> &boutons,
                                         std::function<void()> apres_choix, Signaler_Message signaler);

    // A caption drawn beside the button of `port` (its own is too narrow to show one):
    // a right click on it opens the same menu.
    void Ajouter_Legende(QWidget *legende, int port);

    // Shows the menu of `port` at `ou` (screen coordinates) and returns at once.
    QMenu *Ouvrir(int port, const QPoint &ou);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    Menu_Peripheriques(QWidget *fenetre, const std::array<QRadioButton *, 4> &boutons,
                       std::function<void()> apres_choix, Signaler_Message signaler);

    // After a mapping was written (or refused): select its button and remember `nom`,
    // or say why not.
    void Conclure(int port, const Echec &echec, const QString &nom = {});
    void Saisir_Chemin(int port);
    // Maps `port` to a path the user picked or typed.
    void Associer_Chemin(int port, const QString &chemin);
    // A device to pick in the menu; true when it is the port's own.
    bool Ajouter_Choix(QMenu *menu, int port, const QString &texte, const QString &nom,
                       const QString &actuel);
    // The last devices chosen, and the links in the remembered folders that nothing
    // above lists (`listes`, which grows); true when one of them is the port's own.
    bool Ajouter_Retenus(QMenu *menu, int port, const QString &actuel, QStringList &listes);

    QWidget *m_fenetre;
    std::array<QRadioButton *, 4> m_boutons;
    std::array<QWidget *, 4> m_legendes{};
    std::function<void()> m_apres_choix;
    Signaler_Message m_signaler;
    QPointer<QMenu> m_menu;
};

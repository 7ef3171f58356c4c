#pragma once
// The context menu of the configuration window's speed list, Combo1 (right click,
// the menu key, Shift+F10): a speed beside the list's fourteen, picked among the
// usual fast ones or typed, and the way back to the list. The list's entries stay
// as they are; while another speed is set its box shows the number, its tooltip
// says so, and the line opens at that speed when reception is next entered. A
// choice is written to the store at once (section Reception, key Vitesse_Autre).

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QComboBox;
class QInputDialog;
class QLineEdit;
class QMenu;
class QPoint;
class QWidget;

class Menu_Vitesse : public QObject
{
    Q_OBJECT

public:
    // The window's own message box.
    using Signaler_Message = std::function<void(const QString &message)>;

    Menu_Vitesse(QWidget *fenetre, QComboBox *liste, Signaler_Message signaler);

    // Shows the menu at `ou` (screen coordinates) and returns at once.
    QMenu *Ouvrir(const QPoint &ou);

    // Shows Variable::Vitesse_Autre in the list: its number in the box and the
    // tooltip while one is set; the list's own entry and no tooltip otherwise.
    void Afficher();

    // After a text typed in the box was refused: the box shows the speed in force
    // again, the other speed's number or the list's entry.
    void Montrer_Vitesse_En_Vigueur();

    // True when another speed is set and the box still shows it, so that leaving
    // the window keeps it and the list's position under it.
    bool Montre_Vitesse_Autre() const;

    // Sets `vitesse` beside the list (0: back to the list's speed), writes it to the
    // store and shows it. A store that refuses it is told; the speed holds for this
    // run all the same.
    void Choisir(qint32 vitesse);

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // "Saisir une vitesse…": a dialog opened without a loop of its own, judged when answered.
    void Saisir();
    void Juger_Saisie(const QString &saisie);

    QWidget *m_fenetre;
    QComboBox *m_liste;
    QLineEdit *m_boite; // the list's text box, which gets most clicks and keys
    Signaler_Message m_signaler;
    QPointer<QMenu> m_menu;
    QPointer<QInputDialog> m_saisie;
    QString m_montree; // the number the box was last given for a speed beside the list
};

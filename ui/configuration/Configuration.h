#pragma once
// The configuration window: the user chooses the line settings, loads the Marzine
// preset, saves them, and leaves to re-enter reception with them. It reads and writes
// Variable::Parametres_Port only; the settings reach the port when the receiver is
// entered again. A control holding a value that cannot be applied is refused with a
// French message and nothing changes.

#include "Ports_Series.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <array>

namespace Variable {
struct Champ;
}
class Menu_Vitesse;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMessageBox;
class QPushButton;
class QRadioButton;

class Configuration : public QWidget
{
    Q_OBJECT

public:
    explicit Configuration(QWidget *parent = nullptr);
    ~Configuration() override;

    // Fills Combo1 to Combo5 with the entries of the five option tables, in table
    // order, so that a list's position is the table index. A second call does not
    // add the entries twice.
    void Remplir_Listes();

    // Shows Variable::Parametres_Port in the controls.
    void Affiche_Parametres();

    // Copies the window into Variable::Parametres_Port, hides the window and asks for
    // reception (Reception_Demandee). Does nothing (but explain) when a control holds
    // a value that cannot be applied.
    void Analyse_Bas_Niveau_Click();

    // The about box, modal to this window; returns at once. Asked for again while it is
    // up, the same box comes to the front.
    void A_Propos_De_Click();

Q_SIGNALS:
    // The settings are in Parametres_Port and this window is hidden: time to enter
    // reception with them and show the receiver.
    void Reception_Demandee();

    // The window is closing, whoever closed it; the start-up's owner of the windows
    // decides whether the receiver goes too.
    void Fermee();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    // Names and descriptions for a screen reader (in a file of its own).
    void Rendre_Accessible();
    // The setting field the list Combo1 + i stands for, with its name and its table.
    static const Variable::Champ &Champ_Liste(qsizetype i);

    void Creer_Controles();
    void Creer_Listes();
    void Creer_Ports();
    void Creer_Boutons();
    void Creer_Time_Out();
    void Ajuster_Polices();
    void Ordonner_Tabulations();

    // Copies the controls into Parametres_Port when every one holds a value that can
    // be applied; otherwise leaves Parametres_Port alone, says why and returns false.
    bool Lire_Formulaire();

    void Quitter_Click();
    void Sauver_Parametres_Click();
    void Parametres_Defaut_Click();
    void Actualiser_Bulles_Ports();
    void Signaler(const QString &message);

    QLabel *m_titre = nullptr;
    QGroupBox *m_frame1 = nullptr;
    QGroupBox *m_frame2 = nullptr;
    QGroupBox *m_frame3 = nullptr;
    QList<QLabel *> m_etiquettes_listes; // Label2, Label3, Label4, Label5, Label10
    QList<QComboBox *> m_combo;          // Combo1 to Combo5
    std::array<QRadioButton *, Ports_Series::Dernier_Port> m_option{}; // Option1 to Option4: ports 1 to 4
    QLabel *m_etiquette_com1 = nullptr;
    QLabel *m_etiquette_com2 = nullptr;
    QLabel *m_etiquette_time_out_debut = nullptr;
    QLabel *m_etiquette_time_out_fin = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLineEdit *m_text2 = nullptr;
    QPushButton *m_quitter = nullptr;
    QPushButton *m_sauver_parametres = nullptr;
    QPushButton *m_parametres_defaut = nullptr;
    QLabel *m_a_propos_de = nullptr;

    Menu_Vitesse *m_menu_vitesse = nullptr; // Combo1's speeds beside the list

    QPointer<QMessageBox> m_message;
    QPointer<QMessageBox> m_a_propos;
};

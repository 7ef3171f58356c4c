#pragma once
// (contract written by the lead; the implementer may add private members and helpers)
// The configuration window: the user chooses the line settings, loads the preset,
// saves them, and leaves to re-enter reception with them.

#include <QWidget>

class frm_Analyse_Bas_Niveau;

class Configuration : public QWidget
{
    Q_OBJECT

public:
    explicit Configuration(QWidget *parent = nullptr);
    ~Configuration() override;

    // The receiver window this window hands over to.
    void Lier_Recepteur(frm_Analyse_Bas_Niveau *recepteur);

    // Appends the entries of the five option tables to Combo1 to Combo5, in table order.
    void Remplir_Listes();

    // Shows Variable::Parametres_Port in the controls.
    void Affiche_Parametres();

    // Copies the window into Variable::Parametres_Port, hides the window, enters
    // reception and shows the receiver. Does nothing (but explain) when a control
    // holds a value that cannot be applied.
    void Analyse_Bas_Niveau_Click();

    // The about box (modal).
    void A_Propos_De_Click();

    // Closes this window without closing the receiver in turn.
    void Fermer_Par_Programme();

protected:
    void closeEvent(QCloseEvent *event) override;
};

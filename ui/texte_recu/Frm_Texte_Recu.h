#pragma once
// The window "Texte reçu" (Ctrl+T, or the reception area's menu): what the robot sent
// in one of two views, chosen in the window (« Vue ») and remembered in the settings
// store. « Texte »: text lines, each with the time it arrived ("Heures"), its frames as
// tokens or left out ("Trames"). « Hexadécimal »: rows of 16 bytes with their offset
// since the entry, their time, their bytes and an ASCII column, the frames marked in
// their bar's colour. Either follows the stream unless scrolled up, copies what is
// selected as it is shown, and "Enregistrer sous…" writes what it shows to a file. It
// reads the receiver's Texte_Recu and Hexa_Recu, which go on filling whether the window
// is open or not. The view shown hears what came at most every Pas_Affichage_Ms and
// paints only the rows in sight; copying takes the rows selected (a click, Maj+click,
// Ctrl+A), each as the line saved.

#include "Hexa_Recu.h"
#include "Texte_Recu.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QAbstractItemView;
class QListView;
class QStackedWidget;
class QTableView;
class Modele_Hexa;
class Modele_Texte;

class Frm_Texte_Recu : public QWidget
{
    Q_OBJECT

public:
    enum class Vue { Texte, Hexa };
    static constexpr int Pas_Affichage_Ms = 250;

    Frm_Texte_Recu(const Texte_Recu &texte, const Hexa_Recu &hexa, QWidget *parent = nullptr);

    // New lines and bytes have come: they are shown at the next step of the display.
    void Actualiser();

    // Everything the current view shows, as saved.
    QString Texte_Montre() const;

    Vue Vue_Choisie() const;
    void Choisir_Vue(Vue vue); // as the user does: shown and stored

    // Where the view chosen is kept: section "Texte_Recu", key "Vue", "texte" or "hexa"
    // (anything else reads as « Texte »).
    static QString Section_Vue();
    static QString Cle_Vue();
    static Vue Vue_Stockee();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void Creer_Vue_Texte();
    void Creer_Vue_Hexa();
    QAbstractItemView *Vue_Courante(Vue vue) const;
    void Tout_Redessiner();
    void Montrer_Nouveau();
    void Copier() const;
    QString Lignes(const QList<int> &rangees) const;
    void Enregistrer_Click();

    const Texte_Recu &m_texte;
    const Hexa_Recu &m_hexa;
    QComboBox *m_vue;
    QStackedWidget *m_pile;
    QListView *m_zone = nullptr;
    Modele_Texte *m_modele_texte = nullptr;
    QTableView *m_table = nullptr; // made when first chosen
    Modele_Hexa *m_modele = nullptr;
    QCheckBox *m_heures;
    QCheckBox *m_trames;
    QTimer m_pas; // the display's next step, while something waits
};

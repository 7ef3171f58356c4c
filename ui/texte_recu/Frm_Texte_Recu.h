#pragma once
// The window "Texte reçu" (Ctrl+T, or the reception area's menu): what the robot sent
// in one of two views, chosen in the window (« Vue ») and remembered in the settings
// store. « Texte »: text lines, each with the time it arrived ("Heures"), its frames as
// tokens or left out ("Trames"). « Hexadécimal »: rows of 16 bytes with their offset
// since the entry, their time, their bytes and an ASCII column, the frames marked in
// their bar's colour. Either follows the stream unless scrolled up, copies what is
// selected as it is shown, and "Enregistrer sous…" writes what it shows to a file. It
// reads the receiver's Texte_Recu and Hexa_Recu, which go on filling whether the window
// is open or not; new text is drawn at most every Pas_Affichage_Ms, in one go.

#include "Hexa_Recu.h"
#include "Texte_Recu.h"

#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QStackedWidget;
class QTableView;
class QTextCursor;
class Modele_Hexa;

class Frm_Texte_Recu : public QWidget
{
    Q_OBJECT

public:
    enum class Vue { Texte, Hexa };
    static constexpr int Pas_Affichage_Ms = 50;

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
    void showEvent(QShowEvent *evenement) override;

private:
    void Creer_Vue_Hexa();
    void Tout_Redessiner();
    void Montrer_Nouveau();
    void Montrer_Texte();
    void Ajouter_Ligne(QTextCursor &curseur, const Texte_Recu::Ligne &ligne, bool heures, bool trames);
    void Appliquer_Heures();
    void Copier_Hexa() const;
    QString Lignes_Hexa(const QList<int> &lignes) const;
    void Enregistrer_Click();

    const Texte_Recu &m_texte;
    const Hexa_Recu &m_hexa;
    QComboBox *m_vue;
    QStackedWidget *m_pile;
    QPlainTextEdit *m_zone;
    QTableView *m_table = nullptr;
    Modele_Hexa *m_modele = nullptr;
    QCheckBox *m_heures;
    QCheckBox *m_trames;
    QTimer m_pas;                    // the display's next step, while something waits
    qint64 m_finies_montrees = 0;    // lines finished and shown
    bool m_en_cours_montree = false; // the line being received is the last shown
    bool m_zone_vide = true;         // no line shown yet: the first goes in the empty block
    bool m_texte_en_retard = false;  // the text view was not kept up while hidden
};

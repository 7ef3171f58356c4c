#pragma once
// The reception area's search bar, across the top of the area while it is open (Ctrl+F or
// the area's menu): the pattern, bytes in hexadecimal with ?? for any byte or, with
// "Texte", text; how many matches and which one is shown ("12 sur 340"); the previous and
// next ones (Maj+F3, Entrée or F3); closing (Échap). While it is open every match in what
// the area holds is highlighted and the matches follow the text as it comes and goes.
// Going to a match selects it and freezes the display, so that it stays where it is
// while reception goes on; closing unfreezes what the bar froze and the area follows new
// text again. The area places it and draws the highlights; the matching is Recherche_Vidage's.

#include "Recherche_Vidage.h"

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class Zone_Reception;

class Barre_Recherche : public QWidget
{
    Q_OBJECT

public:
    explicit Barre_Recherche(Zone_Reception *zone); // a child of the area, hidden
    static constexpr int Longueur_Saisie = 32767;   // characters the pattern's box holds

    // Shown, its pattern searched over what the area holds, focus in the pattern.
    void Ouvrir();
    void Ouvrir(const QString &motif, Recherche_Vidage::Saisie sorte);
    // Hidden, nothing highlighted; unfreezes the area if the bar froze it.
    void Fermer();
    bool Ouverte() const { return m_ouverte; }

    void Suivante();
    void Precedente();

    const Recherche_Vidage &Recherche() const { return m_recherche; }
    // What the area highlights: nothing while closed.
    const Recherche_Vidage *Surlignees() const;
    QString Compte() const; // as shown: "12 sur 340"

Q_SIGNALS:
    // Escape or the close button: the area closes the bar (and gives back its room).
    void Fermeture_Demandee();
    // The bar needs another height (a refusal shown under the pattern, or gone).
    void Hauteur_Changee();

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *objet, QEvent *e) override;

private:
    void Chercher();
    void Suivre_Texte(qsizetype retire);
    void Aller_A(qsizetype occurrence);
    void Afficher_Compte();

    Zone_Reception *m_zone;
    QLineEdit *m_motif;
    QToolButton *m_texte;
    QLabel *m_compte;
    QHBoxLayout *m_rangee;  // the pattern, the count and the buttons
    QHBoxLayout *m_dessous; // the count when it is a refusal
    Recherche_Vidage m_recherche;
    bool m_ouverte = false;
    QString m_refus;       // why the pattern typed is none ("Motif invalide"), or empty
    bool m_a_fige = false; // the display was frozen to show a match
};

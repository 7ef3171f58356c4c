#pragma once
// What the reception area holds, apart from how it is shown: the text and its wrapped
// lines, the selection, the frames marked in it and, while the display is frozen, the
// text waiting to be shown. The marks count every character received since the last
// clear; the text held starts at Decalage() among them, so dropping the oldest text
// moves nothing. No widget here.

#include "Arrivees_Blocs.h"
#include "Attente_Figee.h"
#include "Decodeur.h"
#include "Marques_Trames.h"
#include "Texte_En_Lignes.h"

#include <QList>
#include <QString>

class Contenu_Zone
{
public:
    // Holds at least `minimale` characters shown, and as many waiting, never twice as many.
    explicit Contenu_Zone(qsizetype minimale);

    const Texte_En_Lignes &Lignes() const { return m_texte; }
    Texte_En_Lignes &Lignes() { return m_texte; } // for the width and the advances
    QString Tout() const;                         // what is shown, then what waits

    // A block received at `heure` (milliseconds since the epoch). Frozen, it waits and
    // this returns false; otherwise the caller shows it with Montrer().
    bool Recevoir(const QString &bloc, qint64 heure);
    // Adds to what is shown; returns how many characters went from the front for it.
    qsizetype Montrer(QStringView texte);
    qsizetype Vider(); // returns how many characters were shown; stays frozen if it was
    // Older text was dropped to stay within the bound since the last clear.
    bool Debut_Perdu() const { return m_debut_perdu; }

    // The frames the scan read in the block received last; returns whether what is
    // shown has new marks.
    bool Marquer(const QList<Decodeur::Trame_Vue> &vues);
    QList<Marques_Trames::Visible> Marques() const; // over the text shown, in order
    QString Bulle(qsizetype position) const;        // over that character of the text shown
    const Marques_Trames &Toutes_Marques() const { return m_marques; }
    // When the block holding that character of the text shown was read, in French; empty
    // outside the text.
    QString Arrivee(qsizetype position) const;
    const Arrivees_Blocs &Arrivees() const { return m_arrivees; }
    qint64 Decalage() const { return m_decalage; }
    // Where in the text shown the marks Marquer() last added may begin, at the earliest.
    qsizetype Debut_Derniers_Marquages() const;

    // A frame found again later by its place among every character received since the
    // area was made, clears included, which nothing received or cleared since changes.
    struct Trame_Reperee
    {
        qint64 repere;
        int index, valeur;
    };
    // The frames that moved a bar in the block marked last, in order.
    QList<Trame_Reperee> Trames_Appliquees() const;
    // Where the frame at `repere` is in the text shown (its four tokens, the last blank
    // left out), or why it is not.
    struct Place_Trame
    {
        enum Etat { Montree, Partie, En_Attente } etat = Partie; // gone; or not shown yet (frozen)
        qsizetype debut = 0, fin = 0;
    };
    Place_Trame Trouver_Trame(qint64 repere) const;

    bool Fige() const { return m_fige; }
    void Figer() { m_fige = true; }
    // Unfreezing gives what waited, for Montrer(). When more came meanwhile than the area
    // holds, nothing of what was shown is kept: it is emptied first and `efface` says so.
    struct Reprise
    {
        bool efface = false;
        qsizetype montre = 0; // how many characters were shown before that
        QString texte;
    };
    Reprise Degeler();

    // The selection runs from the anchor to the cursor, positions in the text shown.
    qsizetype Ancre() const { return m_ancre; }
    qsizetype Curseur() const { return m_curseur; }
    void Choisir(qsizetype ancre, qsizetype curseur); // clamped to the text shown
    QString Texte_Choisi() const;

private:
    Texte_En_Lignes m_texte;
    Marques_Trames m_marques;
    Arrivees_Blocs m_arrivees;
    qint64 m_decalage = 0;
    qint64 m_flux_fin = 0;  // where the next block goes, among the marks' positions
    QString m_dernier_bloc; // the block the next frames seen belong to
    qint64 m_dernier_bloc_debut = 0;
    // Where the last tokens before that block begin: a frame may have begun there.
    Marques_Trames::Jetons_Avant m_jetons_avant = Marques_Trames::Aucun_Jeton;
    bool m_debut_perdu = false;
    bool m_fige = false;
    Attente_Figee m_attente;
    qsizetype m_ancre = 0;
    qsizetype m_curseur = 0;
    // Characters received before the last clear, all clears together.
    qint64 m_avant_vidages = 0;
};

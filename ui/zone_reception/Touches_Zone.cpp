/*
 * Matches a key event against a fixed table that pairs each cursor movement with two standard Qt
 * key sequences, the one that moves and the one that selects. The first row that matches either
 * sequence gives the movement, and the selecting sequence alone decides whether the selection is
 * extended.
 */
#include "Touches_Zone.h"

#include <QKeyEvent>

using Mouvement = Texte_En_Lignes::Mouvement;

bool Touches_Zone::Traduire(const QKeyEvent *e, Mouvement &mouvement, bool &etendre)
{
    static const struct
    {
        QKeySequence::StandardKey deplacer, selectionner;
        Mouvement mouvement;
    } Touches[] = {
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Mouvement::Caractere_Suivant},
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Mouvement::Caractere_Precedent},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Mouvement::Mot_Suivant},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Mouvement::Mot_Precedent},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Mouvement::Ligne_Suivante},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Mouvement::Ligne_Precedente},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Mouvement::Page_Suivante},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Mouvement::Page_Precedente},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Mouvement::Debut_Ligne},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Mouvement::Fin_Ligne},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument, Mouvement::Debut_Texte},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Mouvement::Fin_Texte},
    };
    // Both outputs are written only when a row matches, so a caller may pass them uninitialised
    // but must not read them after a false result.
    for (const auto &touche : Touches) {
        if (e->matches(touche.deplacer) || e->matches(touche.selectionner)) {
            mouvement = touche.mouvement;
            // With the usual bindings, Shift+Right matches SelectNextChar and gives
            // Caractere_Suivant with etendre true; Right alone gives the same movement with false.
            etendre = e->matches(touche.selectionner);
            return true;
        }
    }
    return false;
}

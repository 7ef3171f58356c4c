/*
 * Draws appended text as lines of one height in a scroll area, where it can be selected and copied
 * but not edited. An append first advances the stream counters, then goes into the held text or,
 * while the display is frozen, into the waiting text. The vertical bar counts lines, not pixels,
 * and painting, hit testing and paging start from its value. New text, a new width and a new font
 * follow the same steps: note the view, make the change, restore the view. Anchor and cursor are
 * indices into the held text, so they must be shifted or reset when its front is dropped.
 */
#include "Zone_Reception.h"

#include "Geometrie_Zone.h"
#include "Menu_Zone_Reception.h"
#include "Peintre_Zone.h"
#include "Touches_Zone.h"
#include "Zone_Reception_Prive.h"

#include <QBasicTimer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>

using Mouvement = Texte_En_Lignes::Mouvement;

Zone_Reception::Zone_Reception(QWidget *parent) : QAbstractScrollArea(parent), d(new Prive)
{
    // A bar that came and went would change the width, hence every line, on its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    // The bar comes last because its range is computed from the line height set with the font and
    // from the line count, which depends on the width.
    Appliquer_Police();
    d->texte.Definir_Largeur(std::max(0, viewport()->width() - 2 * Marge));
    Mettre_A_Jour_Barre();
}

Zone_Reception::~Zone_Reception()
{
    delete d;
}

// Text waiting behind a frozen display is included. The two pieces are joined only when they
// touch: with `decalage` at 100 and 50 characters held, the waiting text must begin at 150. If it
// begins later, characters between them are gone, and only the waiting text is returned.
QString Zone_Reception::toPlainText() const
{
    if (d->attente.Vide())
        return d->texte.Texte();
    return d->attente.Debut() == d->decalage + d->texte.Longueur() ? d->texte.Texte() + d->attente.Texte()
                                                                   : d->attente.Texte();
}

void Zone_Reception::setPlainText(const QString &texte)
{
    clear();
    appendText(texte);
}

void Zone_Reception::appendText(const QString &texte)
{
    if (texte.isEmpty())
        return;
    // The last block and the counters are updated even while frozen, since Marquer_Trames places
    // its frames from them. An empty append returned earlier and leaves the last block as it was.
    d->dernier_bloc = texte;
    d->dernier_bloc_debut = d->flux_fin;
    d->flux_fin += texte.size();
    if (d->fige)
        Mettre_En_Attente(texte);
    else
        Ajouter_Au_Texte(texte);
}

void Zone_Reception::Ajouter_Au_Texte(const QString &texte)
{
    const Vue vue = Noter_Vue();
    const qsizetype retire = d->texte.Ajouter(texte);
    // Anchor and cursor move back with the characters they stood at, stopping at 0: after 30
    // characters are dropped, a selection from 20 to 50 becomes 0 to 20. `decalage` grows by the
    // same 30, so an index plus `decalage` still gives the same stream position.
    if (retire > 0) {
        m_debut_perdu = true;
        d->ancre = std::max<qsizetype>(0, d->ancre - retire);
        d->curseur = std::max<qsizetype>(0, d->curseur - retire);
        d->decalage += retire;
        d->marques.Oublier_Avant(d->decalage);
    }
    Retablir_Vue(vue, retire);
    // Sent last, when positions, marks and scroll bar already agree with the new text, so a slot
    // may query the view.
    Q_EMIT Texte_Change(retire, texte.size());
}

// Leaves the frozen state alone: if the display is frozen, text appended afterwards goes on
// waiting.
void Zone_Reception::clear()
{
    const qsizetype retire = d->texte.Longueur();
    d->texte.Vider();
    d->marques.Vider();
    // Stream positions may restart at 0 only because the marks and the waiting text, which are
    // placed by them, are emptied in the same call.
    d->decalage = d->flux_fin = d->dernier_bloc_debut = 0;
    d->dernier_bloc.clear();
    d->attente.Vider();
    m_debut_perdu = false;
    d->ancre = d->curseur = 0;
    d->glisse = false;
    d->defilement.stop();
    Mettre_A_Jour_Barre();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (retire > 0)
        Q_EMIT Texte_Change(retire, 0);
    Q_EMIT Curseur_Deplace();
}

QString Zone_Reception::selectedText() const
{
    // The cursor lies before the anchor after a backward selection, so the two are put in order
    // first.
    const qsizetype debut = std::min(d->ancre, d->curseur);
    return d->texte.Texte().mid(debut, std::max(d->ancre, d->curseur) - debut);
}

void Zone_Reception::selectAll()
{
    d->ancre = 0;
    d->curseur = d->texte.Longueur();
    viewport()->update();
    Q_EMIT Curseur_Deplace();
}

void Zone_Reception::copy() const
{
    const QString selection = selectedText();
    // With nothing selected, the clipboard keeps its content.
    if (!selection.isEmpty())
        QGuiApplication::clipboard()->setText(selection);
}

QMenu *Zone_Reception::Creer_Menu_Contextuel(QWidget *parent)
{
    return Menu_Zone_Reception::Creer(this, parent, m_journal_actif);
}

int Zone_Reception::Nombre_Lignes() const
{
    return int(std::min<qsizetype>(d->texte.Nombre_Lignes(), INT_MAX));
}

QString Zone_Reception::Ligne(int numero) const
{
    if (numero < 0 || numero >= d->texte.Nombre_Lignes())
        return {};
    const qsizetype debut = d->texte.Debut_Ligne(numero);
    return d->texte.Texte().mid(debut, d->texte.Fin_Visible(numero) - debut);
}

int Zone_Reception::Hauteur_Ligne() const
{
    return d->hauteur_ligne;
}

const QString &Zone_Reception::Texte_Affiche() const
{
    return d->texte.Texte();
}

qsizetype Zone_Reception::Curseur() const
{
    return d->curseur;
}

qsizetype Zone_Reception::Ancre() const
{
    return d->ancre;
}

void Zone_Reception::Choisir(qsizetype ancre, qsizetype curseur)
{
    d->ancre = std::clamp<qsizetype>(ancre, 0, d->texte.Longueur());
    // Passing true keeps the anchor set just above; false would collapse the selection onto the
    // cursor.
    Placer_Curseur(std::clamp<qsizetype>(curseur, 0, d->texte.Longueur()), true);
    Rendre_Visible(d->curseur);
}

void Zone_Reception::Montrer(qsizetype position)
{
    Rendre_Visible(std::clamp<qsizetype>(position, 0, d->texte.Longueur()));
}

QRect Zone_Reception::Rectangle_Caractere(qsizetype position) const
{
    return Geometrie_Zone::Rectangle_Caractere(Lignes_Vues(), position);
}

qsizetype Zone_Reception::Position_Sous(QPoint point) const
{
    return Position_Au_Point(point);
}

bool Zone_Reception::event(QEvent *e)
{
    // Keep the keys this view uses from being taken by a shortcut of the window.
    if (e->type() == QEvent::ShortcutOverride) {
        const auto *touche = static_cast<QKeyEvent *>(e);
        Mouvement mouvement;
        bool etendre;
        // Accepting the override makes Qt send the key here as an ordinary key press, which
        // keyPressEvent then handles. A key added there must also be recognised here, or a window
        // shortcut may take it first.
        if (touche->matches(QKeySequence::Copy) || touche->matches(QKeySequence::SelectAll)
            || touche->matches(QKeySequence::Save) || Touches_Zone::Traduire(touche, mouvement, etendre)) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void Zone_Reception::paintEvent(QPaintEvent *)
{
    QPainter peintre(viewport());
    peintre.setFont(d->police);
    const QPalette &couleurs = palette();
    const Texte_En_Lignes &texte = d->texte;
    const qsizetype selection_debut = std::min(d->ancre, d->curseur);
    const qsizetype selection_fin = std::max(d->ancre, d->curseur);
    const int hauteur = viewport()->height();
    const int premiere = verticalScrollBar()->value();

    const Peintre_Zone::Contexte contexte{texte,    d->marques,       d->decalage,
                                          couleurs, d->hauteur_ligne, d->ascendante,
                                          Marge,    selection_debut,  selection_fin};
    int y = Marge;
    // Stops at the first line that would start below the viewport, so the number of lines drawn
    // depends on the window's height and not on the length of the text.
    for (qsizetype ligne = premiere; ligne < texte.Nombre_Lignes() && y < hauteur;
         ++ligne, y += d->hauteur_ligne) {
        Peintre_Zone::Dessiner_Ligne(peintre, contexte, ligne, y);
    }

    if (hasFocus()) {
        const qsizetype ligne = texte.Ligne_De(d->curseur) - premiere;
        const qreal x = Marge + texte.Abscisse(d->curseur);
        const int haut = Marge + int(ligne) * d->hauteur_ligne;
        if (ligne >= 0 && haut < hauteur) {
            peintre.setPen(couleurs.color(QPalette::Text));
            peintre.drawLine(QPointF(x, haut), QPointF(x, haut + d->hauteur_ligne - 1));
        }
    }
    Dessiner_Figement(peintre);
}

void Zone_Reception::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // Noted before the width changes: the view is remembered by a character, because a line number
    // would mean another place once the lines are redone.
    const Vue vue = Noter_Vue();
    d->texte.Definir_Largeur(std::max(0, viewport()->width() - 2 * Marge));
    Retablir_Vue(vue);
}

void Zone_Reception::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        const Vue vue = Noter_Vue();
        Appliquer_Police();
        Retablir_Vue(vue);
    } else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        viewport()->update();
    }
}

void Zone_Reception::scrollContentsBy(int, int)
{
    // The deltas come from a bar that counts lines, so they are no pixel distance to shift by;
    // everything is redrawn from the bar's new value.
    viewport()->update();
}

void Zone_Reception::keyPressEvent(QKeyEvent *e)
{
    if (e->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    if (e->matches(QKeySequence::Save)) {
        Enregistrer_Vidage_Sous();
        return;
    }
    Mouvement mouvement;
    bool etendre;
    if (!Touches_Zone::Traduire(e, mouvement, etendre)) {
        e->ignore(); // read-only: typing does nothing here, the window may use the key
        return;
    }
    const qsizetype position = d->texte.Deplacer(d->curseur, mouvement, Lignes_Par_Page());
    // Page keys scroll by the same number of lines as was given to Deplacer, rather than just
    // bringing the cursor to the nearest edge. Rendre_Visible then only has to correct what is
    // still out of view.
    QScrollBar *barre = verticalScrollBar();
    if (mouvement == Mouvement::Page_Suivante)
        barre->setValue(barre->value() + barre->pageStep());
    else if (mouvement == Mouvement::Page_Precedente)
        barre->setValue(barre->value() - barre->pageStep());
    Placer_Curseur(position, etendre);
    Rendre_Visible(position);
}

void Zone_Reception::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(e);
        return;
    }
    d->souris = e->position().toPoint();
    Placer_Curseur(Position_Au_Point(d->souris), e->modifiers() & Qt::ShiftModifier);
    d->glisse = true;
}

void Zone_Reception::mouseMoveEvent(QMouseEvent *e)
{
    if (!d->glisse)
        return;
    d->souris = e->position().toPoint();
    Placer_Curseur(Position_Au_Point(d->souris), true);
    // A mouse held still outside sends no move events, so a 50 ms timer carries on the scrolling.
    // It is not restarted while active, since frequent moves would keep putting off its next tick.
    const bool dehors = d->souris.y() < 0 || d->souris.y() >= viewport()->height();
    if (!dehors)
        d->defilement.stop();
    else if (!d->defilement.isActive())
        d->defilement.start(50, this);
}

void Zone_Reception::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !d->glisse) {
        QAbstractScrollArea::mouseReleaseEvent(e);
        return;
    }
    d->glisse = false;
    d->defilement.stop();
    Publier_Selection_Souris();
}

void Zone_Reception::mouseDoubleClickEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(e);
        return;
    }
    // The release that ends a double click finds no drag, so it does not publish the selection a
    // second time, and moves before it leave the chosen word alone.
    d->glisse = false;
    const auto [debut, fin] = d->texte.Mot_Autour(Position_Au_Point(e->position().toPoint()));
    d->ancre = debut;
    Placer_Curseur(fin, true);
    Publier_Selection_Souris();
}

void Zone_Reception::contextMenuEvent(QContextMenuEvent *e)
{
    // Not exec(): the window may close while the menu is open, taking the view with it.
    QMenu *menu = Creer_Menu_Contextuel(this);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void Zone_Reception::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The caret is drawn only with the focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void Zone_Reception::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void Zone_Reception::timerEvent(QTimerEvent *e)
{
    if (e->timerId() != d->defilement.timerId()) {
        QAbstractScrollArea::timerEvent(e);
        return;
    }
    QScrollBar *barre = verticalScrollBar();
    // One line per tick, up when the pointer is above the viewport and down otherwise. The pointer
    // has not moved but the text under it has, so the cursor is worked out again and the selection
    // grows.
    barre->setValue(barre->value() + (d->souris.y() < 0 ? -1 : 1));
    Placer_Curseur(Position_Au_Point(d->souris), true);
}

void Zone_Reception::Appliquer_Police()
{
    d->police = font();
    d->police.setKerning(false);
    const QFontMetricsF metriques(d->police, viewport());
    // Rounded up to whole pixels, so a spacing of 15.2 gives 16, and at least 1 because
    // Lignes_Par_Page divides by it.
    d->hauteur_ligne = std::max(1, qCeil(metriques.lineSpacing()));
    d->ascendante = metriques.ascent();
    d->texte.Definir_Chasses([metriques](char16_t c) { return metriques.horizontalAdvance(QChar(c)); });
}

Zone_Reception::Vue Zone_Reception::Noter_Vue() const
{
    const QScrollBar *barre = verticalScrollBar();
    // Needs the text to count at least one line even when empty: std::clamp is undefined if its
    // upper bound is below the lower one.
    const qsizetype ligne = std::clamp<qsizetype>(barre->value(), 0, d->texte.Nombre_Lignes() - 1);
    // Also counts as being at the end when all the lines fit, value and maximum both being 0, so a
    // view that starts empty follows new text.
    return {barre->value() == barre->maximum(), d->texte.Debut_Ligne(ligne)};
}

// retire: how many characters were dropped from the front since the view was noted.
void Zone_Reception::Retablir_Vue(const Vue &vue, qsizetype retire)
{
    // The range must be updated first, since setValue() limits its argument to the current range
    // and would stop short of new lines.
    Mettre_A_Jour_Barre();
    QScrollBar *barre = verticalScrollBar();
    // If the top line began at character 500 and 200 were dropped, the line now holding character
    // 300 goes on top. If that character was itself dropped, the view goes to the first line.
    if (vue.a_la_fin)
        barre->setValue(barre->maximum());
    else
        barre->setValue(vue.haut >= retire ? int(d->texte.Ligne_De(vue.haut - retire)) : 0);
    viewport()->update();
}

void Zone_Reception::Mettre_A_Jour_Barre()
{
    QScrollBar *barre = verticalScrollBar();
    const int page = Lignes_Par_Page();
    // The maximum is the top line that puts the last line at the bottom: 100 lines with a page of
    // 20 give 80.
    barre->setRange(0, std::max(0, Nombre_Lignes() - page));
    barre->setPageStep(page);
    barre->setSingleStep(1);
}

int Zone_Reception::Lignes_Par_Page() const
{
    return std::max(1, (viewport()->height() - Marge) / d->hauteur_ligne);
}

qsizetype Zone_Reception::Position_Au_Point(QPoint point) const
{
    return Geometrie_Zone::Position_Au_Point(Lignes_Vues(), point);
}

Geometrie_Zone::Lignes_Vues Zone_Reception::Lignes_Vues() const
{
    return {d->texte, verticalScrollBar()->value(), d->hauteur_ligne, Marge};
}

// Stores the position unchecked, so callers must pass one within the held text. It does not scroll
// either; Rendre_Visible is a separate call.
void Zone_Reception::Placer_Curseur(qsizetype position, bool etendre)
{
    d->curseur = position;
    if (!etendre)
        d->ancre = position;
    viewport()->update();
    Q_EMIT Curseur_Deplace();
}

void Zone_Reception::Rendre_Visible(qsizetype position)
{
    QScrollBar *barre = verticalScrollBar();
    const int ligne = int(d->texte.Ligne_De(position));
    if (ligne < barre->value())
        barre->setValue(ligne);
    else if (ligne >= barre->value() + Lignes_Par_Page())
        barre->setValue(ligne - Lignes_Par_Page() + 1);
}

void Zone_Reception::Publier_Selection_Souris() const
{
    // On X11 a mouse selection is also offered for the middle-button paste.
    QClipboard *presse_papiers = QGuiApplication::clipboard();
    if (presse_papiers->supportsSelection() && d->ancre != d->curseur)
        presse_papiers->setText(selectedText(), QClipboard::Selection);
}

/*
 * Shows a read-only, wrapped text in a scroll area whose vertical bar counts visual lines, not
 * pixels. New text goes through Ajouter_Bloc to m_contenu and, if accepted for display, through
 * Ajouter_Au_Texte, which may drop the oldest characters from the front. Positions are character
 * offsets in the shown text, so one kept across such a drop has to be shifted by the count
 * dropped. Whatever re-wraps the text once it is shown runs between Noter_Vue and Retablir_Vue,
 * which keep the same text in sight. Mouse, keys and callers change the selection through
 * Selectionner.
 */
#include "Zone_Reception.h"

#include "Barre_Recherche.h"
#include "Geometrie_Zone.h"
#include "Menu_Zone_Reception.h"
#include "Peintre_Zone.h"
#include "Souris_Zone.h"
#include "Touches_Zone.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cstdlib>

using Mouvement = Texte_En_Lignes::Mouvement;

// m_contenu has to be constructed before m_souris: Lignes() is called on it here and the mouse
// helper keeps the reference. The helper gets Selectionner rather than Choisir, because it scrolls
// by itself while dragging.
Zone_Reception::Zone_Reception(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_souris(new Souris_Zone(this, m_contenu.Lignes(),
                               [this](qsizetype ancre, qsizetype curseur) { Selectionner(ancre, curseur); }))
{
    // A bar that came and went would change the width, hence every line, on its own.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_MacShowFocusRect);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setCursor(Qt::IBeamCursor);
    // Comes before Mettre_A_Jour_Barre, whose page size is a division by the line height set here.
    Appliquer_Police();
    // One margin on each side; a viewport narrower than both gives a width of 0, where a line
    // still takes at least one character.
    m_contenu.Lignes().Definir_Largeur(std::max(0, viewport()->width() - 2 * Marge));
    Mettre_A_Jour_Barre();
    Preparer_Recherche();
}

QString Zone_Reception::toPlainText() const
{
    return m_contenu.Tout();
}

// Listeners can get two Texte_Change signals, one for the removal and one for the new text. An
// empty text only clears.
void Zone_Reception::setPlainText(const QString &texte)
{
    clear();
    appendText(texte);
}

void Zone_Reception::appendText(const QString &texte)
{
    Ajouter_Bloc(texte, QDateTime::currentMSecsSinceEpoch());
}

// Recevoir sees every block that isn't empty, with its time; its answer decides whether the text
// is also displayed now.
void Zone_Reception::Ajouter_Bloc(const QString &texte, qint64 instant)
{
    if (!texte.isEmpty() && m_contenu.Recevoir(texte, instant))
        Ajouter_Au_Texte(texte);
}

// The bytes are handed over before their frames are marked, and the marking runs even if
// Ajouter_Bloc displayed nothing.
void Zone_Reception::Ajouter_Lecture(const QString &hexa, qint64 instant,
                                     const QList<Decodeur::Trame_Vue> &vues)
{
    Ajouter_Bloc(hexa, instant);
    if (!vues.isEmpty())
        Marquer_Trames(vues);
}

void Zone_Reception::Ajouter_Au_Texte(const QString &texte)
{
    // Must be noted before Montrer, which changes the line starts and possibly the front of the
    // text.
    const Vue vue = Noter_Vue();
    // Appending re-wraps the last line only: the lines above it look the same.
    const qsizetype derniere = m_contenu.Lignes().Nombre_Lignes() - 1;
    const qsizetype retire = m_contenu.Montrer(texte);
    // With nothing dropped, only the former last line and those below it are repainted: of 40
    // lines, from index 39 on. Once the front is cut, every line may have moved, so repainting
    // starts at 0.
    Retablir_Vue(vue, retire, retire == 0 ? derniere : 0);
    Verifier_Bulle();
    Q_EMIT Texte_Change(retire, texte.size());
}

// A drag in progress is forgotten because its anchor belongs to the text just removed.
// Texte_Change is sent only if something was removed, Curseur_Deplace in every case.
void Zone_Reception::clear()
{
    const qsizetype retire = m_contenu.Vider();
    m_souris->Arreter();
    Mettre_A_Jour_Barre();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    Verifier_Bulle();
    if (retire > 0)
        Q_EMIT Texte_Change(retire, 0);
    Q_EMIT Curseur_Deplace();
}

QString Zone_Reception::selectedText() const
{
    return m_contenu.Texte_Choisi();
}

void Zone_Reception::selectAll()
{
    Selectionner(0, m_contenu.Lignes().Longueur());
}

void Zone_Reception::copy() const
{
    // An empty selection leaves the clipboard as it was.
    const QString selection = selectedText();
    if (!selection.isEmpty())
        QGuiApplication::clipboard()->setText(selection);
}

QMenu *Zone_Reception::Creer_Menu_Contextuel(QWidget *parent)
{
    return Menu_Zone_Reception::Creer(this, parent, m_journal_actif, m_decodage);
}

int Zone_Reception::Nombre_Lignes() const
{
    // Capped because QScrollBar ranges are int while the index counts in qsizetype.
    return int(std::min<qsizetype>(m_contenu.Lignes().Nombre_Lignes(), INT_MAX));
}

QString Zone_Reception::Ligne(int numero) const
{
    const Texte_En_Lignes &texte = m_contenu.Lignes();
    // A number out of range gives an empty string, as does an empty line.
    if (numero < 0 || numero >= texte.Nombre_Lignes())
        return {};
    const qsizetype debut = texte.Debut_Ligne(numero);
    return texte.Texte().mid(debut, texte.Fin_Visible(numero) - debut);
}

int Zone_Reception::Hauteur_Ligne() const
{
    return m_hauteur_ligne;
}

const QString &Zone_Reception::Texte_Affiche() const
{
    return m_contenu.Lignes().Texte();
}

qsizetype Zone_Reception::Curseur() const
{
    return m_contenu.Curseur();
}

qsizetype Zone_Reception::Ancre() const
{
    return m_contenu.Ancre();
}

void Zone_Reception::Choisir(qsizetype ancre, qsizetype curseur)
{
    Selectionner(ancre, curseur);
    // The cursor is read back from m_contenu, so the view goes to the position actually stored,
    // not the one asked for.
    Rendre_Visible(m_contenu.Curseur());
}

// Scrolls without touching the selection. A position past the end shows the end: 500 in a text of
// 200 characters becomes 200.
void Zone_Reception::Montrer(qsizetype position)
{
    Rendre_Visible(std::clamp<qsizetype>(position, 0, m_contenu.Lignes().Longueur()));
}

QRect Zone_Reception::Rectangle_Caractere(qsizetype position) const
{
    return Geometrie_Zone::Rectangle_Caractere(Lignes_Vues(), position);
}

qsizetype Zone_Reception::Position_Sous(QPoint point) const
{
    return Geometrie_Zone::Position_Au_Point(Lignes_Vues(), point);
}

bool Zone_Reception::event(QEvent *e)
{
    // Keep the keys this view uses from being taken by a shortcut of the window.
    if (e->type() == QEvent::ShortcutOverride) {
        // Accepting the override makes Qt deliver the key as an ordinary press. The tests mirror
        // those of keyPressEvent, so a key added there belongs here too. The movement and its
        // selecting flag are only filled to ask the question, then dropped.
        const auto *touche = static_cast<QKeyEvent *>(e);
        Mouvement mouvement;
        bool etendre;
        if (touche->matches(QKeySequence::Copy) || touche->matches(QKeySequence::SelectAll)
            || touche->matches(QKeySequence::Save)
            || QKeySequence(touche->keyCombination()) == Touche_Marque()
            || Touches_Zone::Traduire(touche, mouvement, etendre) || Touche_Recherche(touche, false)) {
            e->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(e);
}

void Zone_Reception::paintEvent(QPaintEvent *e)
{
    QPainter peintre(viewport());
    peintre.setFont(m_police);
    const qsizetype ancre = m_contenu.Ancre(), curseur = m_contenu.Curseur();
    // The selection is passed in order, since the anchor may lie after the cursor: anchor 12 and
    // cursor 5 give 5 to 12.
    const Peintre_Zone::Contexte contexte{m_contenu.Lignes(),
                                          m_contenu.Toutes_Marques(),
                                          m_contenu.Decalage(),
                                          palette(),
                                          m_hauteur_ligne,
                                          m_ascendante,
                                          Marge,
                                          std::min(ancre, curseur),
                                          std::max(ancre, curseur),
                                          m_recherche ? m_recherche->Surlignees() : nullptr};
    // The text comes first so that the frozen note and the banner lie over it. Without focus, -1
    // stands in for the cursor position.
    Peintre_Zone::Dessiner(peintre, contexte, verticalScrollBar()->value(), viewport()->height(),
                           hasFocus() ? curseur : -1, e->rect().top());
    if (m_contenu.Fige())
        Peintre_Zone::Dessiner_Figement(peintre, QStringLiteral("Affichage figé (clic droit : Reprendre)"),
                                        font(), palette(), viewport()->rect());
    if (!m_bandeau_liaison.isEmpty())
        Peintre_Zone::Dessiner_Bandeau(peintre, m_bandeau_liaison, font(), palette(), viewport()->rect());
}

void Zone_Reception::Indiquer_Liaison(const QString &bandeau)
{
    if (bandeau == m_bandeau_liaison)
        return;
    m_bandeau_liaison = bandeau;
    viewport()->update();
}

QString Zone_Reception::Bandeau_Liaison() const
{
    return m_bandeau_liaison;
}

void Zone_Reception::resizeEvent(QResizeEvent *e)
{
    QAbstractScrollArea::resizeEvent(e);
    // The bar still has the range of the old size here, so a view that was at the end is
    // recognised as such.
    const Vue vue = Noter_Vue();
    m_contenu.Lignes().Definir_Largeur(std::max(0, viewport()->width() - 2 * Marge));
    Retablir_Vue(vue);
    Placer_Recherche();
    Placer_Offre();
}

void Zone_Reception::changeEvent(QEvent *e)
{
    QAbstractScrollArea::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // A new font changes the advances and the line height, so the whole text is wrapped again;
        // a palette or style change only needs painting.
        const Vue vue = Noter_Vue();
        Appliquer_Police();
        Retablir_Vue(vue);
    } else if (e->type() == QEvent::PaletteChange || e->type() == QEvent::StyleChange) {
        viewport()->update();
    }
}

void Zone_Reception::scrollContentsBy(int, int dy)
{
    // The lines move as a whole: the pixels move with them and only the lines coming into
    // view are painted, unless something drawn over the lines (the banner, the frozen
    // note) would move with them. The margin above the first line is painted again, since
    // the line that was there moves into it.
    if (m_bandeau_liaison.isEmpty() && !m_contenu.Fige() && std::abs(dy) < Lignes_Par_Page()) {
        // dy is in lines, old value minus new: going from 10 to 13 gives -3 and moves the pixels
        // up by three line heights. From a full page on, no line would stay in view, hence the
        // test above.
        viewport()->scroll(0, dy * m_hauteur_ligne);
        viewport()->update(QRect(0, 0, viewport()->width(), Marge));
    } else {
        viewport()->update();
    }
    Verifier_Bulle();
}

void Zone_Reception::keyPressEvent(QKeyEvent *e)
{
    if (Touche_Recherche(e, true))
        return;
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
    if (QKeySequence(e->keyCombination()) == Touche_Marque()) {
        Dire_Marque_Au_Curseur();
        return;
    }
    Mouvement mouvement;
    bool etendre;
    if (!Touches_Zone::Traduire(e, mouvement, etendre)) {
        e->ignore(); // read-only: typing does nothing here, the window may use the key
        return;
    }
    const qsizetype position =
        m_contenu.Lignes().Deplacer(m_contenu.Curseur(), mouvement, Lignes_Par_Page());
    QScrollBar *barre = verticalScrollBar();
    if (mouvement == Mouvement::Page_Suivante)
        barre->setValue(barre->value() + barre->pageStep());
    else if (mouvement == Mouvement::Page_Precedente)
        barre->setValue(barre->value() - barre->pageStep());
    // Extending keeps the anchor; otherwise both ends meet at the new position and the selection
    // is empty.
    Selectionner(etendre ? m_contenu.Ancre() : position, position);
    Rendre_Visible(position);
}

void Zone_Reception::contextMenuEvent(QContextMenuEvent *e)
{
    // Not exec(): the window may close while the menu is open, taking the view with it.
    QMenu *menu = Creer_Menu_Contextuel(this);
    // Each opening creates a menu owned by the view; without this they would pile up until the
    // view is destroyed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void Zone_Reception::focusInEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusInEvent(e);
    // The cursor is drawn only with focus, so gaining or losing it needs a repaint.
    viewport()->update();
}

void Zone_Reception::focusOutEvent(QFocusEvent *e)
{
    QAbstractScrollArea::focusOutEvent(e);
    viewport()->update();
}

void Zone_Reception::Appliquer_Police()
{
    m_police = font();
    // Wrapping adds up the advances of single characters; kerning would make the drawn text
    // disagree with those sums.
    m_police.setKerning(false);
    const QFontMetricsF metriques(m_police, viewport());
    // Rounded up to whole pixels, 15.2 to 16, and at least 1 because Lignes_Par_Page divides by
    // it.
    m_hauteur_ligne = std::max(1, qCeil(metriques.lineSpacing()));
    m_ascendante = metriques.ascent();
    // The metrics are captured by value, since the text keeps the function for characters outside
    // its table. This call also re-wraps everything.
    m_contenu.Lignes().Definir_Chasses(
        [metriques](char16_t c) { return metriques.horizontalAdvance(QChar(c)); });
}

// Remembers the character at the top rather than the line number, which a new wrap would make
// meaningless. A text that fits on one page has both value and maximum at 0, so it counts as at
// the end and is followed once it outgrows the page.
Zone_Reception::Vue Zone_Reception::Noter_Vue() const
{
    const QScrollBar *barre = verticalScrollBar();
    const Texte_En_Lignes &texte = m_contenu.Lignes();
    const qsizetype ligne = std::clamp<qsizetype>(barre->value(), 0, texte.Nombre_Lignes() - 1);
    return {barre->value() == barre->maximum(), texte.Debut_Ligne(ligne)};
}

// retire: how many characters were dropped from the front since the view was noted;
// premiere_changee: the first line that may look different (the lines above are as they were).
void Zone_Reception::Retablir_Vue(const Vue &vue, qsizetype retire, qsizetype premiere_changee)
{
    // The range comes first, as setValue would otherwise be limited to the old maximum.
    Mettre_A_Jour_Barre();
    QScrollBar *barre = verticalScrollBar();
    // A top noted at 900 with 300 characters dropped is looked up at 600; if 1000 were dropped,
    // that text is gone and the view goes to the first line.
    if (vue.a_la_fin)
        barre->setValue(barre->maximum());
    else
        barre->setValue(vue.haut >= retire ? int(m_contenu.Lignes().Ligne_De(vue.haut - retire)) : 0);
    // Scrolling painted what it moved into view; what changed in place is painted here.
    Repeindre_Depuis(premiere_changee);
}

void Zone_Reception::Repeindre_Depuis(qsizetype ligne)
{
    // Computed in qsizetype, as a line far from the view could overflow an int in pixels. It is
    // narrowed only once known to lie inside the viewport; a line below the bottom edge needs no
    // painting.
    const qsizetype haut = Marge + (ligne - verticalScrollBar()->value()) * qsizetype(m_hauteur_ligne);
    if (haut <= Marge)
        viewport()->update();
    else if (haut < viewport()->height())
        viewport()->update(QRect(0, int(haut), viewport()->width(), viewport()->height() - int(haut)));
}

void Zone_Reception::Mettre_A_Jour_Barre()
{
    QScrollBar *barre = verticalScrollBar();
    const int page = Lignes_Par_Page();
    // 100 lines and a page of 30 give a maximum of 70, so the last page is full. A shrinking range
    // can move the value at once, which is why the view is noted beforehand.
    barre->setRange(0, std::max(0, Nombre_Lignes() - page));
    barre->setPageStep(page);
    barre->setSingleStep(1);
}

int Zone_Reception::Lignes_Par_Page() const
{
    // A line cut by the bottom edge doesn't count, but a tiny viewport still makes a page of one.
    return std::max(1, (viewport()->height() - Marge) / m_hauteur_ligne);
}

Geometrie_Zone::Lignes_Vues Zone_Reception::Lignes_Vues() const
{
    return {m_contenu.Lignes(), verticalScrollBar()->value(), m_hauteur_ligne, Marge};
}

// Leaves the scrolling to its callers, and signals even when the selection is the same as before.
void Zone_Reception::Selectionner(qsizetype ancre, qsizetype curseur)
{
    m_contenu.Choisir(ancre, curseur);
    viewport()->update();
    Q_EMIT Curseur_Deplace();
}

void Zone_Reception::Rendre_Visible(qsizetype position)
{
    QScrollBar *barre = verticalScrollBar();
    const int ligne = int(m_contenu.Lignes().Ligne_De(position));
    if (ligne < barre->value())
        barre->setValue(ligne);
    else if (ligne >= barre->value() + Lignes_Par_Page())
        barre->setValue(ligne - Lignes_Par_Page() + 1);
}

// The reception area's search bar: opening and closing it, its room at the top of the
// area, and the keys the area passes to it.

#include "Zone_Reception.h"

#include "Barre_Recherche.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

// Ctrl+F anywhere in the area's window, as the menu says. The bar itself is made only
// when first opened: until then the area is as it has always been, down to its children.
void Zone_Reception::Preparer_Recherche()
{
    auto *ouvrir = new QAction(this);
    ouvrir->setShortcut(QKeySequence::Find);
    ouvrir->setShortcutContext(Qt::WindowShortcut);
    addAction(ouvrir);
    connect(ouvrir, &QAction::triggered, this, [this] { Ouvrir_Recherche(); });
}

Barre_Recherche *Zone_Reception::Barre()
{
    if (!m_recherche) {
        m_recherche = new Barre_Recherche(this);
        connect(m_recherche, &Barre_Recherche::Fermeture_Demandee, this, &Zone_Reception::Fermer_Recherche);
        connect(m_recherche, &Barre_Recherche::Hauteur_Changee, this, [this] {
            if (!m_recherche->Ouverte())
                return;
            setViewportMargins(0, m_recherche->sizeHint().height(), 0, 0);
            Placer_Recherche();
        });
    }
    return m_recherche;
}

void Zone_Reception::Ouvrir_Recherche()
{
    // The bar takes room from the lines rather than covering them: a match brought into
    // view at the top stays in sight, and so do the banner and the frozen display's note.
    setViewportMargins(0, Barre()->sizeHint().height(), 0, viewportMargins().bottom());
    m_recherche->Ouvrir();
    Placer_Recherche();
}

void Zone_Reception::Ouvrir_Recherche(const QString &motif, Recherche_Vidage::Saisie sorte)
{
    setViewportMargins(0, Barre()->sizeHint().height(), 0, viewportMargins().bottom());
    m_recherche->Ouvrir(motif, sorte);
    Placer_Recherche();
}

void Zone_Reception::Fermer_Recherche()
{
    if (!m_recherche || !m_recherche->Ouverte())
        return;
    const bool focus_dans_barre = m_recherche->isAncestorOf(QApplication::focusWidget());
    m_recherche->Fermer();
    setViewportMargins(0, 0, 0, viewportMargins().bottom()); // the notice below keeps its room
    if (focus_dans_barre)
        setFocus(Qt::OtherFocusReason);
}

void Zone_Reception::Placer_Recherche()
{
    if (!m_recherche || !m_recherche->Ouverte())
        return;
    // Above the lines, beside the scroll bar.
    m_recherche->setGeometry(viewport()->x(), contentsRect().top(), viewport()->width(),
                             viewportMargins().top());
}

bool Zone_Reception::Touche_Recherche(const QKeyEvent *e, bool agir)
{
    if (!m_recherche || !m_recherche->Ouverte())
        return false;
    const Qt::KeyboardModifiers modificateurs = e->modifiers() & ~Qt::KeypadModifier;
    if (e->key() == Qt::Key_Escape && modificateurs == Qt::NoModifier) {
        if (agir)
            Fermer_Recherche();
        return true;
    }
    if (e->key() == Qt::Key_F3 && (modificateurs == Qt::NoModifier || modificateurs == Qt::ShiftModifier)) {
        if (agir && modificateurs == Qt::NoModifier)
            m_recherche->Suivante();
        else if (agir)
            m_recherche->Precedente();
        return true;
    }
    return false;
}

/*
 * Keeps a Recherche_Vidage in step with the pattern typed and the area's text, and turns moves
 * between matches into a selection in the area. An edit or the Texte switch goes through Chercher,
 * new text through Suivre_Texte, and the keys and arrows through Suivante or Precedente to
 * Aller_A; these all refresh the label with Afficher_Compte. Two flags steer the rest: m_ouverte
 * must be true before Chercher will load a pattern, and m_a_fige records that a freeze came from
 * the bar, so that Fermer undoes only that one.
 */
#include "Barre_Recherche.h"

#include "Accessibilite.h"
#include "Zone_Reception.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton *Bouton(QWidget *parent, const char *nom, const QString &bulle)
{
    auto *bouton = new QToolButton(parent);
    bouton->setObjectName(QLatin1String(nom));
    bouton->setToolTip(bulle);
    bouton->setAutoRaise(true);
    bouton->setFocusPolicy(Qt::NoFocus); // the keys do the same, and focus stays in the pattern
    return bouton;
}

// What the pattern's box shows while empty.
QString Exemple(bool texte)
{
    return texte ? QStringLiteral("texte") : QStringLiteral("FF 00 03 ??");
}

} // namespace

Barre_Recherche::Barre_Recherche(Zone_Reception *zone)
    : QWidget(zone)
    , m_zone(zone)
    , m_motif(new QLineEdit(this))
    , m_texte(Bouton(this, "Recherche_Texte",
                     QStringLiteral("Chercher les octets d'un texte plutôt que des octets en hexadécimal")))
    , m_compte(new QLabel(this))
{
    setObjectName(QStringLiteral("Recherche"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    m_motif->setObjectName(QStringLiteral("Recherche_Motif"));
    // Room for any pasted pattern, so that one too long is counted, not cut short.
    m_motif->setMaxLength(Longueur_Saisie);
    // Out of the window's tab order while closed, which stays the one the window has always had.
    m_motif->setFocusPolicy(Qt::NoFocus);
    m_motif->setClearButtonEnabled(false);
    m_motif->setPlaceholderText(Exemple(false));
    m_motif->setToolTip(
        QStringLiteral("Octets en hexadécimal, séparés ou collés, ?? pour un octet quelconque ; "
                       "Entrée ou F3 : suivante, Maj+F3 : précédente, Échap : fermer"));
    m_motif->installEventFilter(this);
    m_texte->setText(QStringLiteral("Texte"));
    m_texte->setCheckable(true);
    m_compte->setObjectName(QStringLiteral("Recherche_Compte"));
    QToolButton *precedente = Bouton(this, "Recherche_Precedente", QStringLiteral("Précédente (Maj+F3)"));
    precedente->setArrowType(Qt::UpArrow);
    QToolButton *suivante = Bouton(this, "Recherche_Suivante", QStringLiteral("Suivante (Entrée, F3)"));
    suivante->setArrowType(Qt::DownArrow);
    QToolButton *fermer = Bouton(this, "Recherche_Fermer", QStringLiteral("Fermer la recherche (Échap)"));
    fermer->setText(QStringLiteral("×"));
    // Narrow, so that the pattern keeps what room the area's width leaves.
    for (QToolButton *petit : {precedente, suivante, fermer})
        petit->setFixedWidth(petit->fontMetrics().height() + 4);

    auto *colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(2, 1, 2, 1);
    colonne->setSpacing(1);
    m_rangee = new QHBoxLayout;
    m_rangee->setSpacing(2);
    m_rangee->addWidget(m_motif, 1);
    m_rangee->addWidget(m_texte);
    m_rangee->addWidget(m_compte);
    m_rangee->addWidget(precedente);
    m_rangee->addWidget(suivante);
    m_rangee->addWidget(fermer);
    colonne->addLayout(m_rangee);
    m_dessous = new QHBoxLayout;
    colonne->addLayout(m_dessous);
    setFocusProxy(m_motif);
    // The count has no name of its own: its text ("12 sur 340") is what a screen reader reads.
    Accessibilite::Appliquer(this, {
                                       {"Recherche_Motif", "Motif cherché", ""},
                                       {"Recherche_Texte", "Chercher du texte", ""},
                                       {"Recherche_Compte", "", "Occurrences trouvées"},
                                       {"Recherche_Precedente", "Occurrence précédente", ""},
                                       {"Recherche_Suivante", "Occurrence suivante", ""},
                                       {"Recherche_Fermer", "Fermer la recherche", ""},
                                   });
    hide();

    // Connected once the rows exist: a search ends in Afficher_Compte, which reads m_dessous and
    // m_rangee, and those are set in this body, not in the initialiser list.
    connect(m_motif, &QLineEdit::textChanged, this, &Barre_Recherche::Chercher);
    connect(m_motif, &QLineEdit::returnPressed, this, &Barre_Recherche::Suivante);
    connect(m_texte, &QToolButton::toggled, this, [this](bool texte) {
        m_motif->setPlaceholderText(Exemple(texte));
        Chercher();
    });
    connect(precedente, &QToolButton::clicked, this, &Barre_Recherche::Precedente);
    connect(suivante, &QToolButton::clicked, this, &Barre_Recherche::Suivante);
    connect(fermer, &QToolButton::clicked, this, &Barre_Recherche::Fermeture_Demandee);
    connect(zone, &Zone_Reception::Texte_Change, this, &Barre_Recherche::Suivre_Texte);
    connect(zone, &Zone_Reception::Figement_Change, this, [this](bool fige) {
        if (!fige)
            m_a_fige = false; // unfrozen by the user: the bar no longer holds it
    });
}

void Barre_Recherche::Ouvrir()
{
    // Read before the flag changes. When the bar is already open, the matches and the current one
    // stay as they are and only the focus and the selection of the pattern are renewed; when it
    // was closed, the pattern left in the box is searched again.
    const bool deja = m_ouverte;
    m_ouverte = true;
    m_motif->setFocusPolicy(Qt::StrongFocus);
    show();
    if (!deja)
        Chercher();
    m_motif->setFocus(Qt::ShortcutFocusReason);
    m_motif->selectAll();
}

// Opens with a given pattern in one search. m_ouverte is set first because Chercher loads an empty
// pattern while it is false, and because the plain Ouvrir() called last then finds the bar open
// and does not search a second time.
void Barre_Recherche::Ouvrir(const QString &motif, Recherche_Vidage::Saisie sorte)
{
    m_ouverte = true;
    // Without the blockers, setChecked and setText would each start a search of their own, the
    // first with the new kind and the old pattern. The toggled handler is silenced too, hence the
    // placeholder set by hand below.
    const QSignalBlocker bloque_texte(m_texte), bloque_motif(m_motif);
    m_texte->setChecked(sorte == Recherche_Vidage::Saisie::Texte);
    m_motif->setPlaceholderText(Exemple(m_texte->isChecked()));
    m_motif->setText(motif);
    Chercher();
    Ouvrir();
}

// Does nothing when already closed. The pattern stays in its box for the next opening; the matches
// are dropped, and the repaint then finds Surlignees() null.
void Barre_Recherche::Fermer()
{
    if (!m_ouverte)
        return;
    m_ouverte = false;
    m_motif->setFocusPolicy(Qt::NoFocus);
    hide();
    m_recherche.Vider();
    m_zone->viewport()->update();
    // Both conditions count: a display the user froze before any match was gone to stays frozen,
    // and one already unfrozen is left alone.
    if (m_a_fige && m_zone->Est_Fige())
        m_zone->Figer(false);
    m_a_fige = false;
}

// Null while closed and also when nothing matches, so a caller must test it. The pointer is to the
// bar's own member, whose matches change with the next search or new text.
const Recherche_Vidage *Barre_Recherche::Surlignees() const
{
    return m_ouverte && m_recherche.Nombre() > 0 ? &m_recherche : nullptr;
}

QString Barre_Recherche::Compte() const
{
    return m_compte->text();
}

void Barre_Recherche::Suivante()
{
    // Without a match gone to, from the top of what is in view.
    Aller_A(m_recherche.Aller_Suivante(m_zone->Position_Sous(QPoint(0, 0))));
}

// With no match gone to, the search back starts from the bottom right corner of the view, the
// mirror of Suivante.
void Barre_Recherche::Precedente()
{
    Aller_A(m_recherche.Aller_Precedente(m_zone->Position_Sous(m_zone->viewport()->rect().bottomRight())));
}

void Barre_Recherche::keyPressEvent(QKeyEvent *e)
{
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier)
        Q_EMIT Fermeture_Demandee();
    else if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::NoModifier)
        Suivante();
    else if (e->key() == Qt::Key_F3 && e->modifiers() == Qt::ShiftModifier)
        Precedente();
    else
        QWidget::keyPressEvent(e);
}

// Maj+Entrée in the pattern goes back, as Maj+F3 does.
bool Barre_Recherche::eventFilter(QObject *objet, QEvent *e)
{
    // QLineEdit emits returnPressed with Shift held as well, which is connected to Suivante.
    // Returning true keeps the key from the box, so the move goes back only. The flag is tested
    // rather than compared because the keypad's Enter carries a modifier of its own.
    if (objet == m_motif && e->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(e);
        if ((touche->key() == Qt::Key_Return || touche->key() == Qt::Key_Enter)
            && touche->modifiers().testFlag(Qt::ShiftModifier)) {
            Precedente();
            return true;
        }
    }
    return QWidget::eventFilter(objet, e);
}

// Reads the pattern again from scratch and replaces the matches. While closed it hands over an
// empty pattern, so nothing is matched however the box changes.
void Barre_Recherche::Chercher()
{
    const auto sorte = m_texte->isChecked() ? Recherche_Vidage::Saisie::Texte
                                            : Recherche_Vidage::Saisie::Hexa;
    const Recherche_Vidage::Lecture lecture = Recherche_Vidage::Lire(m_motif->text(), sorte);
    // A box filled to maxLength may have cut what was pasted, so a full one is reported to
    // Texte_Refus along with the reading.
    m_refus = Recherche_Vidage::Texte_Refus(lecture, m_motif->text().size() >= m_motif->maxLength());
    m_recherche.Definir(m_ouverte ? lecture.motif : Recherche_Vidage::Motif{}, m_zone->Texte_Affiche());
    Afficher_Compte();
    m_zone->viewport()->update();
}

// Goes on from the matches already known instead of searching anew; closed or without a pattern
// there is nothing to follow.
void Barre_Recherche::Suivre_Texte(qsizetype retire)
{
    if (!m_ouverte || m_recherche.Motif_Cherche().empty())
        return;
    m_recherche.Suivre(m_zone->Texte_Affiche(), retire);
    Afficher_Compte();
}

// A negative index means no match to go to: the count is refreshed, but the display is neither
// frozen nor moved.
void Barre_Recherche::Aller_A(qsizetype occurrence)
{
    Afficher_Compte();
    if (occurrence < 0)
        return;
    // Frozen before the match is selected and shown, so that arriving text cannot move it.
    // m_a_fige is set only when the bar did the freezing; over a display already frozen it keeps
    // its value.
    if (!m_zone->Est_Fige()) {
        m_zone->Figer(true);
        m_a_fige = true;
    }
    const Recherche_Vidage::Occurrence o = m_recherche.A(occurrence);
    m_zone->Choisir(o.debut, o.fin);
    m_zone->Montrer(o.debut); // a match across a wrap shows from its start
}

// Picks the label's text, a refusal coming before everything else. Courante() counts from 0, so 11
// among 340 gives "12 sur 340"; with none gone to, 1 match gives "1 trouvée" and 2 give "2
// trouvées".
void Barre_Recherche::Afficher_Compte()
{
    QString compte;
    if (!m_refus.isEmpty())
        compte = m_refus;
    else if (m_recherche.Motif_Cherche().empty())
        compte.clear();
    else if (m_recherche.Courante() >= 0)
        compte = QStringLiteral("%1 sur %2").arg(m_recherche.Courante() + 1).arg(m_recherche.Nombre());
    else if (m_recherche.Nombre() == 0)
        compte = QStringLiteral("Aucune");
    else
        compte = QStringLiteral("%1 trouvée%2")
                     .arg(m_recherche.Nombre())
                     .arg(m_recherche.Nombre() > 1 ? "s" : "");
    m_compte->setText(compte);
    // A refusal is a sentence, too wide for the row beside the pattern at the area's
    // width: it gets a line of its own under it while it lasts.
    const bool dessous = !m_refus.isEmpty();
    // m_dessous holding the label tells which row it is in now; when that is already the right
    // one, nothing moves and no signal goes out.
    if (dessous == (m_dessous->indexOf(m_compte) >= 0))
        return;
    const int hauteur = sizeHint().height();
    if (dessous) {
        m_rangee->removeWidget(m_compte);
        m_dessous->addWidget(m_compte);
    } else {
        // Index 2 puts the label back between the Texte button and the previous arrow, where the
        // constructor placed it.
        m_dessous->removeWidget(m_compte);
        m_rangee->insertWidget(2, m_compte);
    }
    layout()->invalidate(); // the rows' own layouts do not tell the bar's that it changed
    if (sizeHint().height() != hauteur)
        Q_EMIT Hauteur_Changee();
}

/*
 * Shows the received text in a read-only area, kept level with a Texte_Recu held by reference,
 * which must outlive the window. Lines are tracked by absolute number, so a refresh appends the
 * newly finished ones, rewrites the line still being received and drops the oldest. Ticking a box
 * changes lines already drawn, hence a full redraw through the same path. Saving writes what the
 * area displays.
 */
#include "Frm_Texte_Recu.h"

#include "Couleurs_Barres.h"
#include "Enregistrement_Fichier.h"
#include "Placement.h"
#include "Texte_Recu.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

Frm_Texte_Recu::Frm_Texte_Recu(const Texte_Recu &texte, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_texte(texte)
    , m_zone(new QPlainTextEdit(this))
    , m_heures(new QCheckBox(QStringLiteral("Heures"), this))
    , m_trames(new QCheckBox(QStringLiteral("Trames"), this))
{
    setObjectName(QStringLiteral("Frm_Texte_Recu"));
    setWindowTitle(QStringLiteral("Texte reçu"));
    setWindowIcon(Placement::Icone_Programme());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(560, 360);

    m_zone->setObjectName(QStringLiteral("Texte"));
    m_zone->setReadOnly(true);
    m_zone->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_zone->setAccessibleName(QStringLiteral("Texte reçu"));
    QFont fixe(QStringLiteral("Monospace"));
    fixe.setStyleHint(QFont::TypeWriter);
    m_zone->setFont(fixe);
    m_heures->setObjectName(QStringLiteral("Heures"));
    m_heures->setChecked(true);
    m_heures->setToolTip(QStringLiteral("L'heure où le premier octet de chaque ligne est arrivé"));
    m_trames->setObjectName(QStringLiteral("Trames"));
    m_trames->setChecked(true);
    m_trames->setToolTip(QStringLiteral("Les trames, en jetons « ‹barre 3 = 64› », ou cachées"));
    auto *enregistrer = new QPushButton(QStringLiteral("Enregistrer sous…"), this);
    enregistrer->setObjectName(QStringLiteral("Enregistrer_Texte"));

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(m_heures);
    commandes->addWidget(m_trames);
    commandes->addStretch();
    commandes->addWidget(enregistrer);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    colonne->addWidget(m_zone, 1);

    // Connected after the boxes are ticked above, so that setting them up triggers no redraw; the
    // first one is the explicit call at the end.
    connect(m_heures, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(m_trames, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(enregistrer, &QPushButton::clicked, this, &Frm_Texte_Recu::Enregistrer_Click);
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }
    Tout_Redessiner();
}

QString Frm_Texte_Recu::Texte_Montre() const
{
    return m_zone->toPlainText();
}

void Frm_Texte_Recu::Tout_Redessiner()
{
    m_zone->clear();
    m_zone_vide = true;
    m_finies_montrees = m_texte.Finies() - qint64(m_texte.Lignes().size());
    m_en_cours_montree = false;
    Actualiser();
}

void Frm_Texte_Recu::Actualiser()
{
    // Read before any edit: a view at the end follows the new text, one scrolled up goes back to
    // its former value.
    QScrollBar *defilement = m_zone->verticalScrollBar();
    const bool au_bout = defilement->value() == defilement->maximum();
    const int position = defilement->value();
    // The line being received was shown as it stood: it goes, to come back as it is now.
    if (m_en_cours_montree) {
        QTextCursor curseur(m_zone->document());
        curseur.movePosition(QTextCursor::End);
        curseur.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        if (curseur.blockNumber() > 0) {
            // Takes the separator before the line too, otherwise an empty block would stay behind.
            // The first block has none, so that case clears the whole area.
            curseur.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
            curseur.removeSelectedText();
        } else {
            m_zone->clear();
            m_zone_vide = true;
        }
        m_en_cours_montree = false;
    }
    const bool heures = m_heures->isChecked(), trames = m_trames->isChecked();
    const auto &lignes = m_texte.Lignes();
    // Absolute number of lignes[0]. With 130 lines finished, 100 kept and 20 shown, it is 30:
    // drawing starts there, since 20 to 29 have already left the store.
    const qint64 premiere = m_texte.Finies() - qint64(lignes.size());
    for (qint64 n = std::max(m_finies_montrees, premiere); n < m_texte.Finies(); ++n)
        Ajouter_Ligne(lignes[size_t(n - premiere)], heures, trames);
    m_finies_montrees = m_texte.Finies();
    const Texte_Recu::Ligne &en_cours = m_texte.En_Cours();
    if (!en_cours.avec_trames.isEmpty() || !en_cours.sans_trames.isEmpty()) {
        Ajouter_Ligne(en_cours, heures, trames);
        m_en_cours_montree = true;
    }
    // Bounded as the text is: the oldest lines shown go with it.
    while (m_zone->document()->blockCount() > qsizetype(lignes.size()) + 1) {
        // The selection runs to the start of the next block: without the separator the block count
        // would not fall and the loop would not end.
        QTextCursor curseur(m_zone->document()->firstBlock());
        curseur.select(QTextCursor::BlockUnderCursor);
        curseur.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        curseur.removeSelectedText();
    }
    defilement->setValue(au_bout ? defilement->maximum() : position);
}

// A line at the end, its tokens drawn in their bar's colour, bold when the frame moved
// the bar and greyed when it did not.
void Frm_Texte_Recu::Ajouter_Ligne(const Texte_Recu::Ligne &ligne, bool heures, bool trames)
{
    QTextCursor curseur(m_zone->document());
    curseur.movePosition(QTextCursor::End);
    // An empty document already holds one block, which the first line fills; later lines open
    // their own.
    if (!std::exchange(m_zone_vide, false))
        curseur.insertBlock();
    const QString texte = Texte_Recu::Texte(ligne, heures, trames);
    const QTextCharFormat simple;
    qsizetype fait = 0;
    if (trames) {
        const qsizetype decalage = Texte_Recu::Longueur_Heure(heures);
        for (const Texte_Recu::Jeton &jeton : ligne.jetons) {
            // Token positions leave out the time prefix. With a prefix of 11, a first token at 5
            // of length 15 covers 16 to 30: the 16 characters before it are plain and fait becomes
            // 31. Tokens must come in order without overlap, or the slice length turns negative.
            const qsizetype debut = decalage + jeton.debut;
            curseur.insertText(texte.sliced(fait, debut - fait), simple);
            QTextCharFormat format;
            if (jeton.appliquee) {
                format.setForeground(Couleurs_Barres::Couleur(jeton.index));
                format.setFontWeight(QFont::Bold);
            } else {
                format.setForeground(palette().color(QPalette::PlaceholderText));
            }
            curseur.insertText(texte.sliced(debut, jeton.longueur), format);
            fait = debut + jeton.longueur;
        }
    }
    // What follows the last token, or the whole line when frames are hidden.
    curseur.insertText(texte.sliced(fait), simple);
}

void Frm_Texte_Recu::Enregistrer_Click()
{
    const QString nom = QStringLiteral("texte-%1.txt")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    Enregistrement_Fichier::Demander_Fichier(
        this, QStringLiteral("Enregistrer le texte reçu sous"), nom, [this](const QString &chemin) {
            // The text is taken once the path is known, as the boxes then show it; toPlainText
            // puts newlines between lines but not after the last, so one is added.
            Enregistrement_Fichier::Ecrire_Fichier_Puis(
                this, chemin, (Texte_Montre() + u'\n').toUtf8(), Cause::Vidage_Ecriture_Echouee,
                [this](const Echec &echec) {
                    if (echec)
                        Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Texte"), echec);
                });
        });
}

#include "Frm_Texte_Recu.h"

#include "Couleurs_Barres.h"
#include "Enregistrement_Fichier.h"
#include "Modele_Hexa.h"
#include "Placement.h"
#include "Stockage.h"
#include "Texte_Recu.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>
#include <utility>

namespace {

QFont Police_Fixe()
{
    QFont fixe(QStringLiteral("Monospace"));
    fixe.setStyleHint(QFont::TypeWriter);
    return fixe;
}

} // namespace

Frm_Texte_Recu::Frm_Texte_Recu(const Texte_Recu &texte, const Hexa_Recu &hexa, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_texte(texte)
    , m_hexa(hexa)
    , m_vue(new QComboBox(this))
    , m_pile(new QStackedWidget(this))
    , m_zone(new QPlainTextEdit(m_pile))
    , m_heures(new QCheckBox(QStringLiteral("Heures"), this))
    , m_trames(new QCheckBox(QStringLiteral("Trames"), this))
{
    setObjectName(QStringLiteral("Frm_Texte_Recu"));
    setWindowTitle(QStringLiteral("Texte reçu"));
    setWindowIcon(Placement::Icone_Programme());
    setAttribute(Qt::WA_DeleteOnClose);
    resize(720, 400);

    m_vue->setObjectName(QStringLiteral("Vue"));
    m_vue->addItem(QStringLiteral("Texte"));
    m_vue->addItem(QStringLiteral("Hexadécimal"));
    m_vue->setAccessibleName(QStringLiteral("Vue"));
    m_vue->setToolTip(QStringLiteral("Le texte en lignes, ou les octets en hexadécimal par rangées de 16"));
    m_zone->setObjectName(QStringLiteral("Texte"));
    m_zone->setReadOnly(true);
    m_zone->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_zone->setAccessibleName(QStringLiteral("Texte reçu"));
    // What is received is never edited: an undo stack would only grow with it.
    m_zone->setUndoRedoEnabled(false);
    m_zone->setFont(Police_Fixe());
    m_pile->addWidget(m_zone);
    m_heures->setObjectName(QStringLiteral("Heures"));
    m_heures->setChecked(true);
    m_heures->setToolTip(QStringLiteral("L'heure où le premier octet de chaque ligne est arrivé"));
    m_trames->setObjectName(QStringLiteral("Trames"));
    m_trames->setChecked(true);
    m_trames->setToolTip(QStringLiteral("Les trames, en jetons « ‹barre 3 = 64› », ou cachées"));
    auto *enregistrer = new QPushButton(QStringLiteral("Enregistrer sous…"), this);
    enregistrer->setObjectName(QStringLiteral("Enregistrer_Texte"));

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(m_vue);
    commandes->addWidget(m_heures);
    commandes->addWidget(m_trames);
    commandes->addStretch();
    commandes->addWidget(enregistrer);
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    colonne->addWidget(m_pile, 1);

    m_pas.setSingleShot(true);
    m_pas.setInterval(Pas_Affichage_Ms);
    connect(&m_pas, &QTimer::timeout, this, &Frm_Texte_Recu::Montrer_Nouveau);
    connect(m_heures, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(m_trames, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(enregistrer, &QPushButton::clicked, this, &Frm_Texte_Recu::Enregistrer_Click);
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }
    if (Vue_Stockee() == Vue::Hexa) {
        Creer_Vue_Hexa();
        m_vue->setCurrentIndex(1);
        m_pile->setCurrentWidget(m_table);
    }
    connect(m_vue, &QComboBox::activated, this,
            [this](int choisie) { Choisir_Vue(choisie == 1 ? Vue::Hexa : Vue::Texte); });
    Tout_Redessiner();
}

QString Frm_Texte_Recu::Section_Vue()
{
    return QStringLiteral("Texte_Recu");
}

QString Frm_Texte_Recu::Cle_Vue()
{
    return QStringLiteral("Vue");
}

Frm_Texte_Recu::Vue Frm_Texte_Recu::Vue_Stockee()
{
    const auto store = Stockage::Ouvrir_Stockage();
    return Stockage::Lire_Valeur(*store, Section_Vue(), Cle_Vue()) == QStringLiteral("hexa") ? Vue::Hexa
                                                                                             : Vue::Texte;
}

Frm_Texte_Recu::Vue Frm_Texte_Recu::Vue_Choisie() const
{
    return m_pile->currentWidget() == m_zone ? Vue::Texte : Vue::Hexa;
}

void Frm_Texte_Recu::Choisir_Vue(Vue vue)
{
    if (vue == Vue::Hexa && !m_table)
        Creer_Vue_Hexa();
    m_vue->setCurrentIndex(vue == Vue::Hexa ? 1 : 0);
    m_pile->setCurrentWidget(vue == Vue::Hexa ? static_cast<QWidget *>(m_table) : m_zone);
    Tout_Redessiner();
    // Remembered for the next time; a store that cannot be written only forgets it.
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Ecrire_Valeurs(
        *store, Section_Vue(),
        {{Cle_Vue(), vue == Vue::Hexa ? QStringLiteral("hexa") : QStringLiteral("texte")}});
}

void Frm_Texte_Recu::Creer_Vue_Hexa()
{
    m_table = new QTableView(m_pile);
    m_table->setObjectName(QStringLiteral("Hexadecimal"));
    m_table->setAccessibleName(QStringLiteral("Octets reçus en hexadécimal"));
    m_modele = new Modele_Hexa(m_hexa, m_table);
    m_table->setModel(m_modele);
    m_table->setItemDelegate(new Delegue_Hexa(m_table));
    m_table->setFont(Police_Fixe());
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is one line of the same font: nothing is measured row by row.
    const QFontMetrics metriques(m_table->font());
    QHeaderView *rangees = m_table->verticalHeader();
    rangees->hide();
    rangees->setSectionResizeMode(QHeaderView::Fixed);
    rangees->setDefaultSectionSize(metriques.height() + 2);
    QHeaderView *colonnes = m_table->horizontalHeader();
    colonnes->setSectionResizeMode(QHeaderView::Fixed);
    colonnes->setStretchLastSection(true);
    colonnes->setHighlightSections(false);
    const int marge = 2 * metriques.horizontalAdvance(u'0');
    const int largeurs[] = {12, 8, 3 * Hexa_Recu::Par_Rangee - 1, Hexa_Recu::Par_Rangee};
    for (int c = 0; c < Modele_Hexa::Nombre_Colonnes; ++c)
        colonnes->resizeSection(c, metriques.horizontalAdvance(QString(largeurs[c], u'0')) + marge);
    m_table->installEventFilter(this);
    m_pile->addWidget(m_table);
}

QString Frm_Texte_Recu::Texte_Montre() const
{
    if (Vue_Choisie() == Vue::Texte)
        return m_zone->toPlainText();
    QList<int> toutes(m_modele->rowCount());
    std::iota(toutes.begin(), toutes.end(), 0);
    return Lignes_Hexa(toutes);
}

QString Frm_Texte_Recu::Lignes_Hexa(const QList<int> &lignes) const
{
    QStringList texte;
    texte.reserve(lignes.size());
    for (const int ligne : lignes) {
        if (const Hexa_Recu::Rangee *rangee = m_modele->Rangee(ligne))
            texte << Hexa_Recu::Ligne(*rangee, m_heures->isChecked());
    }
    return texte.join(u'\n');
}

void Frm_Texte_Recu::Copier_Hexa() const
{
    QList<int> lignes;
    for (const QModelIndex &index : m_table->selectionModel()->selectedRows())
        lignes << index.row();
    std::sort(lignes.begin(), lignes.end());
    if (!lignes.isEmpty())
        QGuiApplication::clipboard()->setText(Lignes_Hexa(lignes));
}

bool Frm_Texte_Recu::eventFilter(QObject *objet, QEvent *evenement)
{
    // The table's own copy takes one cell: here, the rows selected, as they are saved.
    if (objet == m_table
        && (evenement->type() == QEvent::KeyPress || evenement->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(evenement)->matches(QKeySequence::Copy)) {
        evenement->accept();
        if (evenement->type() == QEvent::KeyPress)
            Copier_Hexa();
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void Frm_Texte_Recu::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    if (m_texte_en_retard)
        Tout_Redessiner();
}

void Frm_Texte_Recu::Actualiser()
{
    if (!m_pas.isActive())
        m_pas.start();
}

void Frm_Texte_Recu::Tout_Redessiner()
{
    m_pas.stop();
    Appliquer_Heures();
    if (Vue_Choisie() == Vue::Hexa) {
        m_modele->Montrer_Marques(m_trames->isChecked());
        m_modele->Recharger();
        m_table->scrollToBottom();
        m_texte_en_retard = true; // the text view is redrawn when it is chosen again
        return;
    }
    m_zone->clear();
    m_zone_vide = true;
    m_finies_montrees = m_texte.Finies() - qint64(m_texte.Lignes().size());
    m_en_cours_montree = false;
    m_texte_en_retard = false;
    Montrer_Texte();
}

void Frm_Texte_Recu::Appliquer_Heures()
{
    if (m_table)
        m_table->setColumnHidden(Modele_Hexa::Heure, !m_heures->isChecked());
}

void Frm_Texte_Recu::Montrer_Nouveau()
{
    if (Vue_Choisie() == Vue::Hexa) {
        QScrollBar *defilement = m_table->verticalScrollBar();
        const bool au_bout = defilement->value() == defilement->maximum();
        m_modele->Actualiser();
        if (au_bout)
            m_table->scrollToBottom();
        m_texte_en_retard = true;
    } else if (!m_texte_en_retard) {
        Montrer_Texte();
    }
}

// The lines finished since last shown, then the line being received, in one edit of the
// document; the oldest lines shown go as the text drops them.
void Frm_Texte_Recu::Montrer_Texte()
{
    QScrollBar *defilement = m_zone->verticalScrollBar();
    const bool au_bout = defilement->value() == defilement->maximum();
    const int position = defilement->value();
    QTextCursor curseur(m_zone->document());
    curseur.beginEditBlock();
    // The line being received was shown as it stood: it goes, to come back as it is now.
    if (m_en_cours_montree) {
        curseur.movePosition(QTextCursor::End);
        curseur.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        if (curseur.blockNumber() > 0) {
            curseur.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
        } else {
            curseur.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            m_zone_vide = true;
        }
        curseur.removeSelectedText();
        m_en_cours_montree = false;
    }
    const bool heures = m_heures->isChecked(), trames = m_trames->isChecked();
    const auto &lignes = m_texte.Lignes();
    const qint64 premiere = m_texte.Finies() - qint64(lignes.size());
    for (qint64 n = std::max(m_finies_montrees, premiere); n < m_texte.Finies(); ++n) {
        const Texte_Recu::Ligne &ligne = lignes[size_t(n - premiere)];
        if (Texte_Recu::Montree(ligne, trames))
            Ajouter_Ligne(curseur, ligne, heures, trames);
    }
    m_finies_montrees = m_texte.Finies();
    const Texte_Recu::Ligne &en_cours = m_texte.En_Cours();
    if ((!en_cours.avec_trames.isEmpty() || !en_cours.sans_trames.isEmpty())
        && Texte_Recu::Montree(en_cours, trames)) {
        Ajouter_Ligne(curseur, en_cours, heures, trames);
        m_en_cours_montree = true;
    }
    // Bounded as the text is: the oldest lines shown go with it, in one piece.
    const int de_trop = m_zone->document()->blockCount() - int(lignes.size()) - 1;
    if (de_trop > 0) {
        curseur.movePosition(QTextCursor::Start);
        curseur.setPosition(m_zone->document()->findBlockByNumber(de_trop).position(),
                            QTextCursor::KeepAnchor);
        curseur.removeSelectedText();
    }
    curseur.endEditBlock();
    defilement->setValue(au_bout ? defilement->maximum() : position);
}

// A line at the end, its tokens drawn in their bar's colour, bold when the frame moved
// the bar and greyed when it did not.
void Frm_Texte_Recu::Ajouter_Ligne(QTextCursor &curseur, const Texte_Recu::Ligne &ligne, bool heures,
                                   bool trames)
{
    curseur.movePosition(QTextCursor::End);
    if (!std::exchange(m_zone_vide, false))
        curseur.insertBlock();
    const QString texte = Texte_Recu::Texte(ligne, heures, trames);
    const QTextCharFormat simple;
    qsizetype fait = 0;
    if (trames) {
        const qsizetype decalage = Texte_Recu::Longueur_Heure(heures);
        for (const Texte_Recu::Jeton &jeton : ligne.jetons) {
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
    curseur.insertText(texte.sliced(fait), simple);
}

void Frm_Texte_Recu::Enregistrer_Click()
{
    const QString nom = QStringLiteral("texte-%1.txt")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    Enregistrement_Fichier::Demander_Fichier(
        this, QStringLiteral("Enregistrer le texte reçu sous"), nom, [this](const QString &chemin) {
            Enregistrement_Fichier::Ecrire_Fichier_Puis(
                this, chemin, (Texte_Montre() + u'\n').toUtf8(), Cause::Vidage_Ecriture_Echouee,
                [this](const Echec &echec) {
                    if (echec)
                        Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Texte"), echec);
                });
        });
}

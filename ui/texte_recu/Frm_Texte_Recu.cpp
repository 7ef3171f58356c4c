/*
 * Shows two received buffers through two item views stacked in one window, each with its own
 * model. Actualiser merely arms a timer; when it fires, Montrer_Nouveau tells the model of the
 * view shown what has been added. Changes of view or of check boxes go through Tout_Redessiner
 * instead, which reloads that model whole. Copying and saving both build their text in Lignes,
 * from rows of the view shown. The page current in m_pile decides which view that is, and the
 * hexadecimal page does not exist until it is first needed.
 */
#include "Frm_Texte_Recu.h"

#include "Enregistrement_Fichier.h"
#include "Modele_Hexa.h"
#include "Modele_Texte.h"
#include "Placement.h"
#include "Stockage.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

QFont Police_Fixe()
{
    QFont fixe(QStringLiteral("Monospace"));
    // Should "Monospace" be missing, the hint asks for another typewriter font: the widths of the
    // hexadecimal columns and the drawing of their cells count on equal advances.
    fixe.setStyleHint(QFont::TypeWriter);
    return fixe;
}

// What both views share: one line of the same font a row, nothing measured row by row,
// rows selected whole, nothing edited.
void Regler_Vue(QAbstractItemView *vue)
{
    vue->setFont(Police_Fixe());
    vue->setSelectionBehavior(QAbstractItemView::SelectRows);
    vue->setSelectionMode(QAbstractItemView::ExtendedSelection);
    vue->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vue->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    vue->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
}

} // namespace

// The two buffers are kept by reference and must outlive the window. Closing it deletes it, so a
// pointer kept to it does not survive the close.
Frm_Texte_Recu::Frm_Texte_Recu(const Texte_Recu &texte, const Hexa_Recu &hexa, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_texte(texte)
    , m_hexa(hexa)
    , m_vue(new QComboBox(this))
    , m_pile(new QStackedWidget(this))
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
    // Made before anything asks for the current view: as the first page of m_pile it becomes the
    // current one, and Vue_Choisie compares against it.
    Creer_Vue_Texte();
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

    // Single shot: a step runs when Actualiser has asked for it, and the timer rests while nothing
    // comes.
    m_pas.setSingleShot(true);
    m_pas.setInterval(Pas_Affichage_Ms);
    connect(&m_pas, &QTimer::timeout, this, &Frm_Texte_Recu::Montrer_Nouveau);
    // Connected after the boxes were checked above, so that setting their first state redraws
    // nothing.
    connect(m_heures, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(m_trames, &QCheckBox::toggled, this, &Frm_Texte_Recu::Tout_Redessiner);
    connect(enregistrer, &QPushButton::clicked, this, &Frm_Texte_Recu::Enregistrer_Click);
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }
    // The stored view is put in place by hand rather than through Choisir_Vue, which would write
    // back to the store what was just read from it.
    if (Vue_Stockee() == Vue::Hexa) {
        Creer_Vue_Hexa();
        m_vue->setCurrentIndex(1);
        m_pile->setCurrentWidget(m_table);
    }
    // `activated` answers the user's choice alone, not setCurrentIndex, so Choisir_Vue can move
    // the combo box without being called again.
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
    // The page shown is the reference, not the combo box, whose index already differs while a
    // choice by the user is being handled.
    return m_pile->currentWidget() == m_zone ? Vue::Texte : Vue::Hexa;
}

void Frm_Texte_Recu::Choisir_Vue(Vue vue)
{
    // The table and its model are made once, at the first choice, then kept as long as the window.
    if (vue == Vue::Hexa && !m_table)
        Creer_Vue_Hexa();
    m_vue->setCurrentIndex(vue == Vue::Hexa ? 1 : 0);
    // Must come before Tout_Redessiner, which asks Vue_Choisie what to reload. The view being
    // shown was told nothing while hidden, and this reload is what brings it up to date.
    m_pile->setCurrentWidget(Vue_Courante(vue));
    Tout_Redessiner();
    // Remembered for the next time; a store that cannot be written only forgets it.
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Ecrire_Valeurs(
        *store, Section_Vue(),
        {{Cle_Vue(), vue == Vue::Hexa ? QStringLiteral("hexa") : QStringLiteral("texte")}});
}

QAbstractItemView *Frm_Texte_Recu::Vue_Courante(Vue vue) const
{
    // The cast gives both branches a common type. For Vue::Hexa the result is null until
    // Creer_Vue_Hexa has run.
    return vue == Vue::Hexa ? static_cast<QAbstractItemView *>(m_table) : m_zone;
}

void Frm_Texte_Recu::Creer_Vue_Texte()
{
    m_zone = new QListView(m_pile);
    m_zone->setObjectName(QStringLiteral("Texte"));
    m_zone->setAccessibleName(QStringLiteral("Texte reçu"));
    // The view takes ownership of neither its model nor its delegate: having it as their parent is
    // what frees them with it.
    m_modele_texte = new Modele_Texte(m_texte, m_zone);
    m_zone->setModel(m_modele_texte);
    m_zone->setItemDelegate(new Delegue_Texte(m_zone));
    Regler_Vue(m_zone);
    // One row is measured for all, so that a long text costs no measuring line by line.
    m_zone->setUniformItemSizes(true);
    m_zone->setWordWrap(false);
    // Sends the view's keys through eventFilter, where the copy is replaced.
    m_zone->installEventFilter(this);
    m_pile->addWidget(m_zone);
}

void Frm_Texte_Recu::Creer_Vue_Hexa()
{
    m_table = new QTableView(m_pile);
    m_table->setObjectName(QStringLiteral("Hexadecimal"));
    m_table->setAccessibleName(QStringLiteral("Octets reçus en hexadécimal"));
    m_modele = new Modele_Hexa(m_hexa, m_table);
    m_table->setModel(m_modele);
    m_table->setItemDelegate(new Delegue_Hexa(m_table));
    // Sets the fixed font, so it has to come before the metrics below, which read the table's
    // font.
    Regler_Vue(m_table);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    const QFontMetrics metriques(m_table->font());
    QHeaderView *rangees = m_table->verticalHeader();
    rangees->hide();
    // Fixed heights and widths: no content is measured as rows come in.
    rangees->setSectionResizeMode(QHeaderView::Fixed);
    rangees->setDefaultSectionSize(metriques.height() + 2);
    QHeaderView *colonnes = m_table->horizontalHeader();
    colonnes->setSectionResizeMode(QHeaderView::Fixed);
    colonnes->setStretchLastSection(true);
    colonnes->setHighlightSections(false);
    const int marge = 2 * metriques.horizontalAdvance(u'0');
    // Widths in characters, in the order of the model's columns: "HH:mm:ss.zzz" takes 12, the
    // offset 8, sixteen bytes 3 * 16 - 1 = 47 with the blanks between them, and the ASCII 16. Two
    // more digits are added to each as a margin.
    const int largeurs[] = {12, 8, 3 * Hexa_Recu::Par_Rangee - 1, Hexa_Recu::Par_Rangee};
    for (int c = 0; c < Modele_Hexa::Nombre_Colonnes; ++c)
        colonnes->resizeSection(c, metriques.horizontalAdvance(QString(largeurs[c], u'0')) + marge);
    m_table->installEventFilter(this);
    m_pile->addWidget(m_table);
}

QString Frm_Texte_Recu::Texte_Montre() const
{
    // Counts the rows the model has announced, so what came since the last step of the display is
    // left out.
    const QAbstractItemModel *modele = Vue_Courante(Vue_Choisie())->model();
    QList<int> toutes(modele->rowCount());
    std::iota(toutes.begin(), toutes.end(), 0);
    return Lignes(toutes);
}

// Rows as shown, one line each: a text line with its time, a row of bytes padded so that
// its ASCII column lines up.
QString Frm_Texte_Recu::Lignes(const QList<int> &rangees) const
{
    QStringList texte;
    texte.reserve(rangees.size());
    for (const int rangee : rangees) {
        // The text model gives its line ready made. A row of bytes is fetched from the buffer, and
        // one dropped there since the last step gives null and is skipped, so the result may have
        // fewer lines than `rangees`.
        if (Vue_Choisie() == Vue::Texte) {
            texte << m_modele_texte->index(rangee).data().toString();
        } else if (const Hexa_Recu::Rangee *octets = m_modele->Rangee(rangee)) {
            texte << Hexa_Recu::Ligne(*octets, m_heures->isChecked());
        }
    }
    return texte.join(u'\n');
}

void Frm_Texte_Recu::Copier() const
{
    QList<int> rangees;
    for (const QModelIndex &index : Vue_Courante(Vue_Choisie())->selectionModel()->selectedRows())
        rangees << index.row();
    // The selection comes in no promised order; sorted, the copy reads from top to bottom.
    std::sort(rangees.begin(), rangees.end());
    // With nothing selected, the clipboard keeps what it had.
    if (!rangees.isEmpty())
        QGuiApplication::clipboard()->setText(Lignes(rangees));
}

bool Frm_Texte_Recu::eventFilter(QObject *objet, QEvent *evenement)
{
    // A view's own copy takes one cell: here, the rows selected, as they are saved.
    if ((objet == m_zone || objet == m_table)
        && (evenement->type() == QEvent::KeyPress || evenement->type() == QEvent::ShortcutOverride)
        && static_cast<QKeyEvent *>(evenement)->matches(QKeySequence::Copy)) {
        // Accepting the ShortcutOverride makes Qt deliver the key here as a KeyPress instead of
        // trying it as a shortcut. The copy is then made on the KeyPress, once for the two events,
        // and returning true keeps the view from making its own.
        evenement->accept();
        if (evenement->type() == QEvent::KeyPress)
            Copier();
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void Frm_Texte_Recu::Actualiser()
{
    // A step already waiting is not started again: blocks coming every 100 ms would otherwise push
    // it back without end, and nothing would show until the stream paused.
    if (!m_pas.isActive())
        m_pas.start();
}

void Frm_Texte_Recu::Tout_Redessiner()
{
    // The reload below takes in all that the waiting step would have shown.
    m_pas.stop();
    // The table may not exist yet. Once made, its time column follows the box even while the text
    // is shown.
    if (m_table)
        m_table->setColumnHidden(Modele_Hexa::Heure, !m_heures->isChecked());
    if (Vue_Choisie() == Vue::Hexa) {
        m_modele->Montrer_Marques(m_trames->isChecked());
        m_modele->Recharger();
        m_table->scrollToBottom();
    } else {
        m_modele_texte->Regler(m_heures->isChecked(), m_trames->isChecked());
        m_zone->scrollToBottom();
    }
}

// What came since the last step, told to the view shown (the other catches up when
// chosen); it follows the end unless scrolled up.
void Frm_Texte_Recu::Montrer_Nouveau()
{
    QAbstractItemView *vue = Vue_Courante(Vue_Choisie());
    QScrollBar *defilement = vue->verticalScrollBar();
    // Read before the model is told: added rows raise the maximum, and the view would then seem to
    // have been scrolled up.
    const bool au_bout = defilement->value() == defilement->maximum();
    if (Vue_Choisie() == Vue::Hexa)
        m_modele->Actualiser();
    else
        m_modele_texte->Actualiser();
    if (au_bout)
        vue->scrollToBottom();
}

void Frm_Texte_Recu::Enregistrer_Click()
{
    const QString nom = QStringLiteral("texte-%1.txt")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    Enregistrement_Fichier::Demander_Fichier(
        this, QStringLiteral("Enregistrer le texte reçu sous"), nom, [this](const QString &chemin) {
            // The text is built once the path is known, not at the click: rows shown while the
            // user was choosing are saved too. A line feed ends the last line, and a failure is
            // shown in a message.
            Enregistrement_Fichier::Ecrire_Fichier_Puis(
                this, chemin, (Texte_Montre() + u'\n').toUtf8(), Cause::Vidage_Ecriture_Echouee,
                [this](const Echec &echec) {
                    if (echec)
                        Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Texte"), echec);
                });
        });
}

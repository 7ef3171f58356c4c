/*
 * Shows the series read in the text as a table, one row a series in the order of Series(), with a
 * line of status below. The window is not told of new values: a timer that runs only while it is
 * visible calls Actualiser, which does nothing as long as the generation is unchanged. The row
 * menu looks its series up by row number, so it depends on that shared order. Copying reads the
 * cells of the table, not the series themselves.
 */
#include "Frm_Valeurs_Texte.h"

#include "Accessibilite.h"
#include "Locale_Francaise.h"
#include "Menu_Alertes_Valeurs.h"
#include "Placement.h"
#include "Suivi_Valeurs.h"
#include "Valeurs_Texte.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The values are the column numbers of the table, and Titres must list its headings in the same
// order.
enum Colonne : int { Col_Serie, Col_Derniere, Col_Minimum, Col_Maximum, Col_Moyenne, Col_Nombre, Col_Heure };

const char *const Titres[] = {
    "Série", "Dernière valeur", "Minimum", "Maximum", "Moyenne", "Nombre", "Heure de la dernière valeur",
};
// Catches a heading added or left out when the columns change, but not two headings swapped.
static_assert(std::size(Titres) == Col_Heure + 1);

QString Avec_Unite(const QString &nombre, const QString &unite)
{
    return unite.isEmpty() ? nombre : nombre + u' ' + unite;
}

} // namespace

QString Frm_Valeurs_Texte::Nombre(double valeur)
{
    // Six significant digits, for display only: 1234567 turns to exponent form and loses its last
    // digit.
    return Locale_Francaise().toString(valeur, 'g', 6);
}

Frm_Valeurs_Texte::Frm_Valeurs_Texte(Suivi_Valeurs &suivi, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_suivi(suivi)
    , m_minuteur(new QTimer(this))
{
    setObjectName(QStringLiteral("Frm_Valeurs_Texte"));
    setWindowTitle(QStringLiteral("Valeurs du texte"));
    setWindowIcon(Placement::Icone_Programme());
    // Closing destroys the window, so a pointer kept to it must not outlive the close.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(820, 420);

    auto *zero = new QPushButton(QStringLiteral("Remettre à zéro"), this);
    zero->setObjectName(QStringLiteral("Remettre_A_Zero"));
    zero->setToolTip(QStringLiteral("Les minimums, maximums, moyennes et nombres repartent de maintenant"));
    auto *copier = new QPushButton(QStringLiteral("Copier"), this);
    copier->setObjectName(QStringLiteral("Copier"));
    copier->setToolTip(QStringLiteral("Le tableau, en texte, dans le presse-papiers"));
    QStringList titres;
    for (const char *titre : Titres)
        titres << QString::fromUtf8(titre);
    // Starts with no row; Actualiser sets the number of rows from the series.
    m_table = new QTableWidget(0, int(titres.size()), this);
    m_table->setObjectName(QStringLiteral("Table_Valeurs"));
    m_table->setHorizontalHeaderLabels(titres);
    m_table->verticalHeader()->hide();
    m_table->setWordWrap(false);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_etat = new QLabel(this);
    m_etat->setObjectName(QStringLiteral("Etat_Valeurs"));
    m_etat->setWordWrap(true);

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(zero);
    commandes->addWidget(copier);
    commandes->addStretch();
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    colonne->addWidget(m_table, 1);
    colonne->addWidget(m_etat);

    Accessibilite::Appliquer(this,
                             {
                                 {"Table_Valeurs", "Valeurs lues dans le texte",
                                  "Une série par ligne : son nom, sa dernière valeur, son minimum, son "
                                  "maximum, sa moyenne, le nombre de valeurs et l'heure de la dernière"},
                             });
    Accessibilite::Nommer_Defilement(this, "Table_Valeurs", QStringLiteral("les valeurs"));

    // Only the interval is set here; the timer is started when the window is shown.
    m_minuteur->setInterval(Intervalle_Ms);
    connect(m_minuteur, &QTimer::timeout, this, &Frm_Valeurs_Texte::Actualiser);
    connect(zero, &QPushButton::clicked, this, [this] {
        m_suivi.Remettre_A_Zero();
        // Refreshed at once, so the click shows its effect without waiting for the next tick.
        Actualiser();
    });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint &point) {
        // The point is in the viewport's coordinates, which is what rowAt expects and why the
        // viewport maps it to the screen. Below the last row rowAt gives -1, for which Menu_Ligne
        // returns null and no menu opens.
        if (QMenu *menu = Menu_Ligne(m_table->rowAt(point.y())))
            menu->popup(m_table->viewport()->mapToGlobal(point));
    });
    connect(copier, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(Texte_Tableau()); });
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }
}

// Builds the menu of the series at that row, or returns null when there is none. The row is
// checked against the series as they are now, since the table may be up to one tick behind them.
// The menu deletes itself on closing, so the caller shows it and must not keep it.
QMenu *Frm_Valeurs_Texte::Menu_Ligne(int ligne)
{
    const std::vector<Valeurs_Texte::Serie> &series = m_suivi.Valeurs().Series();
    if (ligne < 0 || ligne >= int(series.size()))
        return nullptr;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Menu_Serie"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu_Alertes_Valeurs::Ajouter(*menu, m_suivi.Alertes(), series[size_t(ligne)].nom, this);
    return menu;
}

void Frm_Valeurs_Texte::showEvent(QShowEvent *event)
{
    // Filled before the timer starts, so the window does not open on old or empty cells for the
    // length of one interval.
    Actualiser();
    m_minuteur->start();
    QWidget::showEvent(event);
}

void Frm_Valeurs_Texte::hideEvent(QHideEvent *event)
{
    // A hidden window does no work; the next showEvent catches up in one go, as Actualiser reads
    // the series whole.
    m_minuteur->stop();
    QWidget::hideEvent(event);
}

void Frm_Valeurs_Texte::Ecrire(int ligne, int colonne, const QString &texte)
{
    // Only what changed is set, and so repainted.
    QTableWidgetItem *item = m_table->item(ligne, colonne);
    // New rows come without items, so each cell gets its item the first time it is written. The
    // flags leave out editing but keep selection for the user.
    if (!item) {
        item = new QTableWidgetItem;
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_table->setItem(ligne, colonne, item);
    }
    if (item->text() != texte)
        item->setText(texte);
}

void Frm_Valeurs_Texte::Actualiser()
{
    const Valeurs_Texte &valeurs = m_suivi.Valeurs();
    // The generation last shown is compared with the current one, so a tick with nothing new costs
    // one comparison and leaves the selection and cells alone.
    if (valeurs.Generation() == m_generation_montree)
        return;
    m_generation_montree = valeurs.Generation();
    const std::vector<Valeurs_Texte::Serie> &series = valeurs.Series();
    // Rows added or removed here are at the end; the loop below then rewrites the text of each
    // row, so a row always shows the series of its own number.
    if (m_table->rowCount() != int(series.size()))
        m_table->setRowCount(int(series.size()));
    const QString rien = QStringLiteral("—");
    for (int ligne = 0; ligne < int(series.size()); ++ligne) {
        const Valeurs_Texte::Serie &serie = series[size_t(ligne)];
        // A series with a count of 0 has no value to show: its figures and time become dashes
        // while its name and its 0 stay.
        const bool vue = serie.nombre > 0;
        Ecrire(ligne, Col_Serie, serie.nom);
        // The unit goes with the last value only; the other figures are bare numbers.
        Ecrire(ligne, Col_Derniere, vue ? Avec_Unite(Nombre(serie.derniere), serie.unite) : rien);
        Ecrire(ligne, Col_Minimum, vue ? Nombre(serie.minimum) : rien);
        Ecrire(ligne, Col_Maximum, vue ? Nombre(serie.maximum) : rien);
        Ecrire(ligne, Col_Moyenne, vue ? Nombre(serie.Moyenne()) : rien);
        Ecrire(ligne, Col_Nombre, Locale_Francaise().toString(serie.nombre));
        Ecrire(ligne, Col_Heure,
               vue ? QDateTime::fromMSecsSinceEpoch(serie.instant).toString(QStringLiteral("HH:mm:ss,zzz"))
                   : rien);
    }
    QString etat = series.empty() ? QStringLiteral("Aucune valeur lue dans le texte reçu pour l'instant. "
                                                   "Les lignes comme « dist:42 », « batt=7.4V » ou "
                                                   "« 12 34 » donnent des séries.")
                                  : QString();
    // A warning takes the place of the hint for an empty table, so the label holds one message at
    // a time.
    if (!valeurs.Avertissement().isEmpty())
        etat = valeurs.Avertissement();
    if (m_etat->text() != etat)
        m_etat->setText(etat);
    // With nothing to say the label is hidden and the table takes its room.
    m_etat->setVisible(!etat.isEmpty());
}

// Gives the table as tab-separated lines, headings first, each ended by a line feed, a form
// spreadsheets accept when pasted. The cells are copied as displayed, so numbers are the rounded
// ones and may be one tick old.
QString Frm_Valeurs_Texte::Texte_Tableau() const
{
    QStringList lignes;
    QStringList titres;
    for (int c = 0; c < m_table->columnCount(); ++c)
        titres << m_table->horizontalHeaderItem(c)->text();
    lignes << titres.join(u'\t');
    for (int l = 0; l < m_table->rowCount(); ++l) {
        QStringList cellules;
        for (int c = 0; c < m_table->columnCount(); ++c)
            cellules << (m_table->item(l, c) ? m_table->item(l, c)->text() : QString());
        lignes << cellules.join(u'\t');
    }
    return lignes.join(u'\n') + u'\n';
}

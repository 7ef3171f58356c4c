/*
 * Builds the history window and wires its controls to a chart that paints from the history.
 * Choices made with the duration list, the legend and the buttons go to the chart as direct calls;
 * what the pointer, the cursors or a pause change comes back as signals that fill the labels and
 * the pause button. The CSV text comes from the history itself, so neither zoom, pause nor hidden
 * bars change what is written.
 */
#include "Frm_Historique_Barres.h"

#include "Alertes_Barres.h"
#include "Couleurs_Barres.h"
#include "Enregistrement_Fichier.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Liste_Alertes.h"
#include "Menu_Alertes.h"
#include "Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

struct Duree_Proposee
{
    const char *texte;
    // In milliseconds, the unit Definir_Duree expects.
    qint64 duree;
};

// The window opens with the first entry, as a combo box selects the first item it is given. Whole
// minutes let the chart label its left edge in minutes: 5 * 60'000 is 300 000 ms, shown as "−5
// min".
constexpr Duree_Proposee Durees[] = {
    {"Dernière minute", 60'000},           {"5 dernières minutes", 5 * 60'000},
    {"15 dernières minutes", 15 * 60'000}, {"30 dernières minutes", 30 * 60'000},
    {"Dernière heure", 60 * 60'000},
};

// Put back whenever the chart sends an empty description.
const QString Invite_Souris = QStringLiteral("Passer la souris sur le graphique pour lire les valeurs");
const QString Invite_Curseurs =
    QStringLiteral("Molette : zoomer · glisser : déplacer · clic : curseur · Maj+clic : second curseur · "
                   "double-clic sur une courbe : sa trame dans la zone de réception");

} // namespace

// `historique` is kept by reference and must outlive the window. The order below matters: the
// chart is made before the legends, which connect to it, and the signals are connected after the
// duration list is filled.
Frm_Historique_Barres::Frm_Historique_Barres(const Historique_Barres &historique, QWidget *parent,
                                             Alertes_Barres *alertes)
    : QWidget(parent, Qt::Window)
    , m_historique(historique)
    , m_alertes(alertes)
    , m_valeurs(new Historique_Valeurs(this))
{
    setObjectName(QStringLiteral("Frm_Historique_Barres"));
    setWindowTitle(QStringLiteral("Historique des barres"));
    setWindowIcon(Placement::Icone_Programme());
    // close() destroys the window and its children, so a pointer held elsewhere is dead from then
    // on.
    setAttribute(Qt::WA_DeleteOnClose);

    m_graphique = new Graphique_Barres(historique, this);
    m_graphique->setObjectName(QStringLiteral("Graphique"));
    m_graphique->setAccessibleName(QStringLiteral("Graphique des barres 0 à 6 dans le temps"));

    m_duree = new QComboBox(this);
    m_duree->setObjectName(QStringLiteral("Duree"));
    for (const Duree_Proposee &d : Durees)
        m_duree->addItem(QString::fromUtf8(d.texte), d.duree);
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("Pause"));
    auto *exporter = new QPushButton(QStringLiteral("Exporter en CSV…"), this);
    exporter->setObjectName(QStringLiteral("Exporter_Csv"));
    auto *tout_voir = new QPushButton(QStringLiteral("Tout voir"), this);
    tout_voir->setObjectName(QStringLiteral("Tout_Voir"));
    tout_voir->setToolTip(QStringLiteral("Revenir à la durée choisie, jusqu'à maintenant"));

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(m_duree);
    commandes->addWidget(tout_voir);
    commandes->addStretch();
    commandes->addWidget(m_pause);
    commandes->addWidget(exporter);

    m_valeur_souris = new QLabel(this);
    m_valeur_souris->setObjectName(QStringLiteral("Valeur_Souris"));
    m_valeur_souris->setText(Invite_Souris);
    m_curseurs = new QLabel(Invite_Curseurs, this);
    m_curseurs->setObjectName(QStringLiteral("Lecture_Curseurs"));
    m_etat = new QLabel(this);
    m_etat->setObjectName(QStringLiteral("Etat_Trame"));
    // A long reading is cut rather than widen the window under the mouse.
    for (QLabel *ligne : {m_valeur_souris, m_curseurs, m_etat}) {
        ligne->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        ligne->setMinimumWidth(1);
    }
    // The cursors' reading stays still once placed, and is read whole: a line for each
    // cursor and one for the differences, each wrapped to the window's width (the chart
    // gives up the height).
    m_curseurs->setWordWrap(true);

    // Closed from the keyboard as a secondary window is: Escape, Ctrl+W, and Ctrl+H,
    // which opened it from the receiver.
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                                       QKeySequence(Qt::CTRL | Qt::Key_H)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }

    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    // The only stretch in the column: spare height goes to the chart.
    colonne->addWidget(m_graphique, 1);
    colonne->addLayout(Creer_Legende());
    colonne->addWidget(Creer_Legende_Valeurs());
    colonne->addWidget(m_valeur_souris);
    colonne->addWidget(m_curseurs);
    colonne->addWidget(m_etat);
    if (m_alertes) {
        Creer_Liste_Alertes();
        colonne->addWidget(m_liste_alertes);
    }

    // Connected after the list is filled, so adding the first entry calls nothing. On a paused
    // chart the right edge stays and the left one moves: paused at 14:30:00, five minutes show
    // 14:25:00 to 14:30:00.
    connect(m_duree, &QComboBox::currentIndexChanged, m_graphique,
            [this](int) { m_graphique->Definir_Duree(m_duree->currentData().toLongLong()); });
    connect(m_graphique, &Graphique_Barres::Survol, m_valeur_souris, [this](const QString &description) {
        m_valeur_souris->setText(description.isEmpty() ? Invite_Souris : description);
    });
    connect(m_graphique, &Graphique_Barres::Curseurs_Changes, m_curseurs,
            [this](const QString &description) {
                m_curseurs->setText(description);
                m_curseurs->setToolTip(description); // the whole of it, when the line cuts it
            });
    // The text follows the chart's state and not the click, since zooming or dragging pauses it
    // too.
    connect(m_graphique, &Graphique_Barres::Vue_Changee, m_pause, [this] {
        m_pause->setText(m_graphique->Est_Fige() ? QStringLiteral("Reprendre") : QStringLiteral("Pause"));
    });
    connect(m_graphique, &Graphique_Barres::Point_Choisi, this, &Frm_Historique_Barres::Trame_Demandee);
    // Needed beside the list: choosing the entry already selected emits no index change, so it
    // could not undo a zoom.
    connect(tout_voir, &QPushButton::clicked, m_graphique,
            [this] { m_graphique->Tout_Voir(m_duree->currentData().toLongLong()); });
    connect(m_pause, &QPushButton::clicked, this, &Frm_Historique_Barres::Pause_Click);
    connect(exporter, &QPushButton::clicked, this, &Frm_Historique_Barres::Exporter_Click);
    // Sets the first span by hand, as no index change has reached the chart yet. The window is
    // still hidden, so the chart's clock waits for its show event.
    m_graphique->Definir_Duree(m_duree->currentData().toLongLong());
}

// The legend: each entry in its bar's colour, unticked to hide the bar.
QHBoxLayout *Frm_Historique_Barres::Creer_Legende()
{
    auto *legende = new QHBoxLayout;
    for (int barre = 0; barre < int(m_legende.size()); ++barre) {
        auto *entree = new QCheckBox(QStringLiteral("Barre %1").arg(barre), this);
        entree->setObjectName(QStringLiteral("Legende_%1").arg(barre));
        // Ticked before toggled is connected: the chart already starts with its bars shown, and
        // the two states must agree.
        entree->setChecked(true);
        QPalette teinte = entree->palette();
        teinte.setColor(QPalette::WindowText, Couleurs_Barres::Couleur(barre));
        entree->setPalette(teinte);
        entree->setToolTip(QStringLiteral("Montrer ou cacher la barre %1").arg(barre));
        if (m_alertes) {
            entree->setContextMenuPolicy(Qt::CustomContextMenu);
            connect(entree, &QWidget::customContextMenuRequested, this,
                    [this, barre](const QPoint &point) { Menu_Legende(barre, point); });
        }
        connect(entree, &QCheckBox::toggled, m_graphique,
                [this, barre](bool montree) { m_graphique->Montrer_Barre(barre, montree); });
        legende->addWidget(entree);
        m_legende[size_t(barre)] = entree;
    }
    legende->addStretch();

    return legende;
}

// `point` is in the coordinates of the bar's own checkbox, which is why that entry maps it to the
// screen. m_alertes must not be null.
void Frm_Historique_Barres::Menu_Legende(int barre, const QPoint &point)
{
    // Not exec(): the window may close while the menu is open.
    auto *menu = new QMenu(this);
    // popup() returns at once, so the menu frees itself on closing; otherwise each opening would
    // leave one more child on the window.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    Menu_Alertes::Ajouter(*menu, *m_alertes, barre, this);
    menu->popup(m_legende[size_t(barre)]->mapToGlobal(point));
}

// The alerts that fired, oldest first, as many as the alerts keep.
void Frm_Historique_Barres::Creer_Liste_Alertes()
{
    m_liste_alertes = new Liste_Alertes(*m_alertes, this);
    // Room for about five lines, then the list scrolls: a 16-pixel font height gives 5 * 16 + 8 =
    // 88 pixels.
    m_liste_alertes->setMaximumHeight(5 * fontMetrics().height() + 8);
    // Each item carries its alert's instant in UserRole, in ms; Centrer_Sur pauses the chart
    // there.
    connect(m_liste_alertes, &QListWidget::itemActivated, m_graphique, [this](QListWidgetItem *item) {
        m_graphique->Centrer_Sur(item->data(Qt::UserRole).toLongLong());
    });
    m_graphique->Definir_Alertes(m_alertes);
}

void Frm_Historique_Barres::Indiquer(const QString &etat)
{
    m_etat->setText(etat);
}

void Frm_Historique_Barres::Pause_Click()
{
    // Resuming keeps the span's length, so a zoomed chart runs on zoomed; going back to the chosen
    // duration is left to Tout_Voir.
    m_graphique->Figer(!m_graphique->Est_Fige());
}

Echec Frm_Historique_Barres::Exporter_Csv(const QString &chemin) const
{
    return Enregistrement_Fichier::Ecrire_Fichier(chemin, m_historique.Texte_Csv().toUtf8(),
                                                  Cause::Historique_Export_Echoue);
}

// No CSV text is built here: Exporter_Vers does it once a path is known, so changes received while
// the dialog was open are in the file.
void Frm_Historique_Barres::Exporter_Click()
{
    // The program's save dialog, window-modal and opened without a loop of its own (so is
    // its question before replacing a file): a receive cycle waiting when it opens reads on
    // time, and the chart goes on.
    Enregistrement_Fichier::Demander_Fichier(
        this, QStringLiteral("Exporter en CSV"), QStringLiteral("historique_barres.csv"),
        [this](const QString &chemin) { Exporter_Vers(chemin); }, QStringLiteral("Fichiers CSV (*.csv)"),
        QStringLiteral("csv"));
}

void Frm_Historique_Barres::Exporter_Vers(const QString &chemin)
{
    if (chemin.isEmpty())
        return;
    Enregistrement_Fichier::Ecrire_Fichier_Puis(
        this, chemin, m_historique.Texte_Csv().toUtf8(), Cause::Historique_Export_Echoue,
        [this](const Echec &echec) {
            // An Echec tests true on failure; success stays silent.
            if (echec)
                Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Historique"), echec);
        });
}

/*
 * Polls a Suivi_Sante on a timer and writes its measures into tables: the line with its driver
 * counters and USB adapter, the bars with their frames, and a Table_Series for values read from
 * text. Creer_Tables makes the cells once; Actualiser then runs one partial refresh per subject,
 * which finds its cells through the row and column enums, so enums and label arrays must change
 * together. The timer runs between show and hide. The adapter is looked up again when the window
 * is shown or the device number changes, the other measures at each tick. The copy button reads
 * the cells back as text.
 */
#include "Frm_Sante_Liaison.h"

#include "Accessibilite.h"
#include "Arrivees.h"
#include "Locale_Francaise.h"
#include "Placement.h"
#include "Sante_Liaison.h"
#include "Session_Reception.h"
#include "Suivi_Sante.h"
#include "Table_Series.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The rows of the line's table, in order; a heading row starts each part.
enum Ligne : int {
    // The values are the row numbers of m_liaison as well as the indexes of Textes_Lignes: a row
    // inserted here needs its text at the same place there.
    Titre_Ligne,
    Octets,
    Blocs,
    Octets_1_S,
    Octets_10_S,
    Blocs_1_S,
    Blocs_10_S,
    Plus_Grand_Bloc,
    Plus_Longue_Attente,
    Octets_Perdus,
    Dernier_Octet,
    Hors_Trames,
    Titre_Noyau,
    // First of a run of rows reached as Premier_Compteur + i, with i the index in
    // Compteurs_Lignes.
    Premier_Compteur,
    // Leaves five rows for the counters: they start at row 13, so this heading falls on row 18.
    Titre_Adaptateur = Premier_Compteur + 5,
    Appareil,
    Pilote,
    Latence,
    Nombre_Lignes,
};

// Matched to the enum by position. One text too many does not compile, but one too few does: the
// last entry is then null and its row gets an empty label.
const char *const Textes_Lignes[Nombre_Lignes] = {
    "Ligne",
    "Octets reçus depuis l'entrée",
    "Blocs reçus depuis l'entrée",
    "Octets par seconde (1 s)",
    "Octets par seconde (10 s)",
    "Blocs par seconde (1 s)",
    "Blocs par seconde (10 s)",
    "Plus grand bloc",
    "Plus longue attente avant lecture",
    "Octets perdus, attente pleine",
    "Depuis le dernier octet",
    "Octets hors trames",
    "Erreurs comptées par le pilote",
    "Erreurs de trame",
    "Erreurs de parité",
    "Débordements de l'UART",
    "Débordements du tampon",
    "Coupures (break)",
    "Adaptateur USB",
    "Adaptateur",
    "Pilote",
    "Latence (latency_timer)",
};

// The driver's counters, in the order of their rows.
constexpr qint64 Compteurs_Noyau::Compteurs::*Compteurs_Lignes[] = {
    &Compteurs_Noyau::Compteurs::trame,       &Compteurs_Noyau::Compteurs::parite,
    &Compteurs_Noyau::Compteurs::debordement, &Compteurs_Noyau::Compteurs::debordement_tampon,
    &Compteurs_Noyau::Compteurs::coupure,
};
// Here 13 + 5 = 18: a counter added to the list without moving the heading stops the build, where
// it would otherwise be written over the adapter's rows.
static_assert(Premier_Compteur + int(std::size(Compteurs_Lignes)) == Titre_Adaptateur);

// The columns of the bars' table: the bar and its freshness, then its frames by what
// became of them, in the order of Sante_Liaison::Champs_Trames.
enum Colonne : int { Col_Barre, Col_Valeur, Col_Trames_S, Col_Depuis, Col_Etat, Premiere_Col_Trames };

// The first five titles follow the enum Colonne, the other six the order of Champs_Trames, which
// Actualiser_Barres walks to fill them.
const char *const Titres_Barres[] = {
    "Barre",
    "Valeur",
    "Trames/s",
    "Depuis la dernière trame",
    "État",
    "Trames vues",
    "Appliquées",
    "Suivies d'octets",
    "Précédées d'octets",
    "Index 7",
    "Coupées entre deux blocs",
};
// 5 + 6 = 11 titles. The check covers the count and not the order, so swapping two fields or two
// titles still compiles and puts counts under the wrong heading.
static_assert(std::size(Titres_Barres) == Premiere_Col_Trames + std::size(Sante_Liaison::Champs_Trames));

// Bars take rows 0 to Nombre_Barres - 1, so a bar's number is its row and this is the one extra
// row below them.
constexpr int Ligne_Toutes = Decodeur::Nombre_Barres;

QString Nombre(qint64 n)
{
    return Locale_Francaise().toString(n);
}

// One decimal: 0.04 is shown as zero and 0.05 is about where the display leaves it, hence the
// limit used in Expliquer_Trames_S.
QString Decimal(double x)
{
    return Locale_Francaise().toString(x, 'f', 1);
}

// By blocks, a bar's frames that came with other bytes in their block count for nothing
// in « Trames/s »: the cell says why, and where the scan that takes them is chosen. Its
// tooltip is also what a screen reader reads of it.
void Expliquer_Trames_S(QTableWidgetItem *item, Decodeur::Regle_Decodage regle, double trames_s,
                        const Sante_Liaison::Trames_Comptees &trames)
{
    // With the block rule, a displayed rate of zero, 12 frames followed by bytes and 3 preceded by
    // some, the note speaks of 15 frames. At 0.2 frames per second there is no note, whatever the
    // two counts.
    const qint64 sans_effet = trames.suivies + trames.precedees;
    QString note;
    if (regle == Decodeur::Regle_Decodage::Blocs && trames_s < 0.05 && sans_effet > 0) {
        note = QStringLiteral("Par blocs, une trame ne déplace sa barre que seule dans son bloc : %1 trames "
                              "de cette barre sont arrivées avec d'autres octets et n'ont rien déplacé. "
                              "Pour les prendre toutes : clic droit sur la zone de réception, "
                              "« Décoder toutes les trames du flux ».")
                   .arg(Nombre(sans_effet));
    }
    // The cell is touched when the note changes, as each item change makes the table repaint. An
    // empty note goes through here too and removes an explanation that no longer holds, for
    // instance once the rule is changed.
    if (item->toolTip() != note) {
        item->setToolTip(note);
        item->setData(Qt::AccessibleDescriptionRole, note);
    }
}

QTableWidget *Table(QWidget *parent, const char *nom, int lignes, const QStringList &titres)
{
    auto *table = new QTableWidget(lignes, int(titres.size()), parent);
    table->setObjectName(QLatin1String(nom));
    table->setHorizontalHeaderLabels(titres);
    table->verticalHeader()->hide();
    table->setWordWrap(false); // a cell's text is laid out on one line, quicker to repaint
    table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 6);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    // QTableWidget gives a null item for a cell never set. Filling every cell now is what lets
    // Ecrire and Texte_Table use item() without a test.
    for (int l = 0; l < lignes; ++l) {
        for (int c = 0; c < int(titres.size()); ++c) {
            auto *item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            table->setItem(l, c, item);
        }
    }
    return table;
}

// One line per row, cells parted by tabs, titles first. Empty cells are dropped at the end of a
// row and kept in the middle: "a", empty, "b" keeps both tabs, so "b" stays in its column.
QString Texte_Table(const QTableWidget &table)
{
    QStringList lignes;
    QStringList titres;
    for (int c = 0; c < table.columnCount(); ++c)
        titres << table.horizontalHeaderItem(c)->text();
    lignes << titres.join(u'\t');
    for (int l = 0; l < table.rowCount(); ++l) {
        QStringList cellules;
        for (int c = 0; c < table.columnCount(); ++c)
            cellules << table.item(l, c)->text();
        // A heading row is its title alone.
        while (!cellules.isEmpty() && cellules.back().isEmpty())
            cellules.removeLast();
        lignes << cellules.join(u'\t');
    }
    return lignes.join(u'\n');
}

} // namespace

Frm_Sante_Liaison::Frm_Sante_Liaison(Suivi_Sante &suivi, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_suivi(suivi)
    , m_minuteur(new QTimer(this))
{
    setObjectName(QStringLiteral("Frm_Sante_Liaison"));
    setWindowTitle(QStringLiteral("Santé de la liaison"));
    setWindowIcon(Placement::Icone_Programme());
    // Closing destroys the window, so a pointer kept elsewhere does not outlive a close; the next
    // opening needs a new object.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1060, 760);

    // Must come before the layout and the accessible names below: it creates m_liaison and
    // m_barres and gives them the object names used there.
    Creer_Tables();
    auto *zero = new QPushButton(QStringLiteral("Remettre à zéro"), this);
    zero->setObjectName(QStringLiteral("Remettre_A_Zero"));
    zero->setToolTip(QStringLiteral("Toutes les mesures repartent de maintenant"));
    auto *copier = new QPushButton(QStringLiteral("Copier"), this);
    copier->setObjectName(QStringLiteral("Copier"));
    copier->setToolTip(QStringLiteral("Les deux tableaux, en texte, dans le presse-papiers"));

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(zero);
    commandes->addWidget(copier);
    commandes->addStretch();
    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    colonne->addWidget(m_liaison, 1);
    colonne->addWidget(m_barres);
    m_series = new Table_Series(this);
    colonne->addWidget(m_series);

    Accessibilite::Appliquer(
        this, {
                  {"Table_Liaison", "Ligne, erreurs du pilote et adaptateur",
                   "Une mesure par ligne : son nom, sa valeur et un détail"},
                  {"Table_Barres", "Barres et trames",
                   "Une barre par ligne, puis toutes : valeur, trames par seconde, temps depuis la dernière "
                   "trame, état, puis les trames vues et ce qu'elles sont devenues"},
              });
    Accessibilite::Nommer_Defilement(this, "Table_Liaison", QStringLiteral("la ligne"));
    Accessibilite::Nommer_Defilement(this, "Table_Barres", QStringLiteral("les barres"));

    // Set up but not started: showEvent starts it, so a window built and not yet shown measures
    // nothing.
    m_minuteur->setInterval(Intervalle_Ms);
    connect(m_minuteur, &QTimer::timeout, this, &Frm_Sante_Liaison::Actualiser);
    // Refreshed at once, or the old figures would stay until the next tick.
    connect(zero, &QPushButton::clicked, this, [this] {
        m_suivi.Remettre_A_Zero();
        Actualiser();
    });
    connect(copier, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(Texte_Tableaux()); });
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }
}

void Frm_Sante_Liaison::Creer_Tables()
{
    m_liaison = Table(this, "Table_Liaison", Nombre_Lignes,
                      {QStringLiteral("Mesure"), QStringLiteral("Valeur"), QStringLiteral("Détail")});
    // The names are written once; the refreshes write columns 1 and 2.
    for (int l = 0; l < Nombre_Lignes; ++l)
        m_liaison->item(l, 0)->setText(QString::fromUtf8(Textes_Lignes[l]));
    // The heading spans the row, but the cells it covers still exist and stay empty, which
    // Texte_Table counts on to reduce the row to its title.
    for (int titre : {Titre_Ligne, Titre_Noyau, Titre_Adaptateur}) {
        QFont gras = m_liaison->font();
        gras.setBold(true);
        m_liaison->item(titre, 0)->setFont(gras);
        m_liaison->setSpan(titre, 0, 1, m_liaison->columnCount());
    }
    m_liaison->horizontalHeader()->setStretchLastSection(true);
    m_liaison->setColumnWidth(0, 230);
    m_liaison->setColumnWidth(1, 230);

    QStringList titres;
    for (const char *titre : Titres_Barres)
        titres << QString::fromUtf8(titre);
    // One row more than there are bars, for the totals at Ligne_Toutes.
    m_barres = Table(this, "Table_Barres", Decodeur::Nombre_Barres + 1, titres);
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre)
        m_barres->item(barre, Col_Barre)->setText(QString::number(barre));
    m_barres->item(Ligne_Toutes, Col_Barre)->setText(QStringLiteral("Toutes"));
    // Every bar in sight: the line's table takes what room is left.
    m_barres->setFixedHeight(m_barres->horizontalHeader()->sizeHint().height()
                             + m_barres->rowCount() * m_barres->verticalHeader()->defaultSectionSize()
                             + m_barres->horizontalScrollBar()->sizeHint().height()
                             + 2 * m_barres->frameWidth());
}

void Frm_Sante_Liaison::showEvent(QShowEvent *event)
{
    // Empty, the optional equals no device number, not even 0, so the refresh that follows reads
    // the adapter again even if the device is the same as before the window was hidden.
    m_adaptateur_lu.reset();
    // Before the widths are set, as they are measured on the text the cells hold.
    Actualiser();
    // Done at the first show alone: a window hidden and shown again keeps the widths the user gave
    // its columns.
    if (!m_colonnes_ajustees) {
        // Wide enough for what the columns hold, the longest state included.
        m_colonnes_ajustees = true;
        m_barres->resizeColumnsToContents();
        // The states shown at this moment may all be short, such as "figée", and a longer one may
        // come later; the column is widened for it in advance, with 16 pixels for the cell's
        // margins.
        const int etat = m_barres->fontMetrics().horizontalAdvance(QStringLiteral("période inconnue")) + 16;
        m_barres->setColumnWidth(Col_Etat, std::max(m_barres->columnWidth(Col_Etat), etat));
    }
    m_minuteur->start();
    QWidget::showEvent(event);
}

void Frm_Sante_Liaison::hideEvent(QHideEvent *event)
{
    // A hidden window reads nothing; showEvent catches up with a full refresh before it starts the
    // timer again.
    m_minuteur->stop();
    QWidget::hideEvent(event);
}

void Frm_Sante_Liaison::Ecrire(QTableWidget *table, int ligne, int colonne, const QString &texte)
{
    // Only what changed is set, and so repainted.
    QTableWidgetItem *item = table->item(ligne, colonne);
    if (item->text() != texte)
        item->setText(texte);
}

void Frm_Sante_Liaison::Actualiser()
{
    Actualiser_Liaison();
    Actualiser_Noyau();
    Actualiser_Adaptateur();
    Actualiser_Barres();
    // The pointer may be null, and the series table then keeps what it has. Its ages are counted
    // on the clock of Horloge_Arrivees, not on the instant m_suivi gives the other tables.
    if (const Valeurs_Texte *valeurs = m_suivi.Valeurs())
        m_series->Actualiser(*valeurs, Horloge_Arrivees::Maintenant_Ms());
}

void Frm_Sante_Liaison::Actualiser_Liaison()
{
    const Sante_Liaison &sante = m_suivi.Sante();
    // Taken once for the whole pass, so that both rates and the age of the last byte refer to the
    // same moment.
    const Sante_Liaison::Instant maintenant = m_suivi.Maintenant();
    const Sante_Liaison::Debit court = sante.Debit_Sur(Sante_Liaison::Fenetre_Courte_Ms, maintenant);
    const Sante_Liaison::Debit long_ = sante.Debit_Sur(Sante_Liaison::Fenetre_Longue_Ms, maintenant);
    const std::optional<qint64> dernier = sante.Depuis_Dernier_Octet(maintenant);
    const Pertes_Attente &pertes = sante.Pertes_Totales();
    // Each text carries its row, so the order of this list is free; a row left out of it would
    // keep an empty value.
    const std::pair<int, QString> valeurs[] = {
        {Octets, Nombre(sante.Octets())},
        {Blocs, Nombre(sante.Blocs())},
        {Octets_1_S, Decimal(court.octets_s)},
        {Octets_10_S, Decimal(long_.octets_s)},
        {Blocs_1_S, Decimal(court.blocs_s)},
        {Blocs_10_S, Decimal(long_.blocs_s)},
        {Plus_Grand_Bloc, QStringLiteral("%1 octets").arg(Nombre(sante.Plus_Grand_Bloc()))},
        {Plus_Longue_Attente, QStringLiteral("%1 ms").arg(Nombre(sante.Plus_Longue_Attente()))},
        {Octets_Perdus, pertes.isEmpty() ? QStringLiteral("aucun")
                                         : QStringLiteral("%1 octets en %2 datagrammes")
                                               .arg(Nombre(pertes.octets), Nombre(pertes.datagrammes))},
        {Dernier_Octet, dernier ? Table_Series::Duree(*dernier) : QStringLiteral("aucun octet reçu")},
        {Hors_Trames, Nombre(sante.Octets_Hors_Trames())},
    };
    for (const auto &[ligne, texte] : valeurs)
        Ecrire(m_liaison, ligne, 1, texte);
}

void Frm_Sante_Liaison::Actualiser_Noyau()
{
    // Empty when there are no counters to read for the device; the rows then say so instead of
    // showing zeros, which would pass for a line without errors.
    const std::optional<Compteurs_Noyau::Compteurs> actuels = m_suivi.Compteurs_Actuels();
    const std::optional<Compteurs_Noyau::Compteurs> &depart = m_suivi.Sante().Compteurs_Depart();
    for (int i = 0; i < int(std::size(Compteurs_Lignes)); ++i) {
        const auto champ = Compteurs_Lignes[i];
        QString valeur = QStringLiteral("non disponible pour ce périphérique");
        QString detail;
        if (actuels) {
            // The value is the driver's own count as it stands, the detail what was added since
            // the starting point.
            valeur = Nombre((*actuels).*champ);
            // A device opened after the reset (it was missing then) counts from its opening.
            const Compteurs_Noyau::Compteurs ecart =
                Compteurs_Noyau::Ecart(*actuels, depart.value_or(Compteurs_Noyau::Compteurs{}));
            detail = QStringLiteral("+%1 depuis l'entrée").arg(Nombre(ecart.*champ));
        }
        // Both cells are written in either case, so a "+3 depuis l'entrée" does not remain beside
        // "non disponible" once the counters are gone.
        Ecrire(m_liaison, Premier_Compteur + i, 1, valeur);
        Ecrire(m_liaison, Premier_Compteur + i, 2, detail);
    }
}

void Frm_Sante_Liaison::Actualiser_Adaptateur()
{
    const std::optional<Identite_Peripherique> identite = m_suivi.Session().Identite();
    // 0 stands for no device: it is remembered like a real number, and leads to an empty
    // Adaptateur_Usb without any lookup.
    const quint64 numero = identite ? identite->numero : 0;
    // Spares the lookup at each tick. After a reset with no device, the first pass writes "aucun
    // adaptateur USB" and stores 0; the next finds 0 again and leaves. Another device brings
    // another number and a new lookup.
    if (m_adaptateur_lu == numero)
        return;
    m_adaptateur_lu = numero;
    const Adaptateur_Usb adaptateur =
        numero != 0 ? Identite::Lire_Adaptateur(Identite::Dossier_Sysfs(numero)) : Adaptateur_Usb{};
    const QString rien = QStringLiteral("—");
    QString latence = rien;
    QString note;
    // Three cases: a known latency is shown with its note, a USB adapter without one says the
    // setting does not apply, and with no USB adapter the dash stays.
    if (adaptateur.latence_ms) {
        const int ms = *adaptateur.latence_ms;
        latence = QStringLiteral("%1 ms").arg(ms);
        // A latency equal to the block's wait falls in the second text: a packet must come
        // strictly sooner than the wait ends to be joined to the block.
        note = ms < Session_Reception::Delai_Stabilisation
                   ? QStringLiteral("Les octets arrivent par paquets, jusqu'à %1 ms après leur réception : "
                                    "l'attente de %2 ms d'un bloc en réunit plusieurs.")
                   : QStringLiteral("Les octets arrivent par paquets toutes les %1 ms, plus que l'attente "
                                    "de %2 ms d'un bloc : des trames seront coupées entre deux blocs.");
        // Each arg fills the lowest marker left, so the order matters: first the latency for %1,
        // then the wait for %2.
        note = note.arg(ms).arg(Session_Reception::Delai_Stabilisation);
    } else if (!adaptateur.usb.isEmpty()) {
        latence = QStringLiteral("sans objet pour ce pilote");
    }
    Ecrire(m_liaison, Appareil, 1,
           adaptateur.usb.isEmpty() ? QStringLiteral("aucun adaptateur USB") : adaptateur.appareil);
    Ecrire(m_liaison, Appareil, 2, adaptateur.usb);
    Ecrire(m_liaison, Pilote, 1, adaptateur.pilote.isEmpty() ? rien : adaptateur.pilote);
    Ecrire(m_liaison, Latence, 1, latence);
    Ecrire(m_liaison, Latence, 2, note);
}

void Frm_Sante_Liaison::Actualiser_Barres()
{
    const Sante_Liaison &sante = m_suivi.Sante();
    const Sante_Liaison::Instant maintenant = m_suivi.Maintenant();
    // Writes one row's frame counts, moving one column right per field of Champs_Trames; the bars
    // and the totals share it, so both follow the titles in the same way.
    const auto compter = [this](int ligne, const Sante_Liaison::Trames_Comptees &trames) {
        int colonne = Premiere_Col_Trames;
        for (qint64 Sante_Liaison::Trames_Comptees::*champ : Sante_Liaison::Champs_Trames)
            Ecrire(m_barres, ligne, colonne++, Nombre(trames.*champ));
    };
    for (int barre = 0; barre < Decodeur::Nombre_Barres; ++barre) {
        const Sante_Liaison::Etat_Barre etat = sante.Barre(barre, maintenant);
        const QString rien = QStringLiteral("—");
        // The test is on the presence of a value: a bar set to 0 shows 0, and the dash is for one
        // that was never set.
        Ecrire(m_barres, barre, Col_Valeur, etat.valeur ? QString::number(*etat.valeur) : rien);
        Ecrire(m_barres, barre, Col_Trames_S, Decimal(etat.trames_s));
        Ecrire(m_barres, barre, Col_Depuis,
               etat.depuis_ms ? Table_Series::Duree(*etat.depuis_ms) : QStringLiteral("jamais"));
        // The order of the tests matters: a bar without a value has no state to judge, and one
        // whose period is unknown is called neither frozen nor up to date, whatever figee says.
        Ecrire(m_barres, barre, Col_Etat,
               !etat.valeur       ? QStringLiteral("jamais réglée")
               : !etat.periode_ms ? QStringLiteral("période inconnue")
               : etat.figee       ? QStringLiteral("figée")
                                  : QStringLiteral("à jour"));
        QTableWidgetItem *item = m_barres->item(barre, Col_Etat);
        // An empty brush gives the cell back the palette's text colour when the bar moves again.
        const QBrush couleur = etat.figee ? QBrush(Table_Series::Couleur_Figee) : QBrush();
        if (item->foreground() != couleur)
            item->setForeground(couleur);
        compter(barre, sante.Trames_Barre(barre));
        // Takes the rate unrounded, and runs at each pass so that the note follows a change of the
        // decoding rule.
        Expliquer_Trames_S(m_barres->item(barre, Col_Trames_S), m_suivi.Session().Decodage(), etat.trames_s,
                           sante.Trames_Barre(barre));
    }
    // The totals come from Sante_Liaison and are not added up here. The cells between "Toutes" and
    // the counts stay empty, and Texte_Table keeps them, so the copied totals line up with their
    // titles.
    compter(Ligne_Toutes, sante.Toutes_Trames());
}

QString Frm_Sante_Liaison::Texte_Tableaux() const
{
    // Built from the cells, so the copy holds what was last displayed and takes no new measure. A
    // blank line parts the tables, and the series are left out, separator included, when they have
    // no row.
    return windowTitle() + QStringLiteral("\n\n") + Texte_Table(*m_liaison) + QStringLiteral("\n\n")
           + Texte_Table(*m_barres)
           + (m_series->rowCount() > 0 ? QStringLiteral("\n\n") + m_series->Texte() : QString()) + u'\n';
}

/*
 * Turns a set of series and a moment into rows of text, row n showing series n. Actualiser sizes
 * the table, works out each cell's text and passes it to Ecrire, which creates the cell at first
 * use and afterwards leaves it alone while its text stays the same. Texte reads the cells back, so
 * it gives what the last Actualiser wrote and computes nothing afresh.
 */
#include "Table_Series.h"

#include "Locale_Francaise.h"
#include "Valeurs_Texte.h"

#include <QHeaderView>
#include <QLocale>

namespace {

enum Colonne : int { Col_Serie, Col_Valeur, Col_Valeurs_S, Col_Depuis, Col_Etat };

const char *const Titres[] = {"Série", "Dernière valeur", "Valeurs/s", "Depuis la dernière valeur", "État"};
// Colonne numbers the columns and Titres names them in the same order; a column added to one alone
// stops the build.
static_assert(std::size(Titres) == Col_Etat + 1);

} // namespace

QString Table_Series::Duree(qint64 ms)
{
    // Whole seconds, rounded down: 59 999 ms is still "59 s". A negative time ends up under 1 and
    // reads as "moins d'1 s".
    const qint64 s = ms / 1000;
    if (s < 1)
        return QStringLiteral("moins d'1 s");
    if (s < 60)
        return QStringLiteral("%1 s").arg(s);
    if (s < 3600)
        return QStringLiteral("%1 min").arg(s / 60);
    // 7 620 s gives 7620 / 3600 = 2 and (7620 / 60) % 60 = 7, padded to two digits: "2 h 07 min".
    return QStringLiteral("%1 h %2 min").arg(s / 3600).arg((s / 60) % 60, 2, 10, QLatin1Char('0'));
}

Table_Series::Table_Series(QWidget *parent) : QTableWidget(0, int(std::size(Titres)), parent)
{
    setObjectName(QStringLiteral("Table_Series"));
    QStringList titres;
    for (const char *titre : Titres)
        titres << QString::fromUtf8(titre);
    setHorizontalHeaderLabels(titres);
    verticalHeader()->hide();
    setWordWrap(false);
    // The vertical header is hidden but still sets the height of the rows.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    horizontalHeader()->setStretchLastSection(true);
    setColumnWidth(Col_Serie, 200);
    setColumnWidth(Col_Valeur, 160);
    setColumnWidth(Col_Depuis, 200);
    setAccessibleName(QStringLiteral("Séries lues dans le texte"));
    setAccessibleDescription(QStringLiteral("Une série par ligne : dernière valeur, valeurs par seconde, "
                                            "temps depuis la dernière valeur, état"));
    hide();
}

void Table_Series::Ecrire(int ligne, int colonne, const QString &texte)
{
    QTableWidgetItem *cellule = item(ligne, colonne);
    if (!cellule) {
        cellule = new QTableWidgetItem;
        // Set before the item joins the table, so that the table signals no change for it.
        cellule->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(ligne, colonne, cellule);
    }
    if (cellule->text() != texte)
        cellule->setText(texte);
}

void Table_Series::Actualiser(const Valeurs_Texte &valeurs, qint64 maintenant)
{
    const std::vector<Valeurs_Texte::Serie> &series = valeurs.Series();
    // Rows added here have no items yet: the calls to Ecrire below make them.
    if (rowCount() != int(series.size()))
        setRowCount(int(series.size()));
    setVisible(!series.empty());
    const QString rien = QStringLiteral("—");
    for (int ligne = 0; ligne < int(series.size()); ++ligne) {
        const Valeurs_Texte::Serie &serie = series[size_t(ligne)];
        const Valeurs_Texte::Fraicheur etat = valeurs.Etat(ligne, maintenant);
        QString valeur = rien;
        // Without a value yet, `derniere` is not read and the dash stays.
        if (serie.nombre > 0) {
            valeur = Locale_Francaise().toString(serie.derniere, 'g', 6);
            if (!serie.unite.isEmpty())
                valeur += u' ' + serie.unite;
        }
        Ecrire(ligne, Col_Serie, serie.nom);
        Ecrire(ligne, Col_Valeur, valeur);
        Ecrire(ligne, Col_Valeurs_S, Locale_Francaise().toString(etat.valeurs_s, 'f', 1));
        Ecrire(ligne, Col_Depuis,
               etat.depuis_ms ? Table_Series::Duree(*etat.depuis_ms) : QStringLiteral("jamais"));
        // The order counts: the period is looked at once a value exists, and « figée » once a
        // period is known.
        Ecrire(ligne, Col_Etat,
               !etat.depuis_ms    ? QStringLiteral("aucune valeur")
               : !etat.periode_ms ? QStringLiteral("période inconnue")
               : etat.figee       ? QStringLiteral("figée")
                                  : QStringLiteral("à jour"));
        // Never null here: Ecrire has just made the cell if it was missing.
        QTableWidgetItem *cellule = item(ligne, Col_Etat);
        // An empty brush gives the cell back its default colour when the series starts again.
        const QBrush couleur = etat.figee ? QBrush(Table_Series::Couleur_Figee) : QBrush();
        if (cellule->foreground() != couleur)
            cellule->setForeground(couleur);
    }
}

QString Table_Series::Texte() const
{
    QStringList lignes;
    QStringList titres;
    for (int c = 0; c < columnCount(); ++c)
        titres << horizontalHeaderItem(c)->text();
    lignes << titres.join(u'\t');
    for (int l = 0; l < rowCount(); ++l) {
        QStringList cellules;
        // A cell without an item still gives an empty text, so that each row has as many tabs as
        // the headings.
        for (int c = 0; c < columnCount(); ++c)
            cellules << (item(l, c) ? item(l, c)->text() : QString());
        lignes << cellules.join(u'\t');
    }
    return lignes.join(u'\n');
}

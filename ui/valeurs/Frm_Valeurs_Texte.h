#pragma once
// The window « Valeurs du texte » (Ctrl+D, or the reception area's and the bars' menus):
// the numbers the robot prints in its text lines, one series a row, with its last value
// and unit, its least, greatest and mean value, how many came and when the last one
// did. It reads the receiver's Suivi_Valeurs, which counts whether the window is open or
// not, so a window opened late shows what came before; it refreshes a few times a
// second, only while shown and only when a value came. « Copier » puts the table on the
// clipboard as text; « Remettre à zéro » starts the counts again. A row's context menu sets
// the alerts of its series.

#include <QWidget>

class QLabel;
class QMenu;
class QTableWidget;
class QTimer;
class Suivi_Valeurs;

class Frm_Valeurs_Texte : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Intervalle_Ms = 250;

    explicit Frm_Valeurs_Texte(Suivi_Valeurs &suivi, QWidget *parent = nullptr);

    // Shows the series as they are now.
    void Actualiser();
    // The table as text, its headings first, a tab between cells: what « Copier » copies.
    QString Texte_Tableau() const;

    // The context menu of a row: the alerts of its series; null for no row.
    QMenu *Menu_Ligne(int ligne);

    // A value as the table shows it: up to 6 significant digits, a decimal comma.
    static QString Nombre(double valeur);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Ecrire(int ligne, int colonne, const QString &texte);

    Suivi_Valeurs &m_suivi;
    QTableWidget *m_table;
    QLabel *m_etat;
    QTimer *m_minuteur;
    quint64 m_generation_montree = ~quint64(0);
};

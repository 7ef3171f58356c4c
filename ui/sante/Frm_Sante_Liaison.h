#pragma once
// The window "Santé de la liaison" (Ctrl+L, or the receiver's context menus): what the
// line brings (bytes, blocks, their rates, the time since the last byte, what a UDP
// source dropped for want of room), what became
// of the frames the scan read, in all and per bar, each bar's freshness ("figée" when
// its frames stop coming), the error counters the driver keeps, and what sysfs says
// of a USB adapter, and, once the robot's text lines have given numbers, each series'
// rate and freshness. It reads the receiver's Suivi_Sante, which counts whether the
// window is open or not; it refreshes once a second, only while shown, and repaints
// only the cells whose text changed.
// "Remettre à zéro" starts every count again; "Copier" puts both tables on the
// clipboard as text.

#include "Identite_Peripherique.h"

#include <QWidget>

#include <optional>

class QTableWidget;
class QTimer;
class Suivi_Sante;
class Table_Series;

class Frm_Sante_Liaison : public QWidget
{
    Q_OBJECT

public:
    // How often it shows the counts anew: a repaint of the cells that changed costs about
    // a millisecond, twice that a second would be a fifth of a percent of a core.
    static constexpr int Intervalle_Ms = 1000;

    explicit Frm_Sante_Liaison(Suivi_Sante &suivi, QWidget *parent = nullptr);

    // Shows the counts as they are now.
    void Actualiser();

    // Both tables as text, their headings first, a tab between cells: what "Copier" copies.
    QString Texte_Tableaux() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void Creer_Tables();
    void Actualiser_Liaison();
    void Actualiser_Noyau();
    void Actualiser_Adaptateur();
    void Actualiser_Barres();
    void Ecrire(QTableWidget *table, int ligne, int colonne, const QString &texte);

    Suivi_Sante &m_suivi;
    QTableWidget *m_liaison;
    QTableWidget *m_barres;
    Table_Series *m_series;
    QTimer *m_minuteur;
    // The device whose adapter was read last: sysfs is read again only for another one.
    std::optional<quint64> m_adaptateur_lu;
    bool m_colonnes_ajustees = false;
};

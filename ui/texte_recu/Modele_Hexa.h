#pragma once
// The hexadecimal view of « Texte reçu »: the rows of a Hexa_Recu as a table (time,
// offset, bytes, ASCII), told to its view as they come (new rows inserted, the oldest
// removed, the last two redrawn), and the delegate that draws the frames over their
// bytes as the reception area does: bold in their bar's colour on a wash of it when
// they moved the bar, quieter and underlined in it when they did not.

#include "Hexa_Recu.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

class Modele_Hexa : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum Colonne { Heure, Decalage, Octets, Ascii, Nombre_Colonnes };
    // On the bytes and ASCII columns: the frames marked in the row, each a list
    // {first column, byte count, bar, moved its bar}.
    static constexpr int Role_Marques = Qt::UserRole + 1;

    explicit Modele_Hexa(const Hexa_Recu &hexa, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The row shown at `ligne`; null for one the text dropped before the view was told.
    const Hexa_Recu::Rangee *Rangee(int ligne) const;
    // Marks shown or not, as « Trames » says.
    void Montrer_Marques(bool montrer);
    bool Marques_Montrees() const { return m_marques; }

    // The rows have changed since last told: the view hears what did.
    void Actualiser();
    // The view starts again from every row kept (it was hidden while they came).
    void Recharger();

private:
    const Hexa_Recu &m_hexa;
    qint64 m_retirees = 0; // as the view knows them
    qint64 m_faites = 0;
    bool m_marques = true;
};

class Delegue_Hexa : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *peintre, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

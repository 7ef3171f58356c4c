#pragma once
// The text view of « Texte reçu »: the lines of a Texte_Recu as a list, one row a line
// as shown (with its time when « Heures », its frames as tokens or left out as
// « Trames » says; a line that held only frames is left out with them), the line being
// received last. The view paints only the rows in sight and hears only what changed
// (new rows inserted, the oldest removed, the line being received redone), so a line
// costs the same however many are kept. The delegate draws the tokens in their bar's
// colour, bold when the frame moved the bar and greyed when it did not.

#include "Texte_Recu.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <deque>

class Modele_Texte : public QAbstractListModel
{
    Q_OBJECT

public:
    // The tokens of a row: each a list {first character in the row's text, length, bar,
    // moved its bar}.
    static constexpr int Role_Jetons = Qt::UserRole + 1;

    explicit Modele_Texte(const Texte_Recu &texte, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    void Regler(bool heures, bool trames); // then Recharger
    // The lines have changed since last told: the view hears what did.
    void Actualiser();
    // The view starts again from every line kept.
    void Recharger();

private:
    const Texte_Recu::Ligne *Ligne(int rangee) const;
    bool En_Cours_Montree() const;

    const Texte_Recu &m_texte;
    std::deque<qint64> m_montrees; // numbers of the finished lines shown, in order
    qint64 m_finies = 0;           // lines finished when last told
    bool m_en_cours = false;       // the line being received is the last row
    bool m_heures = true;
    bool m_trames = true;
};

class Delegue_Texte : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *peintre, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

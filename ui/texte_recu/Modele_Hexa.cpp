/*
 * Presents the byte buffer to a table view and draws its cells. The buffer grows and drops rows at
 * its own pace, while the model keeps the range of row numbers it last announced, from m_retirees
 * up to but not including m_faites. Actualiser moves that range forward with the signals a view
 * expects, and Recharger sets it anew. Rangee translates between the two ranges. The delegate
 * takes the text and the marks from data() and paints them in runs, from left to right.
 */
#include "Modele_Hexa.h"

#include "Couleurs_Barres.h"

#include <QPainter>
#include <QStyle>

#include <algorithm>

Modele_Hexa::Modele_Hexa(const Hexa_Recu &hexa, QObject *parent)
    : QAbstractTableModel(parent)
    , m_hexa(hexa)
    , m_retirees(hexa.Retirees())
    , m_faites(hexa.Faites())
{
}

int Modele_Hexa::rowCount(const QModelIndex &parent) const
{
    // Counted from what the view was told, not from the buffer, whose size may already have
    // changed. Cells have no children, hence 0 under a valid parent.
    return parent.isValid() ? 0 : int(m_faites - m_retirees);
}

int Modele_Hexa::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : Nombre_Colonnes;
}

const Hexa_Recu::Rangee *Modele_Hexa::Rangee(int ligne) const
{
    // Rows dropped since the view was last told are gone before it hears so.
    const qint64 place = m_retirees - m_hexa.Retirees() + ligne;
    // With 100 rows dropped when the view was last told and 103 now, its row 2 gives -1, so null,
    // and its row 3 gives 0, the oldest kept. The pointer is into the buffer: use it before the
    // buffer changes again.
    return place >= 0 && place < qint64(m_hexa.Rangees().size()) ? &m_hexa.Rangees()[size_t(place)]
                                                                 : nullptr;
}

QVariant Modele_Hexa::data(const QModelIndex &index, int role) const
{
    const Hexa_Recu::Rangee *trouvee = index.isValid() ? Rangee(index.row()) : nullptr;
    if (!trouvee)
        return {};
    const Hexa_Recu::Rangee &rangee = *trouvee;
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        switch (index.column()) {
        case Heure: return Hexa_Recu::Heure(rangee);
        case Decalage: return Hexa_Recu::Decalage(rangee);
        case Octets: return Hexa_Recu::Octets(rangee, false);
        case Ascii: return Hexa_Recu::Ascii(rangee);
        default: return {};
        }
    }
    // Each mark is a list of four values that the delegate reads by position: first column,
    // length, bar index, applied or not. With the marks hidden the list is empty and the text is
    // drawn plain.
    if (role == Role_Marques && (index.column() == Octets || index.column() == Ascii)) {
        QVariantList marques;
        for (int i = 0; m_marques && i < rangee.marques; ++i) {
            const Hexa_Recu::Marque &m = rangee.marque[size_t(i)];
            marques.append(QVariant(QVariantList{int(m.debut), int(m.longueur), int(m.index), m.appliquee}));
        }
        return marques;
    }
    return {};
}

QVariant Modele_Hexa::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case Heure: return QStringLiteral("Heure");
    case Decalage: return QStringLiteral("Décalage");
    case Octets: return QStringLiteral("Octets");
    case Ascii: return QStringLiteral("ASCII");
    default: return {};
    }
}

void Modele_Hexa::Montrer_Marques(bool montrer)
{
    if (montrer == m_marques)
        return;
    m_marques = montrer;
    // The marks show in these two columns alone. An empty model has no index to announce.
    if (rowCount() > 0)
        Q_EMIT dataChanged(index(0, Octets), index(rowCount() - 1, Ascii));
}

void Modele_Hexa::Actualiser()
{
    const qint64 retirees = m_hexa.Retirees(), faites = m_hexa.Faites();
    // The view's oldest rows that the text no longer keeps.
    const qint64 parties = std::min(retirees, m_faites) - m_retirees;
    // View told of rows 0 to 9, buffer now at 4 dropped and 13 made: rows 0 to 3 are removed, then
    // three are inserted at 6 to 8. Each counter moves between its begin and end calls, since
    // rowCount is computed from them.
    if (parties > 0) {
        beginRemoveRows({}, 0, int(parties - 1));
        m_retirees += parties;
        endRemoveRows();
    }
    // Told up to 10 with 15 now dropped: rows 10 to 14 came and went unseen, so an insertion after
    // row 9 would not match the buffer.
    if (m_faites < retirees) { // all the view had went: it starts again from what is kept
        beginResetModel();
        m_retirees = retirees;
        m_faites = faites;
        endResetModel();
        return;
    }
    // Kept before the insertion moves m_faites: the rows that may have changed are counted from
    // the old end.
    const qint64 avant = m_faites;
    if (faites > m_faites) {
        beginInsertRows({}, int(m_faites - m_retirees), int(faites - m_retirees - 1));
        m_faites = faites;
        endInsertRows();
    }
    // The last two rows known before may have gained bytes or the marks of a frame begun there.
    const qint64 premiere = std::max(m_retirees, avant - 2);
    // Skipped when none of the rows known before is left.
    if (premiere < avant)
        Q_EMIT dataChanged(index(int(premiere - m_retirees), 0), index(int(avant - 1 - m_retirees), Ascii));
}

void Modele_Hexa::Recharger()
{
    // A reset also clears the view's selection, which Actualiser keeps for the rows that remain.
    beginResetModel();
    m_retirees = m_hexa.Retirees();
    m_faites = m_hexa.Faites();
    endResetModel();
}

// Drawn by hand rather than by the style: four cells a row, ten times a second while the
// robot sends, and a row of a hex dump needs no more than its background and its text.
void Delegue_Hexa::paint(QPainter *peintre, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    // A row already dropped from the buffer gives an empty text and no marks: nothing but the
    // background is drawn.
    const QString texte = index.data().toString();
    const QVariantList marques = index.data(Modele_Hexa::Role_Marques).toList();
    const bool choisi = option.state & QStyle::State_Selected;
    if (choisi)
        peintre->fillRect(option.rect, option.palette.brush(QPalette::Normal, QPalette::Highlight));
    const QRect place = option.rect.adjusted(4, 0, -4, 0);
    const QFontMetrics metriques(option.font);
    const bool octets = index.column() == Modele_Hexa::Octets;
    // From a byte's place in the row to its character in the cell: 3 apart among the bytes, 1 in
    // the ASCII.
    const auto colonne = [octets](int octet) { return octets ? Hexa_Recu::Colonne_Texte(octet) : octet; };
    // A fixed font: every character has the advance of a digit.
    const qreal chasse = QFontMetricsF(option.font).horizontalAdvance(u'0');
    const auto x_de = [&](int c) { return place.left() + c * chasse; };
    // The baseline that centres one line of text in the height of the row.
    const int base = place.top() + (place.height() - metriques.height()) / 2 + metriques.ascent();
    const QColor simple =
        option.palette.color(QPalette::Normal, choisi ? QPalette::HighlightedText : QPalette::Text);
    peintre->save();
    peintre->setClipRect(option.rect);
    peintre->setFont(option.font);
    int fait = 0;
    bool gras_actuel = false;
    // Draws from `fait`, the characters already drawn, up to `jusqua`, and moves `fait` there.
    // Runs must therefore come from left to right, as the marks of a row do.
    const auto dessiner = [&](int jusqua, const QColor &couleur, bool gras) {
        if (jusqua <= fait)
            return;
        if (gras != gras_actuel) {
            QFont police = option.font;
            police.setBold(gras);
            peintre->setFont(police);
            gras_actuel = gras;
        }
        peintre->setPen(couleur);
        // Each run starts at its computed place, so that a bold one of another width does not
        // shift those after it.
        peintre->drawText(QPointF(x_de(fait), base), texte.sliced(fait, jusqua - fait));
        fait = jusqua;
    };
    for (const QVariant &v : marques) {
        const QVariantList m = v.toList();
        const int debut = std::min<int>(int(texte.size()), colonne(m[0].toInt()));
        // Among the bytes, the blank after the last one is left out: a mark of 4 bytes from column
        // 4 covers characters 12 to 22, `fin` being 3 * 8 - 1 = 23. In the ASCII it covers 4 to 7.
        const int fin =
            std::min<int>(int(texte.size()), colonne(m[0].toInt() + m[1].toInt()) - (octets ? 1 : 0));
        const QColor barre = Couleurs_Barres::Couleur(m[2].toInt());
        const bool appliquee = m[3].toBool();
        dessiner(debut, simple, false);
        const QRectF dessous(x_de(debut), place.top(), x_de(fin) - x_de(debut), place.height());
        // A frame that moved its bar gets a tinted background, left out on a selected row to keep
        // the highlight; one that did not gets a thin line under its text, selected or not.
        if (appliquee && !choisi) {
            QColor fond = barre;
            fond.setAlpha(Couleurs_Barres::Opacite_Fond_Marque);
            peintre->fillRect(dessous, fond);
        } else if (!appliquee) {
            QColor trait = barre;
            trait.setAlpha(150);
            peintre->fillRect(QRectF(dessous.left(), base + 2, dessous.width(), 1), trait);
        }
        const QColor couleur = choisi      ? simple
                               : appliquee ? barre
                                           : option.palette.color(QPalette::PlaceholderText);
        dessiner(fin, couleur, appliquee);
    }
    // What follows the last mark, or the whole text when there is none.
    dessiner(int(texte.size()), simple, false);
    peintre->restore();
}

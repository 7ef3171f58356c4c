/*
 * Shows the lines of a Texte_Recu as list rows and paints the frames in them as coloured tokens. A
 * row is remembered by its line's running number, the one Finies() counts, so it still names the
 * same line after the store has dropped older ones; its place in the store is worked out again at
 * each lookup. Recharger and Actualiser bring the row list level with the store, and data answers
 * from that list. The delegate takes the row's text and its token places through two roles, which
 * must therefore follow the same time and frame settings.
 */
#include "Modele_Texte.h"

#include "Couleurs_Barres.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

Modele_Texte::Modele_Texte(const Texte_Recu &texte, QObject *parent)
    : QAbstractListModel(parent)
    , m_texte(texte)
{
    Recharger();
}

int Modele_Texte::rowCount(const QModelIndex &parent) const
{
    // Counted from what the view was last told, not from the store, which may have moved on since:
    // the count may change only between a begin and an end call.
    return parent.isValid() ? 0 : int(m_montrees.size()) + (m_en_cours ? 1 : 0);
}

const Texte_Recu::Ligne *Modele_Texte::Ligne(int rangee) const
{
    if (rangee < 0)
        return nullptr;
    if (size_t(rangee) < m_montrees.size()) {
        // A line the text dropped before the view heard of it is gone already.
        const qint64 place =
            m_montrees[size_t(rangee)] - (m_texte.Finies() - qint64(m_texte.Lignes().size()));
        // With 120 lines finished and 100 kept, the oldest kept is number 20: a row holding 25 is
        // at place 5, and one holding 12 falls at -8 and gives null.
        return place >= 0 && place < qint64(m_texte.Lignes().size()) ? &m_texte.Lignes()[size_t(place)]
                                                                     : nullptr;
    }
    // The row after the finished ones is read live, so its text may already be longer than when
    // the view was told.
    return m_en_cours && size_t(rangee) == m_montrees.size() ? &m_texte.En_Cours() : nullptr;
}

QVariant Modele_Texte::data(const QModelIndex &index, int role) const
{
    const Texte_Recu::Ligne *ligne = index.isValid() ? Ligne(index.row()) : nullptr;
    if (!ligne)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return Texte_Recu::Texte(*ligne, m_heures, m_trames);
    if (role == Role_Jetons) {
        QVariantList jetons;
        // Token places count from the start of avec_trames, while the row's text may begin with
        // the time: a token at 5 is at 19 behind the 14 characters of the time.
        const qsizetype decalage = Texte_Recu::Longueur_Heure(m_heures);
        // With the frames left out the row shows sans_trames, where the places mean nothing: the
        // list stays empty and the delegate paints the row as plain text.
        for (int i = 0; m_trames && i < ligne->jetons.size(); ++i) {
            const Texte_Recu::Jeton &j = ligne->jetons[i];
            jetons.append(
                QVariant(QVariantList{int(decalage + j.debut), int(j.longueur), j.index, j.appliquee}));
        }
        return jetons;
    }
    return {};
}

void Modele_Texte::Regler(bool heures, bool trames)
{
    m_heures = heures;
    m_trames = trames;
    // A full restart, because `trames` changes which lines have a row at all and both settings
    // change the text of the rows.
    Recharger();
}

bool Modele_Texte::En_Cours_Montree() const
{
    const Texte_Recu::Ligne &en_cours = m_texte.En_Cours();
    // Montree alone would accept an empty line, since it holds no token; the line being received
    // gets a row only once something is in it.
    return (!en_cours.avec_trames.isEmpty() || !en_cours.sans_trames.isEmpty())
           && Texte_Recu::Montree(en_cours, m_trames);
}

void Modele_Texte::Recharger()
{
    beginResetModel();
    m_montrees.clear();
    const auto &lignes = m_texte.Lignes();
    const qint64 premiere = m_texte.Finies() - qint64(lignes.size());
    for (qint64 n = premiere; n < m_texte.Finies(); ++n) {
        if (Texte_Recu::Montree(lignes[size_t(n - premiere)], m_trames))
            m_montrees.push_back(n);
    }
    // Actualiser goes on from here, so the lines listed above are not added a second time.
    m_finies = m_texte.Finies();
    m_en_cours = En_Cours_Montree();
    endResetModel();
}

void Modele_Texte::Actualiser()
{
    const auto &lignes = m_texte.Lignes();
    const qint64 premiere = m_texte.Finies() - qint64(lignes.size());
    // The line being received goes, to come back as it is now (finished, or longer).
    if (m_en_cours) {
        // The line being received is taken out first, while its row is still the size of
        // m_montrees; the removals and insertions below then deal with finished lines only.
        const int rangee = int(m_montrees.size());
        beginRemoveRows({}, rangee, rangee);
        m_en_cours = false;
        endRemoveRows();
    }
    qsizetype parties = 0;
    // The numbers are in ascending order, so the lines gone from the store are all at the front
    // and the search stops at the first one still kept.
    while (size_t(parties) < m_montrees.size() && m_montrees[size_t(parties)] < premiere)
        ++parties;
    if (parties > 0) {
        beginRemoveRows({}, 0, int(parties - 1));
        m_montrees.erase(m_montrees.begin(), m_montrees.begin() + parties);
        endRemoveRows();
    }
    std::deque<qint64> nouvelles;
    for (qint64 n = std::max(m_finies, premiere); n < m_texte.Finies(); ++n) {
        if (Texte_Recu::Montree(lignes[size_t(n - premiere)], m_trames))
            nouvelles.push_back(n);
    }
    m_finies = m_texte.Finies();
    const bool en_cours = En_Cours_Montree();
    // The new finished lines and the line being received go in as one insertion, so the view is
    // told once; nothing is told when there are none.
    const int ajoutees = int(nouvelles.size()) + (en_cours ? 1 : 0);
    if (ajoutees > 0) {
        const int debut = int(m_montrees.size());
        beginInsertRows({}, debut, debut + ajoutees - 1);
        m_montrees.insert(m_montrees.end(), nouvelles.begin(), nouvelles.end());
        m_en_cours = en_cours;
        endInsertRows();
    }
}

void Delegue_Texte::paint(QPainter *peintre, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    const QVariantList jetons = index.data(Modele_Texte::Role_Jetons).toList();
    if (jetons.isEmpty()) {
        QStyledItemDelegate::paint(peintre, option, index);
        return;
    }
    QStyleOptionViewItem vue = option;
    initStyleOption(&vue, index);
    const QString texte = vue.text;
    // The style draws the background, selection and focus with no text; the text, saved above, is
    // then drawn piece by piece on top.
    vue.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &vue, peintre, widget);
    const QRect place =
        style->subElementRect(QStyle::SE_ItemViewItemText, &vue, widget).adjusted(2, 0, -2, 0);
    const bool choisi = option.state & QStyle::State_Selected;
    const QFontMetrics metriques(option.font);
    // drawText takes the baseline, not the top. For a place at 10 of height 20 and a font of
    // height 16 with ascent 12, it is 10 + 2 + 12 = 24.
    const int base = place.top() + (place.height() - metriques.height()) / 2 + metriques.ascent();
    const QColor simple =
        option.palette.color(QPalette::Normal, choisi ? QPalette::HighlightedText : QPalette::Text);
    peintre->save();
    // The pieces are drawn at full length with no eliding, so a long line would otherwise run
    // outside its cell.
    peintre->setClipRect(option.rect);
    int x = place.left();
    int fait = 0;
    // Draws the text from `fait` up to `jusqua` and moves both `x` and `fait` on, so calls must
    // come in text order. The width is measured with the font just used, as bold is wider and the
    // next piece must start after it.
    const auto dessiner = [&](int jusqua, const QColor &couleur, bool gras) {
        if (jusqua <= fait)
            return;
        QFont police = option.font;
        police.setBold(gras);
        peintre->setFont(police);
        peintre->setPen(couleur);
        const QString morceau = texte.sliced(fait, jusqua - fait);
        peintre->drawText(x, base, morceau);
        x += QFontMetrics(police).horizontalAdvance(morceau);
        fait = jusqua;
    };
    for (const QVariant &v : jetons) {
        const QVariantList j = v.toList();
        // Places are held within the text, because sliced must not be asked for more than there
        // is.
        const int debut = std::min<int>(j[0].toInt(), int(texte.size()));
        dessiner(debut, simple, false);
        const bool appliquee = j[3].toBool();
        // On a selected row the tokens take the highlighted text colour like the rest, and only
        // bold still tells the frames that moved their bar.
        const QColor couleur = choisi      ? simple
                               : appliquee ? Couleurs_Barres::Couleur(j[2].toInt())
                                           : option.palette.color(QPalette::PlaceholderText);
        dessiner(std::min<int>(debut + j[1].toInt(), int(texte.size())), couleur, appliquee);
    }
    dessiner(int(texte.size()), simple, false);
    peintre->restore();
}

// The reception area's frames marked over the dump, the tooltips over its bytes, and the
// frozen display.

#include "Zone_Reception.h"

#include "Souris_Zone.h"
#include "Zone_Reception_Accessible.h"

#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>

#include <iterator>
#include <limits>

void Zone_Reception::Marquer_Trames(const QList<Decodeur::Trame_Vue> &vues)
{
    // The new marks lie over the block appended last and the few tokens before it.
    if (m_contenu.Marquer(vues))
        Repeindre_Depuis(m_contenu.Lignes().Ligne_De(m_contenu.Debut_Derniers_Marquages()));
}

QList<Zone_Reception::Marque_Visible> Zone_Reception::Marques() const
{
    return m_contenu.Marques();
}

QString Zone_Reception::Bulle_Marque(qsizetype position) const
{
    return m_contenu.Bulle(position);
}

QString Zone_Reception::Bulle_Octet(qsizetype position) const
{
    const QString trame = m_contenu.Bulle(position);
    const QString arrivee = m_contenu.Arrivee(position);
    if (trame.isEmpty() || arrivee.isEmpty())
        return trame + arrivee;
    return trame + u'\n' + arrivee;
}

void Zone_Reception::Noter_Bulle(const QString &bulle)
{
    if (bulle == m_bulle)
        return;
    m_bulle = bulle;
    setAccessibleDescription(bulle);
}

Zone_Reception::Passage Zone_Reception::Passage_Marque(qsizetype position) const
{
    const qsizetype longueur = m_contenu.Lignes().Longueur();
    if (position < 0 || position >= longueur) {
        const qsizetype bord = std::clamp<qsizetype>(position, 0, longueur);
        return {bord, bord, std::nullopt};
    }
    const qint64 decalage = m_contenu.Decalage();
    const Marques_Trames &marques = m_contenu.Toutes_Marques();
    // Entre finds the first mark that ends after a position by bisection; asked about
    // the extremes, it gives the first mark and the end of them all.
    constexpr qint64 Tout_Au_Debut = std::numeric_limits<qint64>::min();
    constexpr qint64 Tout_Au_Bout = std::numeric_limits<qint64>::max();
    const auto premiere = marques.Entre(Tout_Au_Debut, Tout_Au_Debut).first;
    const auto apres_tout = marques.Entre(Tout_Au_Bout, Tout_Au_Bout).first;
    const qint64 p = decalage + position;
    const auto [suivante, apres] = marques.Entre(p, p + 1);
    const auto dans_le_texte = [&](qint64 q) {
        return qsizetype(std::clamp<qint64>(q - decalage, 0, longueur));
    };
    if (suivante != apres) {
        const Marques_Trames::Marque &m = *suivante;
        const qsizetype debut = dans_le_texte(m.debut), fin = dans_le_texte(m.fin);
        return {debut, fin, Marque_Visible{debut, fin, m.index, m.valeur, m.sort, m.regle}};
    }
    // Between two marks (they never overlap): from the end of the one before to the
    // start of the next.
    const qsizetype debut = suivante == premiere ? 0 : dans_le_texte(std::prev(suivante)->fin);
    const qsizetype fin = suivante == apres_tout ? longueur : dans_le_texte(suivante->debut);
    return {debut, fin, std::nullopt};
}

std::optional<Zone_Reception::Marque_Visible> Zone_Reception::Marque_Au_Curseur() const
{
    const qsizetype curseur = m_contenu.Curseur();
    if (auto sur = Passage_Marque(curseur).marque)
        return sur;
    return Passage_Marque(curseur - 1).marque;
}

void Zone_Reception::Annoncer(const QString &phrase)
{
    m_annonce = phrase;
    Q_EMIT Annonce_Faite(phrase);
}

void Zone_Reception::Dire_Marque_Au_Curseur()
{
    const std::optional<Marque_Visible> marque = Marque_Au_Curseur();
    Annoncer(marque ? Zone_Reception_Accessible::Phrase_Marque(*marque)
                    : QStringLiteral("Pas de trame au curseur."));
}

QKeySequence Zone_Reception::Touche_Marque()
{
    return QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_M);
}

bool Zone_Reception::viewportEvent(QEvent *e)
{
    if (e->type() != QEvent::ToolTip)
        return QAbstractScrollArea::viewportEvent(e);
    const auto *aide = static_cast<QHelpEvent *>(e);
    const qsizetype sous = Geometrie_Zone::Caractere_Sous(Lignes_Vues(), aide->pos());
    const QString bulle = sous >= 0 ? Bulle_Octet(sous) : QString();
    if (bulle.isEmpty()) {
        QToolTip::hideText();
        e->ignore();
    } else {
        QToolTip::showText(aide->globalPos(), bulle, viewport());
    }
    Noter_Bulle(bulle);
    return true;
}

// A tooltip stays only while the bytes it tells of are under the mouse: text dropped
// from the front, a clear or a scroll bring other bytes there.
void Zone_Reception::Verifier_Bulle()
{
    if (m_bulle.isEmpty())
        return;
    const qsizetype sous =
        Geometrie_Zone::Caractere_Sous(Lignes_Vues(), viewport()->mapFromGlobal(QCursor::pos()));
    if (!QToolTip::isVisible() || (sous >= 0 ? Bulle_Octet(sous) : QString()) != m_bulle) {
        if (QToolTip::isVisible() && QToolTip::text() == m_bulle)
            QToolTip::hideText();
        Noter_Bulle(QString());
    }
}

void Zone_Reception::Figer(bool fige)
{
    if (fige == m_contenu.Fige())
        return;
    if (fige) {
        m_contenu.Figer();
    } else {
        const Contenu_Zone::Reprise reprise = m_contenu.Degeler();
        if (reprise.efface) {
            // What was shown is gone, and the cursor and selection with it.
            m_souris->Arreter();
            Mettre_A_Jour_Barre();
            Q_EMIT Texte_Change(reprise.montre, 0);
            Q_EMIT Curseur_Deplace();
        }
        if (!reprise.texte.isEmpty())
            Ajouter_Au_Texte(reprise.texte);
    }
    viewport()->update();
    Q_EMIT Figement_Change(fige);
}

bool Zone_Reception::Est_Fige() const
{
    return m_contenu.Fige();
}

QList<Zone_Reception::Trame_Reperee> Zone_Reception::Trames_Appliquees() const
{
    return m_contenu.Trames_Appliquees();
}

Contenu_Zone::Place_Trame Zone_Reception::Choisir_Trame(qint64 repere)
{
    const Contenu_Zone::Place_Trame place = m_contenu.Trouver_Trame(repere);
    if (place.etat == Contenu_Zone::Place_Trame::Montree)
        Choisir(place.fin, place.debut);
    return place;
}

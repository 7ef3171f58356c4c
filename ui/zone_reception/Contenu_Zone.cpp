/*
 * Holds the area's state in two coordinate systems. Stream positions count characters since the
 * last clear and are used for marks, arrivals and waiting text; shown positions count from the
 * start of the visible text, and m_decalage is the difference. Recevoir records a block and tells
 * the caller whether to pass it to Montrer; Marquer then places the frames of that same block.
 * While frozen, text goes to m_attente until Degeler hands it back.
 */
#include "Contenu_Zone.h"

#include <algorithm>

Contenu_Zone::Contenu_Zone(qsizetype minimale) : m_texte(minimale) {}

QString Contenu_Zone::Tout() const
{
    if (m_attente.Vide())
        return m_texte.Texte();
    // If the shown text covers 100 to 150, waiting text starting at 150 continues it and both are
    // joined. A start at 180 means a gap, and the waiting text alone is returned.
    return m_attente.Debut() == m_decalage + m_texte.Longueur() ? m_texte.Texte() + m_attente.Texte()
                                                                : m_attente.Texte();
}

bool Contenu_Zone::Recevoir(const QString &bloc, qint64 heure)
{
    // Every byte is followed by one blank in the dump.
    m_arrivees.Ajouter(m_flux_fin, heure, qint32(bloc.count(u' ')));
    // Must run before m_dernier_bloc is replaced: it takes in the block before this one, so that a
    // frame begun there can still be placed.
    Marques_Trames::Suivre_Jetons(m_jetons_avant, m_dernier_bloc_debut, m_dernier_bloc);
    m_dernier_bloc = bloc;
    m_dernier_bloc_debut = m_flux_fin;
    m_flux_fin += bloc.size();
    if (!m_fige)
        return true;
    if (m_attente.Ajouter(m_dernier_bloc_debut, bloc, m_texte.Capacite_Minimale(),
                          m_texte.Capacite_Maximale())) {
        m_debut_perdu = true;
        // Marks in the gap between the shown text and the waiting text point at characters that
        // are gone.
        m_marques.Oublier_Entre(m_decalage + m_texte.Longueur(), m_attente.Debut());
    }
    return false;
}

qsizetype Contenu_Zone::Montrer(QStringView texte)
{
    const qsizetype retire = m_texte.Ajouter(texte);
    if (retire > 0) {
        m_debut_perdu = true;
        // Dropping 30 characters moves a cursor at 50 to 20, and one at 10 to 0. The offset grows
        // by the same 30, so stream positions stay valid.
        m_ancre = std::max<qsizetype>(0, m_ancre - retire);
        m_curseur = std::max<qsizetype>(0, m_curseur - retire);
        m_decalage += retire;
        m_marques.Oublier_Avant(m_decalage);
        m_arrivees.Oublier_Avant(m_decalage);
    }
    return retire;
}

qsizetype Contenu_Zone::Vider()
{
    // Lengths of cleared streams add up here, so frame references stay distinct: after clearing
    // 500 characters, a frame at 20 has reference 520. This must come before m_flux_fin is reset.
    m_avant_vidages += m_flux_fin;
    const qsizetype montre = m_texte.Longueur();
    m_texte.Vider();
    m_marques.Vider();
    m_arrivees.Vider();
    m_decalage = m_flux_fin = m_dernier_bloc_debut = 0;
    m_dernier_bloc.clear();
    m_jetons_avant = Marques_Trames::Aucun_Jeton;
    m_attente.Vider();
    m_debut_perdu = false;
    m_ancre = m_curseur = 0;
    return montre;
}

bool Contenu_Zone::Marquer(const QList<Decodeur::Trame_Vue> &vues)
{
    // Relies on the last block and the tokens before it as Recevoir left them, so it must be
    // called before the next block comes in.
    m_marques.Ajouter(m_dernier_bloc_debut, m_dernier_bloc, vues, m_jetons_avant);
    if (m_fige) {
        // Part of the block may already have been dropped from the waiting text.
        m_marques.Oublier_Entre(m_decalage + m_texte.Longueur(), m_attente.Debut());
        return false;
    }
    m_marques.Oublier_Avant(m_decalage);
    return true;
}

QList<Marques_Trames::Visible> Contenu_Zone::Marques() const
{
    return m_marques.Visibles(m_decalage, m_texte.Longueur());
}

qsizetype Contenu_Zone::Debut_Derniers_Marquages() const
{
    qint64 debut = m_dernier_bloc_debut;
    // A frame may have begun in an earlier block, so the start goes back to the oldest known
    // token; negative entries hold none.
    for (const qint64 jeton : m_jetons_avant)
        if (jeton >= 0)
            debut = std::min(debut, jeton);
    return qsizetype(std::clamp<qint64>(debut - m_decalage, 0, m_texte.Longueur()));
}

QString Contenu_Zone::Bulle(qsizetype position) const
{
    if (position < 0 || position >= m_texte.Longueur())
        return {};
    return m_marques.Bulle(position + m_decalage);
}

QString Contenu_Zone::Arrivee(qsizetype position) const
{
    if (position < 0 || position >= m_texte.Longueur())
        return {};
    const std::optional<Arrivees_Blocs::Arrivee> arrivee = m_arrivees.A(position + m_decalage);
    return arrivee ? Arrivees_Blocs::Decrire(*arrivee) : QString();
}

Contenu_Zone::Reprise Contenu_Zone::Degeler()
{
    m_fige = false;
    Reprise reprise;
    if (m_attente.Vide())
        return reprise;
    reprise.texte = m_attente.Prendre();
    // Text that continues what is shown is just returned, for the caller to add. After a gap the
    // old text is cleared and the offset jumps to where the waiting text starts; the old length is
    // noted before it is lost.
    if (m_attente.Debut() != m_decalage + m_texte.Longueur()) {
        reprise.efface = true;
        reprise.montre = m_texte.Longueur();
        m_texte.Vider();
        m_ancre = m_curseur = 0;
        m_decalage = m_attente.Debut();
        m_marques.Oublier_Avant(m_decalage);
        m_arrivees.Oublier_Avant(m_decalage);
    }
    return reprise;
}

void Contenu_Zone::Choisir(qsizetype ancre, qsizetype curseur)
{
    m_ancre = std::clamp<qsizetype>(ancre, 0, m_texte.Longueur());
    m_curseur = std::clamp<qsizetype>(curseur, 0, m_texte.Longueur());
}

QString Contenu_Zone::Texte_Choisi() const
{
    // The anchor may lie after the cursor, when the selection was made backwards.
    const qsizetype debut = std::min(m_ancre, m_curseur);
    return m_texte.Texte().mid(debut, std::max(m_ancre, m_curseur) - debut);
}

QList<Contenu_Zone::Trame_Reperee> Contenu_Zone::Trames_Appliquees() const
{
    QList<Trame_Reperee> trames;
    const auto [premier, dernier] = m_marques.Entre(m_dernier_bloc_debut, m_flux_fin);
    for (auto m = premier; m != dernier; ++m)
        if (m->sort == Decodeur::Sort_Trame::Appliquee)
            trames.append({m_avant_vidages + m->debut, m->index, m->valeur});
    return trames;
}

Contenu_Zone::Place_Trame Contenu_Zone::Trouver_Trame(qint64 repere) const
{
    // A reference from before the last clear gives a negative position, below m_decalage, and so
    // finds nothing.
    const qint64 position = repere - m_avant_vidages;
    const std::optional<Marques_Trames::Marque> marque = position >= m_decalage ? m_marques.A(position)
                                                                                : std::nullopt;
    // A mark that merely covers the position is refused: the reference must be its first
    // character.
    if (!marque || marque->debut != position)
        return {};
    // The mark ends past the shown text, so at least part of the frame is not displayed yet.
    if (marque->fin > m_decalage + m_texte.Longueur())
        return {Place_Trame::En_Attente};
    return {Place_Trame::Montree, qsizetype(marque->debut - m_decalage),
            qsizetype(marque->fin - m_decalage)};
}

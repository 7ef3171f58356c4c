#include "Texte_En_Lignes.h"

#include <algorithm>

namespace {

// Sums of advances drift by rounding; a word that fits exactly must not be pushed down.
constexpr qreal Tolerance = 1e-3;

} // namespace

Texte_En_Lignes::Texte_En_Lignes(qsizetype capacite_minimale)
    : m_capacite_minimale(std::max<qsizetype>(1, capacite_minimale))
{
    m_chasses.fill(1.0);
    m_chasse_autre = [](char16_t) { return qreal(1.0); };
}

void Texte_En_Lignes::Definir_Chasses(const Fonction_Chasse &chasse)
{
    for (size_t c = 0; c < m_chasses.size(); ++c)
        m_chasses[c] = chasse(char16_t(c));
    m_chasse_autre = chasse;
    Replier_Tout();
}

void Texte_En_Lignes::Definir_Largeur(qreal largeur)
{
    if (largeur == m_largeur)
        return;
    m_largeur = largeur;
    Replier_Tout();
}

qsizetype Texte_En_Lignes::Ajouter(QStringView ajout)
{
    if (ajout.isEmpty())
        return 0;
    m_texte.append(ajout);
    if (m_texte.size() > Capacite_Maximale())
        return Rogner_Debut();
    Replier_Derniere_Ligne();
    return 0;
}

void Texte_En_Lignes::Vider()
{
    m_texte = QString(); // gives the memory back, not just the length
    m_debuts.assign(1, 0);
}

qsizetype Texte_En_Lignes::Fin_Ligne(qsizetype ligne) const
{
    return ligne + 1 < Nombre_Lignes() ? m_debuts[size_t(ligne + 1)] : m_texte.size();
}

qsizetype Texte_En_Lignes::Fin_Visible(qsizetype ligne) const
{
    const qsizetype fin = Fin_Ligne(ligne);
    return fin > Debut_Ligne(ligne) && m_texte.at(fin - 1) == u'\n' ? fin - 1 : fin;
}

qsizetype Texte_En_Lignes::Ligne_De(qsizetype position) const
{
    const auto apres = std::upper_bound(m_debuts.begin(), m_debuts.end(), position);
    return qsizetype(apres - m_debuts.begin()) - 1;
}

qreal Texte_En_Lignes::Chasse(char16_t c) const
{
    return c < m_chasses.size() ? m_chasses[c] : m_chasse_autre(c);
}

qreal Texte_En_Lignes::Abscisse(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_texte.size());
    return Largeur_Entre(Debut_Ligne(Ligne_De(position)), position);
}

qsizetype Texte_En_Lignes::Position_A(qsizetype ligne, qreal abscisse) const
{
    const qsizetype fin = Fin_Visible(ligne);
    qreal gauche = 0;
    for (qsizetype p = Debut_Ligne(ligne); p < fin; ++p) {
        const qreal chasse = Chasse(m_texte.at(p).unicode());
        if (abscisse < gauche + chasse / 2)
            return p;
        gauche += chasse;
    }
    return fin;
}

qsizetype Texte_En_Lignes::Deplacer(qsizetype position, Mouvement mouvement, qsizetype lignes_par_page) const
{
    const qsizetype longueur = m_texte.size();
    const qsizetype ligne = Ligne_De(position);
    const auto vers_ligne = [&](qsizetype autre) {
        if (autre < 0)
            return qsizetype(0);
        if (autre >= Nombre_Lignes())
            return longueur;
        return Position_A(autre, Abscisse(position));
    };

    qsizetype p = position;
    switch (mouvement) {
    case Mouvement::Caractere_Suivant: return std::min(longueur, position + 1);
    case Mouvement::Caractere_Precedent: return std::max<qsizetype>(0, position - 1);
    case Mouvement::Mot_Suivant:
        while (p < longueur && !Separateur_A(p))
            ++p;
        while (p < longueur && Separateur_A(p))
            ++p;
        return p;
    case Mouvement::Mot_Precedent:
        while (p > 0 && Separateur_A(p - 1))
            --p;
        while (p > 0 && !Separateur_A(p - 1))
            --p;
        return p;
    case Mouvement::Ligne_Suivante: return vers_ligne(ligne + 1);
    case Mouvement::Ligne_Precedente: return vers_ligne(ligne - 1);
    case Mouvement::Page_Suivante: return vers_ligne(ligne + std::max<qsizetype>(1, lignes_par_page));
    case Mouvement::Page_Precedente: return vers_ligne(ligne - std::max<qsizetype>(1, lignes_par_page));
    case Mouvement::Debut_Ligne: return Debut_Ligne(ligne);
    case Mouvement::Fin_Ligne:
        p = Fin_Visible(ligne);
        // The end of a wrapped line is where the next one starts, and a cursor there is
        // shown on the next line: stop before the blank the line was broken after.
        if (ligne + 1 < Nombre_Lignes() && p == Fin_Ligne(ligne) && p > Debut_Ligne(ligne)
            && m_texte.at(p - 1) == u' ')
            --p;
        return p;
    case Mouvement::Debut_Texte: return 0;
    case Mouvement::Fin_Texte: return longueur;
    }
    return position;
}

std::pair<qsizetype, qsizetype> Texte_En_Lignes::Mot_Autour(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, m_texte.size());
    qsizetype debut = position;
    while (debut > 0 && !Separateur_A(debut - 1))
        --debut;
    qsizetype fin = position;
    while (fin < m_texte.size() && !Separateur_A(fin))
        ++fin;
    return {debut, fin};
}

// Greedy wrap of everything from debut, which must be a line start, to the end. A line's
// breaks depend only on the text from its own start, which is why appending may re-wrap
// from the start of the last line and trimming at a line start keeps the rest as it is.
void Texte_En_Lignes::Plier_Depuis(qsizetype debut)
{
    const QChar *texte = m_texte.constData();
    const qsizetype longueur = m_texte.size();
    qsizetype ligne = debut;
    qsizetype apres_blanc = -1; // the last place in this line where it may break
    qreal x = 0;
    m_debuts.push_back(ligne);
    for (qsizetype i = debut; i < longueur; ++i) {
        const char16_t c = texte[i].unicode();
        if (c == u'\n') {
            ligne = i + 1;
            m_debuts.push_back(ligne);
            apres_blanc = -1;
            x = 0;
            continue;
        }
        const qreal chasse = Chasse(c);
        if (c == u' ') {
            x += chasse;
            apres_blanc = i + 1;
            continue;
        }
        // i > ligne: a line holds at least one character, whatever the width
        if (x + chasse > m_largeur + Tolerance && i > ligne) {
            if (apres_blanc > ligne) {
                ligne = apres_blanc;
                x = Largeur_Entre(ligne, i);
            } else {
                ligne = i;
                x = 0;
            }
            m_debuts.push_back(ligne);
            apres_blanc = -1;
            if (x + chasse > m_largeur + Tolerance && i > ligne) { // the word is too wide
                ligne = i;
                x = 0;
                m_debuts.push_back(ligne);
            }
        }
        x += chasse;
    }
}

void Texte_En_Lignes::Replier_Derniere_Ligne()
{
    const qsizetype debut = m_debuts.back();
    m_debuts.pop_back();
    Plier_Depuis(debut);
}

void Texte_En_Lignes::Replier_Tout()
{
    m_debuts.clear();
    Plier_Depuis(0);
}

// Called with the new text appended but not yet wrapped. Keeps between the minimum and the
// maximum, starting after a separator; when a line of the index starts at such a place the
// index past it stays valid, otherwise (a word longer than the capacity) it is rebuilt.
qsizetype Texte_En_Lignes::Rogner_Debut()
{
    const qsizetype longueur = m_texte.size();
    const qsizetype plus_tot = longueur - Capacite_Maximale();
    const qsizetype plus_tard = longueur - m_capacite_minimale;
    const auto debut_mot = [this](qsizetype p) { return Est_Separateur(m_texte.at(p - 1).unicode()); };

    const auto apres = std::upper_bound(m_debuts.begin(), m_debuts.end(), plus_tard);
    const auto ligne = apres - 1; // m_debuts[0] is 0, never after plus_tard
    if (*ligne >= plus_tot && *ligne > 0 && debut_mot(*ligne)) {
        const qsizetype coupure = *ligne;
        m_debuts.erase(m_debuts.begin(), ligne);
        for (qsizetype &debut : m_debuts)
            debut -= coupure;
        m_texte.remove(0, coupure);
        Replier_Derniere_Ligne();
        return coupure;
    }

    qsizetype coupure = plus_tard;
    for (qsizetype p = plus_tard; p >= std::max<qsizetype>(plus_tot, 1); --p) {
        if (debut_mot(p)) {
            coupure = p;
            break;
        }
    }
    m_texte.remove(0, coupure);
    Replier_Tout();
    return coupure;
}

qreal Texte_En_Lignes::Largeur_Entre(qsizetype debut, qsizetype fin) const
{
    qreal largeur = 0;
    for (qsizetype p = debut; p < fin; ++p)
        largeur += Chasse(m_texte.at(p).unicode());
    return largeur;
}

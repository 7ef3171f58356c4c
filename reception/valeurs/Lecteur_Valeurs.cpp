#include "Lecteur_Valeurs.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <limits>

using Valeurs::Partie;
using Valeurs::Sorte;

namespace {

// A line's length keeps counting past what is kept of it, up to here.
constexpr qsizetype Longueur_Plafond = qsizetype(1) << 40;

bool Egaux(QByteArrayView a, QByteArrayView b)
{
    return a.size() == b.size() && (a.isEmpty() || std::memcmp(a.data(), b.data(), size_t(a.size())) == 0);
}

// The length of the UTF-8 sequence that begins `texte` at `i`; 1 for a byte that begins
// none, which a decoder shows as one replacement character.
qsizetype Sequence_Utf8(QByteArrayView texte, qsizetype i)
{
    const quint8 tete = quint8(texte[i]);
    const qsizetype longueur = tete < 0x80                    ? 1
                               : tete >= 0xC2 && tete <= 0xDF ? 2
                               : tete >= 0xE0 && tete <= 0xEF ? 3
                               : tete >= 0xF0 && tete <= 0xF4 ? 4
                                                              : 1;
    if (i + longueur > texte.size())
        return 1;
    for (qsizetype k = 1; k < longueur; ++k)
        if ((quint8(texte[i + k]) & 0xC0) != 0x80)
            return 1;
    return longueur;
}

// The label cut to Nom_Maximum characters, as bytes: what tells one series from another.
QByteArrayView Couper_Cle(QByteArrayView etiquette)
{
    qsizetype i = 0;
    for (int caracteres = 0; i < etiquette.size() && caracteres < Lecteur_Valeurs::Nom_Maximum; ++caracteres)
        i += Sequence_Utf8(etiquette, i);
    return etiquette.first(i);
}

// The name shown: the key decoded (invalid bytes become replacement characters), still
// no longer than Nom_Maximum characters once decoded.
QString Nom_De(QByteArrayView cle)
{
    QString nom = QString::fromUtf8(cle);
    qsizetype i = 0;
    for (int caracteres = 0; i < nom.size() && caracteres < Lecteur_Valeurs::Nom_Maximum; ++caracteres)
        i += nom.at(i).isHighSurrogate() && i + 1 < nom.size() && nom.at(i + 1).isLowSurrogate() ? 2 : 1;
    nom.truncate(i);
    return nom;
}

} // namespace

const Lecteur_Valeurs::Lecture &Lecteur_Valeurs::Ajouter(QByteArrayView octets, const qint64 *instants,
                                                         std::span<const qsizetype> trames)
{
    return Ajouter(octets, trames, [instants](qsizetype position) { return instants[position]; });
}

const Lecteur_Valeurs::Lecture &
Lecteur_Valeurs::Ajouter(QByteArrayView octets, std::span<const qsizetype> trames, const Datation &instant)
{
    m_lecture.valeurs.clear(); // keeps its room
    m_lecture.series_changees = false;
    m_lecture.avertissement.clear();
    const qsizetype taille = octets.size();
    if (taille == 0)
        return m_lecture;

    const qsizetype queue = std::exchange(m_queue, 0);
    qsizetype lu = 0; // bytes of the chunk already taken, as text or as a frame
    for (const qsizetype position : trames) {
        const qsizetype debut = std::clamp(position, -qsizetype(4), taille);
        const qsizetype fin = debut + 4;
        if (fin <= lu)
            continue; // out of order, or wholly in earlier chunks
        // The frame's first bytes ended the chunks before, and went into the line.
        if (debut < 0 && lu == 0)
            m_longueur -= std::min({-debut, queue, m_longueur});
        if (debut > lu)
            Texte(octets, lu, debut, instant);
        lu = std::min(fin, taille);
        if (lu == taille)
            break;
    }
    if (lu < taille) {
        m_queue = lu == 0 ? queue : 0; // a chunk of text alone lengthens the tail
        Texte(octets, lu, taille, instant);
    }
    return m_lecture;
}

void Lecteur_Valeurs::Oublier_Ligne()
{
    m_longueur = 0;
    m_queue = 0;
    m_entete_en_attente = false;
}

// The text bytes of the chunk from `debut` to `fin`. When `fin` ends the chunk, m_queue
// becomes how many bytes the line now ends with that no frame or line end followed
// (those it held already, when no line ends here, and these).
void Lecteur_Valeurs::Texte(QByteArrayView octets, qsizetype debut, qsizetype fin, const Datation &instant)
{
    qsizetype i = debut;
    while (i < fin) {
        const void *saut = std::memchr(octets.data() + i, '\n', size_t(fin - i));
        const qsizetype fin_morceau = saut ? static_cast<const char *>(saut) - octets.data() : fin;
        const qsizetype longueur = fin_morceau - i;
        if (longueur > 0) {
            if (m_longueur == 0)
                m_instant = instant(i);
            const qsizetype place = std::max<qsizetype>(0, qsizetype(m_ligne.size()) - m_longueur);
            if (const qsizetype copie = std::min(longueur, place); copie > 0)
                std::memcpy(m_ligne.data() + m_longueur, octets.data() + i, size_t(copie));
            m_longueur = std::min(m_longueur + longueur, Longueur_Plafond);
        }
        if (!saut) {
            if (fin == octets.size())
                m_queue = std::min((i == debut ? m_queue : 0) + longueur, Longueur_Plafond);
            return;
        }
        Finir_Ligne();
        i = fin_morceau + 1;
    }
}

void Lecteur_Valeurs::Finir_Ligne()
{
    qsizetype longueur = std::exchange(m_longueur, 0);
    if (longueur > 0 && longueur <= qsizetype(m_ligne.size()) && m_ligne[size_t(longueur - 1)] == '\r')
        --longueur;
    if (longueur > Ligne_Maximum) {
        m_entete_en_attente = false; // it was the line after the header
        return;
    }
    Lire_Ligne(QByteArrayView(m_ligne.data(), longueur));
}

void Lecteur_Valeurs::Lire_Ligne(QByteArrayView ligne)
{
    Valeurs::Decouper(ligne, m_parties);
    if (m_parties.empty())
        return; // a blank line, or what a frame sent with println leaves: it parts nothing
    if (std::all_of(m_parties.cbegin(), m_parties.cend(),
                    [](const Partie &p) { return p.sorte == Sorte::Mot; })) {
        m_entete.resize(ligne.size());
        std::memcpy(m_entete.data(), ligne.data(), size_t(ligne.size()));
        m_entete_en_attente = true;
        return;
    }
    const bool entete = std::exchange(m_entete_en_attente, false);
    Resoudre_Parties();
    if (std::any_of(m_parties.cbegin(), m_parties.cend(),
                    [](const Partie &p) { return p.sorte == Sorte::Mot; }))
        return; // words among the numbers: text
    if (Lire_Noms())
        return;
    if (entete && std::all_of(m_parties.cbegin(), m_parties.cend(), [](const Partie &p) {
            return p.sorte == Sorte::Nombre || p.sorte == Sorte::Vide;
        })) {
        std::vector<Partie> mots;
        Valeurs::Decouper(m_entete, mots);
        if (mots.size() == m_parties.size()) {
            m_noms.resize(mots.size());
            for (size_t i = 0; i < mots.size(); ++i)
                if (!Egaux(m_noms[i], mots[i].texte))
                    m_noms[i] = mots[i].texte.toByteArray();
        }
    }
    Lire_Valeurs();
}

// A word before ':' or '=' set apart by a blank is their label; a short word right after
// a number without a unit is its unit; the other ':' and '=' are passed over.
void Lecteur_Valeurs::Resoudre_Parties()
{
    size_t garde = 0;
    for (size_t i = 0; i < m_parties.size(); ++i) {
        Partie partie = m_parties[i];
        const Partie *suivante = i + 1 < m_parties.size() ? &m_parties[i + 1] : nullptr;
        if (partie.sorte == Sorte::Mot && suivante && Valeurs::Est_Etiquette(partie.texte)
            && (suivante->sorte == Sorte::Separateur || suivante->sorte == Sorte::Sans_Etiquette)) {
            partie.etiquette = partie.texte;
            partie.sorte = suivante->sorte == Sorte::Separateur ? Sorte::Etiquette_Seule : Sorte::Etiquetee;
            partie.valeur = suivante->valeur;
            partie.unite = suivante->unite;
            ++i;
        } else if (partie.sorte == Sorte::Separateur || partie.sorte == Sorte::Sans_Etiquette) {
            partie.sorte = Sorte::Ignoree;
        } else if (partie.sorte == Sorte::Mot && garde > 0 && Valeurs::Est_Unite(partie.texte)) {
            Partie &avant = m_parties[garde - 1];
            if ((avant.sorte == Sorte::Nombre || avant.sorte == Sorte::Etiquetee) && avant.unite.isEmpty()) {
                avant.unite = partie.texte;
                continue;
            }
        }
        m_parties[garde++] = partie;
    }
    m_parties.resize(garde);
}

// A line of labels only names the bare values of the lines after it, by place; an
// empty place keeps the default name.
bool Lecteur_Valeurs::Lire_Noms()
{
    bool etiquette = false;
    for (const Partie &partie : m_parties) {
        if (partie.sorte == Sorte::Etiquette_Seule)
            etiquette = true;
        else if (partie.sorte != Sorte::Vide)
            return false;
    }
    if (!etiquette)
        return false;
    m_noms.resize(m_parties.size());
    for (size_t i = 0; i < m_parties.size(); ++i)
        if (!Egaux(m_noms[i], m_parties[i].etiquette))
            m_noms[i] = m_parties[i].etiquette.toByteArray();
    return true;
}

void Lecteur_Valeurs::Lire_Valeurs()
{
    size_t place = 0; // among the line's bare values and empty places
    for (size_t i = 0; i < m_parties.size(); ++i) {
        const Partie &partie = m_parties[i];
        switch (partie.sorte) {
        case Sorte::Etiquetee: Valeur_Lue(partie.etiquette, partie.valeur, partie.unite); break;
        case Sorte::Etiquette_Seule:
            // "dist: 42": the label names the number right after it.
            if (i + 1 < m_parties.size() && m_parties[i + 1].sorte == Sorte::Nombre) {
                Valeur_Lue(partie.etiquette, m_parties[i + 1].valeur, m_parties[i + 1].unite);
                ++i;
            }
            break;
        case Sorte::Nombre: {
            if (place < m_noms.size() && !m_noms[place].isEmpty()) {
                Valeur_Lue(m_noms[place], partie.valeur, partie.unite);
            } else {
                char nom[32] = "valeur ";
                const auto fin = std::to_chars(nom + 7, nom + sizeof nom, place + 1).ptr;
                Valeur_Lue(QByteArrayView(nom, fin - nom), partie.valeur, partie.unite);
            }
            ++place;
            break;
        }
        case Sorte::Vide: ++place; break;
        default: break;
        }
    }
}

void Lecteur_Valeurs::Valeur_Lue(QByteArrayView etiquette, double valeur, QByteArrayView unite)
{
    const int serie = Trouver_Serie(etiquette);
    if (serie < 0)
        return;
    Serie_Interne &interne = m_cles[size_t(serie)];
    if (!Egaux(interne.unite_cle, unite)) {
        interne.unite_cle = unite.toByteArray();
        m_series[serie].unite = QString::fromUtf8(unite);
        m_lecture.series_changees = true;
    }
    m_lecture.valeurs.append({serie, valeur, m_series.at(serie).unite, m_instant});
}

int Lecteur_Valeurs::Trouver_Serie(QByteArrayView etiquette)
{
    const QByteArrayView cle = Couper_Cle(etiquette);
    for (size_t i = 0; i < m_cles.size(); ++i)
        if (Egaux(m_cles[i].cle, cle))
            return int(i);
    // Other bytes may still show as the same name (invalid UTF-8): one name, one series.
    const QString nom = Nom_De(cle);
    for (qsizetype i = 0; i < m_series.size(); ++i)
        if (m_series.at(i).nom == nom)
            return int(i);
    if (m_series.size() >= Series_Maximum) {
        if (!std::exchange(m_limite_dite, true))
            m_lecture.avertissement =
                QStringLiteral("Le texte reçu nomme plus de %1 séries de valeurs : « %2 » et les "
                               "suivantes sont ignorées.")
                    .arg(Series_Maximum)
                    .arg(nom);
        return -1;
    }
    m_cles.push_back({cle.toByteArray(), {}});
    m_series.append({nom, {}});
    m_lecture.series_changees = true;
    return int(m_series.size() - 1);
}

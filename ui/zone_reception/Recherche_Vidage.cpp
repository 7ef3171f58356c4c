#include "Recherche_Vidage.h"

#include <QByteArray>

#include <algorithm>

namespace {

bool Separateur(QChar c)
{
    return c == u' ' || c == u'\n';
}

int Chiffre(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

// The byte a token of the dump stands for, or -1 when it is not one.
int Valeur(const QChar *debut, const QChar *fin)
{
    const qsizetype longueur = fin - debut;
    if (longueur < 1 || longueur > 2)
        return -1;
    int valeur = 0;
    for (const QChar *c = debut; c < fin; ++c) {
        const int chiffre = Chiffre(*c);
        if (chiffre < 0)
            return -1;
        valeur = valeur * 16 + chiffre;
    }
    return valeur;
}

bool Joker(QChar c)
{
    return c == u'?';
}

// One word of a pattern typed in hexadecimal, its bytes added to `motif`: one byte in
// one or two digits, or runs of digits (two a byte) and of question marks ("??", or a
// lone "?", a byte) joined. A run that could be cut into bytes more than one way is
// refused rather than guessed at, and left in `fautif`.
Recherche_Vidage::Refus Lire_Mot_Hexa(QStringView mot, Recherche_Vidage::Motif &motif, QStringView &fautif)
{
    using Refus = Recherche_Vidage::Refus;
    if (!std::all_of(mot.begin(), mot.end(), [](QChar c) { return Chiffre(c) >= 0 || Joker(c); }))
        return Refus::Invalide;
    if (const int valeur = Valeur(mot.constData(), mot.constData() + mot.size()); valeur >= 0) {
        motif.push_back(valeur);
        return Refus::Aucun;
    }
    for (qsizetype i = 0; i < mot.size();) {
        const bool jokers = Joker(mot[i]);
        qsizetype fin = i;
        while (fin < mot.size() && Joker(mot[fin]) == jokers)
            ++fin;
        const qsizetype longueur = fin - i;
        if (jokers && longueur == 1) {
            motif.push_back(Recherche_Vidage::Quelconque);
        } else if (longueur % 2 != 0) {
            fautif = mot.mid(i, longueur);
            return Refus::Ambigu;
        } else {
            for (qsizetype k = i; k < fin; k += 2)
                motif.push_back(jokers ? Recherche_Vidage::Quelconque
                                       : Valeur(mot.constData() + k, mot.constData() + k + 2));
        }
        i = fin;
    }
    return Refus::Aucun;
}

// Reads the dump from `p`: the next token's bounds and byte, false at the end.
struct Lecteur
{
    const QChar *texte;
    qsizetype longueur;

    bool Jeton(qsizetype &p, qsizetype &debut, int &valeur) const
    {
        while (p < longueur && Separateur(texte[p]))
            ++p;
        if (p >= longueur)
            return false;
        debut = p;
        while (p < longueur && !Separateur(texte[p]))
            ++p;
        valeur = Valeur(texte + debut, texte + p);
        return true;
    }
};

// Where the n-th token before `position` starts, counting one that `position` cuts.
qsizetype Reculer_Jetons(QStringView texte, qsizetype position, qsizetype n)
{
    qsizetype p = std::min(position, texte.size());
    for (qsizetype i = 0; i < n && p > 0; ++i) {
        while (p > 0 && Separateur(texte[p - 1]))
            --p;
        while (p > 0 && !Separateur(texte[p - 1]))
            --p;
    }
    return p;
}

} // namespace

Recherche_Vidage::Lecture Recherche_Vidage::Lire(QStringView saisie, Saisie sorte)
{
    Lecture lecture;
    if (sorte == Saisie::Texte) {
        const QByteArray octets = saisie.toUtf8();
        for (const char octet : octets)
            lecture.motif.push_back(static_cast<unsigned char>(octet));
    } else {
        // Every word is read, so that a pattern too long is counted in full; the first
        // word that is no bytes refuses it, however long.
        for (qsizetype i = 0; i < saisie.size();) {
            while (i < saisie.size() && saisie[i].isSpace())
                ++i;
            qsizetype fin = i;
            while (fin < saisie.size() && !saisie[fin].isSpace())
                ++fin;
            const QStringView mot = saisie.mid(i, fin - i);
            QStringView fautif = mot;
            if (const Refus refus = fin > i ? Lire_Mot_Hexa(mot, lecture.motif, fautif) : Refus::Aucun;
                refus != Refus::Aucun) {
                lecture.motif.clear();
                lecture.refus = refus;
                lecture.mot = fautif.toString();
                return lecture;
            }
            i = fin;
        }
    }
    lecture.octets = qsizetype(lecture.motif.size());
    if (lecture.octets > Octets_Maximum) {
        lecture.motif.clear();
        lecture.refus = Refus::Trop_Long;
    }
    return lecture;
}

std::optional<Recherche_Vidage::Motif> Recherche_Vidage::Lire_Motif(QStringView saisie, Saisie sorte)
{
    Lecture lecture = Lire(saisie, sorte);
    if (lecture.refus != Refus::Aucun)
        return std::nullopt;
    return std::move(lecture.motif);
}

QString Recherche_Vidage::Texte_Refus(const Lecture &lecture, bool coupe)
{
    switch (lecture.refus) {
    case Refus::Aucun: break;
    case Refus::Invalide: return QStringLiteral("Motif invalide");
    case Refus::Ambigu:
        return lecture.mot.startsWith(u'?') ? QStringLiteral("Motif ambigu : ?? par octet quelconque")
                                            : QStringLiteral("Motif ambigu : deux chiffres par octet collé");
    case Refus::Trop_Long:
        // Cut, the pattern's count would be a guess.
        return coupe ? QStringLiteral("Motif trop long : au plus %1 octets").arg(Octets_Maximum)
                     : QStringLiteral("Motif trop long : %1 octets, au plus %2")
                           .arg(lecture.octets)
                           .arg(Octets_Maximum);
    }
    return {};
}

Recherche_Vidage::Motif Recherche_Vidage::Motif_Barre(int barre)
{
    return {0xFF, 0x00, barre, Quelconque};
}

// One pass over the tokens with the last as many as the pattern has in a ring: a window
// matches when none of its tokens fails to be a byte (a count kept as it slides) and its
// fixed bytes agree, tried until the first that does not. Wildcards cost nothing, so a
// long pattern of them reads the text once.
std::vector<Recherche_Vidage::Occurrence> Recherche_Vidage::Chercher(QStringView texte, const Motif &motif,
                                                                     qsizetype depuis, qsizetype avant)
{
    std::vector<Occurrence> trouvees;
    if (motif.empty())
        return trouvees;
    const size_t m = motif.size();
    std::vector<size_t> fixes;
    for (size_t k = 0; k < m; ++k)
        if (motif[k] != Quelconque)
            fixes.push_back(k);

    struct Jeton
    {
        qsizetype debut;
        int valeur;
    };
    std::vector<Jeton> fenetre(m);
    size_t vus = 0;
    size_t invalides = 0; // tokens in the window that are not bytes
    const Lecteur lecteur{texte.constData(), texte.size()};
    qsizetype p = std::clamp<qsizetype>(depuis, 0, texte.size());
    qsizetype debut;
    int valeur;
    while (lecteur.Jeton(p, debut, valeur)) {
        const size_t place = vus % m;
        if (vus >= m && fenetre[place].valeur < 0)
            --invalides;
        fenetre[place] = {debut, valeur};
        if (valeur < 0)
            ++invalides;
        ++vus;
        if (vus < m)
            continue;
        const size_t premier = vus % m; // the window's first token
        if (avant >= 0 && fenetre[premier].debut >= avant)
            break;
        if (invalides > 0)
            continue;
        bool accepte = true;
        for (const size_t k : fixes) {
            const size_t i = premier + k < m ? premier + k : premier + k - m;
            if (fenetre[i].valeur != motif[k]) {
                accepte = false;
                break;
            }
        }
        if (accepte)
            trouvees.push_back({fenetre[premier].debut, p});
    }
    return trouvees;
}

void Recherche_Vidage::Definir(const Motif &motif, QStringView texte)
{
    m_motif = motif;
    m_occurrences.clear();
    m_decalage = 0;
    m_longueur = texte.size();
    m_courante = -1;
    Chercher_Depuis(texte, 0);
}

void Recherche_Vidage::Suivre(QStringView texte, qsizetype retire)
{
    const qsizetype reste = m_longueur - retire; // the old text still at the front
    if (m_motif.empty() || reste < 0 || reste > texte.size()) {
        Definir(m_motif, texte);
        return;
    }
    const bool avec_courante = m_courante >= 0;
    const qint64 courante = avec_courante ? m_occurrences[size_t(m_courante)].debut : 0;

    m_decalage += retire;
    while (!m_occurrences.empty() && m_occurrences.front().debut < m_decalage)
        m_occurrences.pop_front();
    if (retire > 0 && !texte.isEmpty() && !Separateur(texte[0])) {
        // The area drops whole words, but cuts one longer than all it holds: what is left
        // of it is read anew, and whatever match starts there.
        qsizetype fin = 0;
        while (fin < texte.size() && !Separateur(texte[fin]))
            ++fin;
        while (!m_occurrences.empty() && m_occurrences.front().debut < m_decalage + fin)
            m_occurrences.pop_front();
        const std::vector<Occurrence> tete = Chercher(texte, m_motif, 0, fin);
        for (auto o = tete.rbegin(); o != tete.rend(); ++o)
            m_occurrences.push_front({o->debut + m_decalage, o->fin + m_decalage});
    }
    // A match may begin within the last tokens before the end, and a token cut at the
    // end may have gone on: those are read again with what came.
    const qsizetype reprise = Reculer_Jetons(texte, reste, qsizetype(m_motif.size()));
    while (!m_occurrences.empty() && m_occurrences.back().debut >= m_decalage + reprise)
        m_occurrences.pop_back();
    m_longueur = texte.size();
    Chercher_Depuis(texte, reprise);

    m_courante = -1;
    if (avec_courante) {
        const auto trouvee =
            std::lower_bound(m_occurrences.begin(), m_occurrences.end(), courante,
                             [](const Trouvee &t, qint64 debut) { return t.debut < debut; });
        if (trouvee != m_occurrences.end() && trouvee->debut == courante)
            m_courante = qsizetype(trouvee - m_occurrences.begin());
    }
}

void Recherche_Vidage::Chercher_Depuis(QStringView texte, qsizetype depuis)
{
    for (const Occurrence &o : Chercher(texte, m_motif, depuis))
        m_occurrences.push_back({o.debut + m_decalage, o.fin + m_decalage});
}

Recherche_Vidage::Occurrence Recherche_Vidage::A(qsizetype i) const
{
    const Trouvee &t = m_occurrences[size_t(i)];
    return {qsizetype(t.debut - m_decalage), qsizetype(t.fin - m_decalage)};
}

std::vector<Recherche_Vidage::Occurrence> Recherche_Vidage::Toutes() const
{
    std::vector<Occurrence> toutes;
    toutes.reserve(m_occurrences.size());
    for (qsizetype i = 0; i < Nombre(); ++i)
        toutes.push_back(A(i));
    return toutes;
}

qsizetype Recherche_Vidage::Premiere_Finissant_Apres(qsizetype position) const
{
    // Every match has as many tokens, so the ends come in the starts' order.
    const auto apres = std::upper_bound(m_occurrences.begin(), m_occurrences.end(), m_decalage + position,
                                        [](qint64 p, const Trouvee &t) { return p < t.fin; });
    return qsizetype(apres - m_occurrences.begin());
}

qsizetype Recherche_Vidage::Aller_Suivante(qsizetype position)
{
    if (m_occurrences.empty())
        return m_courante = -1;
    if (m_courante >= 0) {
        m_courante = (m_courante + 1) % Nombre();
    } else {
        const auto apres = std::lower_bound(m_occurrences.begin(), m_occurrences.end(),
                                            m_decalage + position,
                                            [](const Trouvee &t, qint64 p) { return t.debut < p; });
        m_courante = apres == m_occurrences.end() ? 0 : qsizetype(apres - m_occurrences.begin());
    }
    return m_courante;
}

qsizetype Recherche_Vidage::Aller_Precedente(qsizetype position)
{
    if (m_occurrences.empty())
        return m_courante = -1;
    if (m_courante >= 0) {
        m_courante = (m_courante + Nombre() - 1) % Nombre();
    } else {
        const auto apres = std::lower_bound(m_occurrences.begin(), m_occurrences.end(),
                                            m_decalage + position,
                                            [](const Trouvee &t, qint64 p) { return t.debut < p; });
        m_courante = apres == m_occurrences.begin() ? Nombre() - 1
                                                    : qsizetype(apres - m_occurrences.begin()) - 1;
    }
    return m_courante;
}

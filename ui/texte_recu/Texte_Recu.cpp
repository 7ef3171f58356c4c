/*
 * Cuts each block into frames and the text between them. Text goes through the UTF-8 decoder and
 * then character by character into both versions of the current line, while a frame becomes a
 * token in avec_trames only. The unfinished line, the decoder's partial character and the CR flag
 * carry over from one block to the next, so blocks must be added in the order they arrived. Lines
 * are closed in Finir_Ligne alone, which also applies the limits.
 */
#include "Texte_Recu.h"

#include <QDateTime>

#include <algorithm>
#include <iterator>
#include <utility>

namespace {

// Gives the time of the last piece that begins at or before `position`; the pieces must be sorted
// and not empty. With pieces at 0, 10 and 25, position 12 finds 25 as the first one after it and
// steps back to 10.
template <typename Morceaux>
QTime Heure_De(const Morceaux &morceaux, qsizetype position)
{
    auto apres = std::upper_bound(morceaux.cbegin(), morceaux.cend(), position,
                                  [](qsizetype p, const auto &m) { return p < m.debut; });
    return apres == morceaux.cbegin() ? morceaux.constFirst().heure : std::prev(apres)->heure;
}

} // namespace

// Each limit is at least 1, and the total leaves room for at least one line of the longest length.
Texte_Recu::Texte_Recu(qsizetype lignes_max, qsizetype longueur_max, qsizetype caracteres_max)
    : m_lignes_max(std::max<qsizetype>(1, lignes_max))
    , m_longueur_max(std::max<qsizetype>(1, longueur_max))
    , m_caracteres_max(std::max(caracteres_max, m_longueur_max))
{
}

void Texte_Recu::Ajouter(const Octets_Horodates &bloc, const QList<Decodeur::Trame_Vue> &trames)
{
    QList<Morceau> morceaux;
    morceaux.reserve(bloc.arrivees.size());
    for (const Octets_Horodates::Arrivee &arrivee : bloc.arrivees)
        morceaux.append({arrivee.debut, QDateTime::fromMSecsSinceEpoch(arrivee.instant).time()});
    Ajouter_Morceaux(bloc.octets, morceaux, trames);
}

void Texte_Recu::Ajouter(QByteArrayView bloc, QTime heure, const QList<Decodeur::Trame_Vue> &trames)
{
    Ajouter_Morceaux(bloc, {{0, heure}}, trames);
}

void Texte_Recu::Ajouter_Morceaux(QByteArrayView bloc, const QList<Morceau> &morceaux,
                                  const QList<Decodeur::Trame_Vue> &trames)
{
    // A block with no arrival has no time to give its lines, and the searches below need at least
    // one piece.
    if (bloc.isEmpty() || morceaux.isEmpty())
        return;
    qsizetype debut = 0; // of the text not yet decoded
    for (const Decodeur::Trame_Vue &trame : trames) {
        const qsizetype position = std::max<qsizetype>(trame.position, debut);
        // A frame covers four bytes, fewer at the end of the block: at 8 in a block of 10 it takes
        // 8 and 9. Its start is held at `debut`, so bytes already used by the frame before are not
        // taken twice, and a frame with nothing left is skipped.
        const qsizetype fin = std::min<qsizetype>(trame.position + 4, bloc.size());
        if (position >= fin)
            continue;
        Ajouter_Octets(bloc, debut, position, morceaux);
        if (m_en_cours.avec_trames.isEmpty() && m_en_cours.sans_trames.isEmpty())
            m_en_cours.heure = Heure_De(morceaux, position);
        // Built by hand: one of these per frame, on every block, window shown or not.
        const QString jeton = QStringLiteral("‹barre ") + QString::number(trame.index)
                              + QStringLiteral(" = ") + QString::number(trame.valeur) + u'›';
        // Noted before the token is appended, while the size of the text is still the token's
        // first position.
        m_en_cours.jetons.append({m_en_cours.avec_trames.size(), jeton.size(), trame.index,
                                  trame.sort == Decodeur::Sort_Trame::Appliquee});
        m_en_cours.avec_trames += jeton;
        // Checked only after the whole token is in, so a token stays in one piece and the line may
        // pass the limit by part of it.
        Couper_Si_Longue();
        debut = fin;
    }
    Ajouter_Octets(bloc, debut, bloc.size(), morceaux);
}

// The bytes from `debut` to `fin`, each part with the time it arrived.
void Texte_Recu::Ajouter_Octets(QByteArrayView bloc, qsizetype debut, qsizetype fin,
                                const QList<Morceau> &morceaux)
{
    auto morceau = std::upper_bound(morceaux.cbegin(), morceaux.cend(), debut,
                                    [](qsizetype p, const Morceau &m) { return p < m.debut; });
    if (morceau != morceaux.cbegin())
        --morceau;
    while (debut < fin) {
        const auto suivant = std::next(morceau);
        // Stops at the next arrival or at `fin`. With pieces at 0 and 10, bytes 6 to 14 are read
        // as 6 to 10 with the first time, then 10 to 14 with the second.
        const qsizetype bout = suivant == morceaux.cend() ? fin : std::min(fin, suivant->debut);
        // The decoder keeps an incomplete character until its last bytes come, so a character cut
        // between two pieces takes the time of the later one.
        Ajouter_Texte(m_utf8(bloc.sliced(debut, bout - debut)), morceau->heure);
        debut = bout;
        if (suivant != morceaux.cend())
            morceau = suivant;
    }
}

void Texte_Recu::Ajouter_Texte(const QString &texte, QTime heure)
{
    for (const QChar c : texte)
        Ajouter_Caractere(c, heure);
}

void Texte_Recu::Ajouter_Caractere(QChar c, QTime heure)
{
    // Any character clears the flag, so only an LF that directly follows a CR is swallowed:
    // "a\r\nb" ends one line, "a\n\nb" ends two.
    const bool apres_cr = std::exchange(m_apres_cr, false);
    if (c == u'\r') {
        Finir_Ligne();
        m_apres_cr = true;
        return;
    }
    if (c == u'\n') {
        if (!apres_cr)
            Finir_Ligne();
        return;
    }
    if (m_en_cours.avec_trames.isEmpty() && m_en_cours.sans_trames.isEmpty())
        m_en_cours.heure = heure;
    // Control bytes as the symbols Unicode keeps for them: ␀ to ␟, and ␡.
    if (c.unicode() < 0x20)
        c = QChar(char16_t(0x2400 + c.unicode()));
    else if (c.unicode() == 0x7F)
        c = QChar(char16_t(0x2421));
    m_en_cours.avec_trames += c;
    m_en_cours.sans_trames += c;
    Couper_Si_Longue();
}

// A line with no end in sight goes on in the next one.
void Texte_Recu::Couper_Si_Longue()
{
    if (m_en_cours.avec_trames.size() >= m_longueur_max)
        Finir_Ligne();
}

void Texte_Recu::Finir_Ligne()
{
    // Counted before the exchange, which moves the line out and leaves an empty one with no valid
    // time.
    m_caracteres += m_en_cours.avec_trames.size();
    m_lignes.push_back(std::exchange(m_en_cours, Ligne{}));
    ++m_finies;
    // The newest line is kept even when it is over the character limit alone. Lines dropped here
    // still count in m_finies, which keeps the numbering of the others steady.
    while (qsizetype(m_lignes.size()) > m_lignes_max
           || (m_lignes.size() > 1 && m_caracteres > m_caracteres_max)) {
        m_caracteres -= m_lignes.front().avec_trames.size();
        m_lignes.pop_front();
    }
}

QString Texte_Recu::Texte(const Ligne &ligne, bool heures, bool trames)
{
    const QString &texte = trames ? ligne.avec_trames : ligne.sans_trames;
    if (!heures)
        return texte;
    // A line that ended with nothing in it has no time: 12 spaces stand in for it, so the prefix
    // keeps the length Longueur_Heure gives.
    const QString heure = ligne.heure.isValid() ? ligne.heure.toString(QStringLiteral("HH:mm:ss.zzz"))
                                                : QString(Longueur_Heure(true) - 2, u' ');
    return heure + QStringLiteral("  ") + texte;
}

bool Texte_Recu::Montree(const Ligne &ligne, bool trames)
{
    // With the frames off, a line with neither text nor tokens is still shown: it is a blank line
    // that was sent, not one emptied by leaving the frames out.
    return trames || !ligne.sans_trames.isEmpty() || ligne.jetons.isEmpty();
}

qsizetype Texte_Recu::Longueur_Heure(bool heures)
{
    // The -1 takes off the terminating null, which leaves 14; it must match the format and the two
    // spaces used in Texte.
    return heures ? qsizetype(sizeof "HH:mm:ss.zzz  " - 1) : 0;
}

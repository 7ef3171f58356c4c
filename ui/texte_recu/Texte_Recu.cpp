/*
 * Cuts received blocks into finished lines kept in a bounded deque, plus one line still being
 * filled. Ajouter alternates between the text around the frames and a token for each frame, and
 * both paths write into the line in progress. Finir_Ligne moves that line into the deque and drops
 * old ones. One decoder and one CR flag live across calls, so blocks must be given in the order
 * they were read.
 */
#include "Texte_Recu.h"

#include <algorithm>
#include <utility>

Texte_Recu::Texte_Recu(qsizetype lignes_max, qsizetype longueur_max, qsizetype caracteres_max)
    : m_lignes_max(std::max<qsizetype>(1, lignes_max))
    , m_longueur_max(std::max<qsizetype>(1, longueur_max))
    , m_caracteres_max(std::max(caracteres_max, m_longueur_max))
{
}

void Texte_Recu::Ajouter(QByteArrayView bloc, QTime heure, const QList<Decodeur::Trame_Vue> &trames)
{
    qsizetype debut = 0; // of the text not yet decoded
    for (const Decodeur::Trame_Vue &trame : trames) {
        // A frame covers 4 bytes, cut to what lies in this block and is not yet consumed: at
        // position -2 it takes bytes 0 and 1, at -4 nothing is left and it is skipped.
        const qsizetype position = std::max<qsizetype>(trame.position, debut);
        const qsizetype fin = std::min<qsizetype>(trame.position + 4, bloc.size());
        if (position >= fin)
            continue;
        // The decoder keeps an unfinished UTF-8 sequence, which is completed by the bytes of a
        // later call.
        Ajouter_Texte(m_utf8(bloc.sliced(debut, position - debut)), heure);
        if (m_en_cours.avec_trames.isEmpty() && m_en_cours.sans_trames.isEmpty())
            m_en_cours.heure = heure;
        // Built by hand: one of these per frame, on every block, window shown or not.
        const QString jeton = QStringLiteral("‹barre ") + QString::number(trame.index)
                              + QStringLiteral(" = ") + QString::number(trame.valeur) + u'›';
        // The token's place is the text's length before the token is appended, so this must come
        // before the next statement.
        m_en_cours.jetons.append({m_en_cours.avec_trames.size(), jeton.size(), trame.index,
                                  trame.sort == Decodeur::Sort_Trame::Appliquee});
        m_en_cours.avec_trames += jeton;
        Couper_Si_Longue();
        debut = fin;
    }
    Ajouter_Texte(m_utf8(bloc.sliced(debut)), heure);
}

void Texte_Recu::Ajouter_Texte(const QString &texte, QTime heure)
{
    for (const QChar c : texte)
        Ajouter_Caractere(c, heure);
}

void Texte_Recu::Ajouter_Caractere(QChar c, QTime heure)
{
    // The flag is cleared by the character that follows, so an LF is swallowed just after a CR,
    // even when the two come in different blocks.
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
    m_caracteres += m_en_cours.avec_trames.size();
    m_lignes.push_back(std::exchange(m_en_cours, Ligne{}));
    ++m_finies;
    // The newest line stays even if it alone passes the character limit. Empty lines add no
    // characters, so the line count needs its own limit.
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
    // An unknown time becomes 12 blanks (14 - 2), so the text still starts at Longueur_Heure.
    const QString heure = ligne.heure.isValid() ? ligne.heure.toString(QStringLiteral("HH:mm:ss.zzz"))
                                                : QString(Longueur_Heure(true) - 2, u' ');
    return heure + QStringLiteral("  ") + texte;
}

qsizetype Texte_Recu::Longueur_Heure(bool heures)
{
    return heures ? qsizetype(sizeof "HH:mm:ss.zzz  " - 1) : 0;
}

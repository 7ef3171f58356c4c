/*
 * Cuts a stream of dated bytes into rows and notes on them where the frames lie. Ajouter
 * alternates two steps: it adds bytes up to the end of a frame, then has Marquer walk back from
 * the last byte over the frame's length. Marking therefore relies on the frame's end being the
 * last byte added. The static functions turn a row into text, and Ligne joins their results.
 */
#include "Hexa_Recu.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr char16_t Chiffres[] = u"0123456789ABCDEF";

} // namespace

// At least one row is kept, so that a row in progress has somewhere to go on even with a limit of
// 0.
Hexa_Recu::Hexa_Recu(qsizetype rangees_max) : m_rangees_max(std::max<qsizetype>(1, rangees_max)) {}

void Hexa_Recu::Ajouter(const Octets_Horodates &bloc, const QList<Decodeur::Trame_Vue> &trames)
{
    if (bloc.isEmpty())
        return;
    qsizetype fait = 0;    // bytes of the block added so far
    qsizetype arrivee = 0; // the part of the block the next byte belongs to
    const auto ajouter_jusqua = [&](qsizetype fin) {
        for (; fait < fin; ++fait) {
            // Moves to the last part that begins at or before this byte: with parts at 0 and 5,
            // bytes 0 to 4 take the first instant and byte 5 the second.
            while (arrivee + 1 < bloc.arrivees.size() && bloc.arrivees[arrivee + 1].debut <= fait)
                ++arrivee;
            Ajouter_Octet(bloc.octets[fait], bloc.arrivees.isEmpty() ? -1 : bloc.arrivees[arrivee].instant);
        }
    };
    for (const Decodeur::Trame_Vue &trame : trames) {
        // A frame at position -2 ends at 2: two bytes are added, then four are marked, two of them
        // from the block before.
        const qsizetype fin = std::min<qsizetype>(trame.position + 4, bloc.size());
        if (fin <= fait)
            continue;
        ajouter_jusqua(fin);
        Marquer(fin - trame.position, trame);
    }
    ajouter_jusqua(bloc.size());
    // Dropped after the whole block, so that its frames are marked while their rows are still
    // there.
    while (qsizetype(m_rangees.size()) > m_rangees_max) {
        m_rangees.pop_front();
        ++m_retirees;
    }
}

void Hexa_Recu::Recommencer()
{
    m_decalage = 0;
    // The row itself waits for a byte: calling this twice leaves no empty row.
    m_nouvelle_rangee = true;
}

void Hexa_Recu::Ajouter_Octet(char octet, qint64 instant)
{
    if (m_nouvelle_rangee) {
        Rangee rangee;
        rangee.decalage = m_decalage;
        rangee.instant = instant;
        m_rangees.push_back(rangee);
        m_nouvelle_rangee = false;
    }
    Rangee &rangee = m_rangees.back();
    rangee.octets[rangee.longueur++] = octet;
    ++m_decalage;
    m_nouvelle_rangee = rangee.longueur == Par_Rangee;
}

// The frame's last `n` bytes are the last bytes added; those of them still kept are
// marked, on as many rows as they lie on.
void Hexa_Recu::Marquer(qint64 n, const Decodeur::Trame_Vue &trame)
{
    const bool appliquee = trame.sort == Decodeur::Sort_Trame::Appliquee;
    // A frame on bytes 14 to 17: the last row holds 2 bytes and gets columns 0 to 1, then the full
    // row before it gets 14 to 15.
    for (auto rangee = m_rangees.rbegin(); n > 0 && rangee != m_rangees.rend(); ++rangee) {
        const int pris = int(std::min<qint64>(n, rangee->longueur));
        if (rangee->marques < Marques_Max) {
            // In column order: the frame ends each row it is marked on, at the time.
            rangee->marque[rangee->marques++] = {quint8(rangee->longueur - pris), quint8(pris),
                                                 quint8(trame.index), appliquee};
        }
        n -= pris;
    }
}

QString Hexa_Recu::Heure(const Rangee &rangee)
{
    // No known time: as many blanks as "HH:mm:ss.zzz" has characters, to keep the line aligned.
    if (rangee.instant < 0)
        return QString(12, u' ');
    return QDateTime::fromMSecsSinceEpoch(rangee.instant).time().toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString Hexa_Recu::Decalage(const Rangee &rangee)
{
    return QStringLiteral("%1").arg(rangee.decalage, 8, 16, QLatin1Char('0')).toUpper();
}

QString Hexa_Recu::Octets(const Rangee &rangee, bool remplir)
{
    const int n = remplir ? Par_Rangee : rangee.longueur;
    // No blank after the last byte: 7 bytes take 20 characters. An empty row would give -1, hence
    // the test.
    QString texte(n > 0 ? 3 * n - 1 : 0, u' ');
    for (int i = 0; i < rangee.longueur; ++i) {
        // Where char is signed, a byte from 0x80 up would give a negative index into Chiffres.
        const auto octet = static_cast<unsigned char>(rangee.octets[size_t(i)]);
        texte[Colonne_Texte(i)] = QChar(Chiffres[octet >> 4]);
        texte[Colonne_Texte(i) + 1] = QChar(Chiffres[octet & 0xF]);
    }
    return texte;
}

QString Hexa_Recu::Ascii(const Rangee &rangee)
{
    QString texte(rangee.longueur, u'.');
    for (int i = 0; i < rangee.longueur; ++i) {
        const auto octet = static_cast<unsigned char>(rangee.octets[size_t(i)]);
        if (octet >= 0x20 && octet <= 0x7E)
            texte[i] = QChar(char16_t(octet));
    }
    return texte;
}

QString Hexa_Recu::Ligne(const Rangee &rangee, bool heures)
{
    QString ligne;
    if (heures)
        ligne = Heure(rangee) + QStringLiteral("  ");
    return ligne + Decalage(rangee) + QStringLiteral("  ") + Octets(rangee, true) + QStringLiteral("  ")
           + Ascii(rangee);
}

/*
 * Lecture gathers, read after read, how many frames failed to act and over what time; Proposition
 * compares those totals with the thresholds and Texte words the result. The state is four
 * counters, which Oublier resets together.
 */
#include "Guet_Decodage.h"

using Decodeur::Sort_Trame;

void Guet_Decodage::Lecture(Decodeur::Regle_Decodage regle, const QList<Decodeur::Trame_Vue> &trames,
                            qint64 instant_premiere, qint64 instant_lecture)
{
    if (regle != Decodeur::Regle_Decodage::Blocs) {
        Oublier();
        return;
    }
    // A pass of its own before any counting: one frame that acted clears everything, including the
    // frames beside it in this read.
    for (const Decodeur::Trame_Vue &trame : trames) {
        if (trame.sort == Sort_Trame::Appliquee) {
            Oublier();
            return;
        }
    }
    for (const Decodeur::Trame_Vue &trame : trames) {
        if (trame.index > Decodeur::Derniere_Barre_Adressable)
            continue;
        if (m_debut < 0)
            m_debut = instant_premiere;
        (trame.sort == Sort_Trame::Precedee_D_Octets ? m_precedees : m_suivies) += 1;
    }
    // Once a frame has been counted, later reads extend the time even if they bring none.
    if (m_debut >= 0)
        m_dernier = std::max(m_dernier, instant_lecture);
}

void Guet_Decodage::Oublier()
{
    *this = Guet_Decodage{};
}

std::optional<Guet_Decodage::Offre> Guet_Decodage::Proposition() const
{
    // Both limits are inclusive: 20 frames with m_debut at 1000 and m_dernier at 6000 make an
    // offer, at 5999 they do not. A tie between the two counts gives Suivie_D_Octets.
    const qint64 vues = m_suivies + m_precedees;
    if (m_debut < 0 || vues < Trames_Min || m_dernier - m_debut < Duree_Min_Ms)
        return std::nullopt;
    return Offre{vues, m_dernier - m_debut,
                 m_precedees > m_suivies ? Sort_Trame::Precedee_D_Octets : Sort_Trame::Suivie_D_Octets};
}

QString Guet_Decodage::Texte(const Offre &offre)
{
    const QString raison =
        offre.sort == Sort_Trame::Precedee_D_Octets
            ? QStringLiteral("précédées d'autres octets dans le même bloc : le robot envoie peut-être "
                             "du texte juste avant")
            : QStringLiteral("suivies d'autres octets dans le même bloc : le robot les envoie peut-être "
                             "avec println");
    return QStringLiteral("%1 trames vues en %2 s sans déplacer de barre, %3.")
        .arg(offre.vues)
        .arg(offre.duree_ms / 1000)
        .arg(raison);
}

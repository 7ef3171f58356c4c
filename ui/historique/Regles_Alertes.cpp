/*
 * Decides when a bar's alerts fire, from the frames given to Trame and the instants given to
 * Horloge. Each kind of alert has an optional limit and a flag saying that its condition holds and
 * has fired; the flag is what prevents a second firing before the condition ends. Trame settles
 * the value alerts and ends a silence, while Horloge can only begin one. Prochaine_Echeance gives
 * the caller the instant at which to ask Horloge again. The instants passed to Definir, Trame and
 * Horloge must come from the same clock, since they are compared.
 */
#include "Regles_Alertes.h"

#include <algorithm>

namespace Alertes {

QString Texte(const Declenchement &d)
{
    switch (d.genre) {
    case Genre::Depasse: return QStringLiteral("barre %1 = %2 > %3").arg(d.barre).arg(d.valeur).arg(d.seuil);
    case Genre::Passe_Sous:
        return QStringLiteral("barre %1 = %2 < %3").arg(d.barre).arg(d.valeur).arg(d.seuil);
    // Leaves the switch for the return below it. With no default case, a compiler can warn when a
    // new kind is not handled.
    case Genre::Silence: break;
    }
    return QStringLiteral("barre %1 : aucune trame pendant %2 ms").arg(d.barre).arg(d.seuil);
}

QString Texte(Genre genre, int seuil)
{
    switch (genre) {
    case Genre::Depasse: return QStringLiteral("dépasse %1").arg(seuil);
    case Genre::Passe_Sous: return QStringLiteral("passe sous %1").arg(seuil);
    case Genre::Silence: break;
    }
    return QStringLiteral("aucune trame pendant %1 ms").arg(seuil);
}

} // namespace Alertes

using Alertes::Genre;

bool Regles_Alertes::Definir(int barre, Genre genre, int seuil, qint64 instant)
{
    if (barre < 0 || barre >= Alertes::Nombre_Barres)
        return false;
    const bool silence = genre == Genre::Silence;
    // The condition chooses between two whole range checks: milliseconds for a silence, 0 to 255
    // for a value. Both ends of each range are accepted.
    if (silence ? seuil < Alertes::Silence_Minimal || seuil > Alertes::Silence_Maximal
                : seuil < 0 || seuil > Alertes::Valeur_Maximale)
        return false;
    Barre &b = m_barres[size_t(barre)];
    // Replacing a limit also clears its flag, so a value still beyond the new limit fires again at
    // the next frame.
    b.etats[Rang(genre)] = {seuil, false};
    // Without this, a bar long quiet would fire at once. With a last frame at 1000 and a silence
    // of 2000 ms set at 5000, the alert falls due at 7000 and not at 3000. The maximum keeps a
    // frame later than `instant`.
    if (silence)
        b.derniere_trame = std::max(b.derniere_trame, instant);
    return true;
}

void Regles_Alertes::Retirer(int barre, Genre genre)
{
    // Clears the limit and the flag together, so the bar does not stay in alert for a rule it no
    // longer has.
    if (barre >= 0 && barre < Alertes::Nombre_Barres)
        m_barres[size_t(barre)].etats[Rang(genre)] = {};
}

void Regles_Alertes::Retirer_Barre(int barre)
{
    for (const Genre genre : Alertes::Genres)
        Retirer(barre, genre);
}

std::optional<int> Regles_Alertes::Seuil(int barre, Genre genre) const
{
    if (barre < 0 || barre >= Alertes::Nombre_Barres)
        return std::nullopt;
    return m_barres[size_t(barre)].etats[Rang(genre)].seuil;
}

QList<Alertes::Regle> Regles_Alertes::Regles() const
{
    QList<Alertes::Regle> regles;
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
        for (const Genre genre : Alertes::Genres)
            if (const auto seuil = Seuil(barre, genre))
                regles.append({barre, genre, *seuil});
    return regles;
}

bool Regles_Alertes::Vide() const
{
    return std::none_of(m_barres.begin(), m_barres.end(), [](const Barre &b) {
        return std::any_of(b.etats.begin(), b.etats.end(),
                           [](const Etat &e) { return e.seuil.has_value(); });
    });
}

bool Regles_Alertes::Surveillee(int barre) const
{
    if (barre < 0 || barre >= Alertes::Nombre_Barres)
        return false;
    const auto &etats = m_barres[size_t(barre)].etats;
    return std::any_of(etats.begin(), etats.end(), [](const Etat &e) { return e.seuil.has_value(); });
}

bool Regles_Alertes::Trame(int barre, int valeur, qint64 instant, QList<Alertes::Declenchement> &declenchees)
{
    if (barre < 0 || barre >= Alertes::Nombre_Barres)
        return false;
    Barre &b = m_barres[size_t(barre)];
    // A frame dated earlier than the last one does not bring the silence's deadline forward.
    b.derniere_trame = std::max(b.derniere_trame, instant);
    Etat &silence = b.etats[Rang(Genre::Silence)];
    // Read before the flag is cleared: it tells the caller that a silence has just ended and that
    // a new deadline is to be waited for.
    const bool reprise = silence.seuil && silence.atteint;
    silence.atteint = false;
    for (const Genre genre : {Genre::Depasse, Genre::Passe_Sous}) {
        Etat &etat = b.etats[Rang(genre)];
        if (!etat.seuil)
            continue;
        // The comparisons are strict, so a value equal to the limit is within it. With a limit of
        // 200 above, the values 190, 210, 220, 200 and 201 fire at 210 and at 201 only.
        const bool hors = genre == Genre::Depasse ? valeur > *etat.seuil : valeur < *etat.seuil;
        if (hors && !etat.atteint)
            declenchees.append({instant, barre, genre, *etat.seuil, valeur});
        etat.atteint = hors;
    }
    return reprise;
}

void Regles_Alertes::Horloge(qint64 instant, QList<Alertes::Declenchement> &declenchees)
{
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre) {
        Barre &b = m_barres[size_t(barre)];
        Etat &etat = b.etats[Rang(Genre::Silence)];
        // A silence of exactly the limit fires. One already reached is skipped until a frame
        // clears its flag in Trame.
        if (!etat.seuil || etat.atteint || instant - b.derniere_trame < *etat.seuil)
            continue;
        etat.atteint = true;
        // Dated when the silence reached its length and not when it was noticed: a last frame at
        // 1000, a limit of 2000 and a call at 3400 give 3000.
        declenchees.append(
            {b.derniere_trame + *etat.seuil, barre, Genre::Silence, *etat.seuil, *etat.seuil});
    }
}

std::optional<qint64> Regles_Alertes::Prochaine_Echeance() const
{
    std::optional<qint64> prochaine;
    for (const Barre &b : m_barres) {
        const Etat &etat = b.etats[Rang(Genre::Silence)];
        // A silence already reached has no deadline until a frame comes. Among the others the
        // earliest wins, 2500 over 3000 for instance, and it may already be past if Horloge has
        // not been called since.
        if (etat.seuil && !etat.atteint)
            prochaine =
                std::min(prochaine.value_or(b.derniere_trame + *etat.seuil), b.derniere_trame + *etat.seuil);
    }
    return prochaine;
}

bool Regles_Alertes::En_Alerte(int barre) const
{
    if (barre < 0 || barre >= Alertes::Nombre_Barres)
        return false;
    const auto &etats = m_barres[size_t(barre)].etats;
    return std::any_of(etats.begin(), etats.end(), [](const Etat &e) { return e.seuil && e.atteint; });
}

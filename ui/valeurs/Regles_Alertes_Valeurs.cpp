/*
 * Holds, per series, a limit and a fired flag for each kind of alert, and turns values and
 * instants into firings. Valeur judges the two limits and rearms the silence; Horloge alone fires
 * silences, so the caller has to call it, and Prochaine_Echeance tells when. A series is in the
 * map only while it has a limit, and Valeur ignores the others.
 */
#include "Regles_Alertes_Valeurs.h"

#include <algorithm>
#include <cmath>

namespace Alertes_Valeurs {

namespace {

// Ten digits keep the longest silence readable: 86400000, where six would give 8.64e+07.
QString Nombre(double valeur)
{
    return QString::number(valeur, 'g', 10);
}

} // namespace

QString Texte(const Declenchement &d)
{
    switch (d.genre) {
    case Genre::Depasse:
        return QStringLiteral("%1 = %2 > %3").arg(d.serie, Nombre(d.valeur), Nombre(d.seuil));
    case Genre::Passe_Sous:
        return QStringLiteral("%1 = %2 < %3").arg(d.serie, Nombre(d.valeur), Nombre(d.seuil));
    case Genre::Silence: break;
    }
    return QStringLiteral("%1 : aucune valeur pendant %2 ms").arg(d.serie, Nombre(d.seuil));
}

QString Texte(Genre genre, double seuil)
{
    switch (genre) {
    case Genre::Depasse: return QStringLiteral("dépasse %1").arg(Nombre(seuil));
    case Genre::Passe_Sous: return QStringLiteral("passe sous %1").arg(Nombre(seuil));
    case Genre::Silence: break;
    }
    return QStringLiteral("aucune valeur pendant %1 ms").arg(Nombre(seuil));
}

bool Seuil_Valide(Genre genre, double seuil)
{
    // A NaN limit would compare false with every value and never fire.
    if (!std::isfinite(seuil))
        return false;
    if (genre != Genre::Silence)
        return true;
    // So 1 and 86400000 pass, while 0 and 1.5 are refused.
    return seuil == std::floor(seuil) && seuil >= double(Silence_Minimal)
           && seuil <= double(Silence_Maximal);
}

} // namespace Alertes_Valeurs

using Alertes_Valeurs::Genre;

bool Regles_Alertes_Valeurs::Serie::Vide() const
{
    return std::none_of(etats.begin(), etats.end(), [](const Etat &e) { return e.seuil.has_value(); });
}

bool Regles_Alertes_Valeurs::Definir(const QString &serie, Genre genre, double seuil, qint64 instant)
{
    if (serie.isEmpty() || !Alertes_Valeurs::Seuil_Valide(genre, seuil))
        return false;
    // operator[] creates a missing entry, which is why the limit is checked first: a refusal must
    // not leave a series without alerts in the map.
    Serie &s = m_series[serie];
    // Replacing a limit rearms it: with 200 already fired at 250, setting 240 makes the next 250
    // fire again.
    s.etats[Rang(genre)] = {seuil, false};
    // A new entry's time is 0; left so, the next Horloge would measure the silence from the epoch
    // and fire at once.
    if (genre == Genre::Silence)
        s.derniere_valeur = std::max(s.derniere_valeur, instant);
    return true;
}

void Regles_Alertes_Valeurs::Retirer(const QString &serie, Genre genre)
{
    const auto it = m_series.find(serie);
    if (it == m_series.end())
        return;
    it->etats[Rang(genre)] = {};
    if (it->Vide())
        m_series.erase(it);
}

void Regles_Alertes_Valeurs::Retirer_Serie(const QString &serie)
{
    m_series.remove(serie);
}

std::optional<double> Regles_Alertes_Valeurs::Seuil(const QString &serie, Genre genre) const
{
    const auto it = m_series.constFind(serie);
    if (it == m_series.cend())
        return std::nullopt;
    return it->etats[Rang(genre)].seuil;
}

QList<Alertes_Valeurs::Regle> Regles_Alertes_Valeurs::Regles() const
{
    QList<Alertes_Valeurs::Regle> regles;
    for (auto it = m_series.cbegin(); it != m_series.cend(); ++it)
        for (const Genre genre : Alertes_Valeurs::Genres)
            if (const auto &seuil = it->etats[Rang(genre)].seuil)
                regles.append({it.key(), genre, *seuil});
    return regles;
}

bool Regles_Alertes_Valeurs::Valeur(const QString &serie, double valeur, qint64 instant,
                                    QList<Alertes_Valeurs::Declenchement> &declenchees)
{
    const auto it = m_series.find(serie);
    if (it == m_series.end())
        return false;
    Serie &s = *it;
    s.derniere_valeur = std::max(s.derniere_valeur, instant);
    Etat &silence = s.etats[Rang(Genre::Silence)];
    // Read before the flag is cleared just below, since the caller is told only of a silence that
    // had fired.
    const bool reprise = silence.seuil && silence.atteint;
    silence.atteint = false;
    for (const Genre genre : {Genre::Depasse, Genre::Passe_Sous}) {
        Etat &etat = s.etats[Rang(genre)];
        if (!etat.seuil)
            continue;
        // The limit itself counts as back within: with Depasse at 200, the values 190, 250, 260,
        // 200, 210 fire at 250 and 210 only.
        const bool hors = genre == Genre::Depasse ? valeur > *etat.seuil : valeur < *etat.seuil;
        if (hors && !etat.atteint)
            declenchees.append({instant, serie, genre, *etat.seuil, valeur});
        etat.atteint = hors;
    }
    return reprise;
}

void Regles_Alertes_Valeurs::Horloge(qint64 instant, QList<Alertes_Valeurs::Declenchement> &declenchees)
{
    for (auto it = m_series.begin(); it != m_series.end(); ++it) {
        Etat &etat = it->etats[Rang(Genre::Silence)];
        if (!etat.seuil || etat.atteint || instant - it->derniere_valeur < qint64(*etat.seuil))
            continue;
        etat.atteint = true;
        // Dated when it fell due, not when asked: last value at 10000, limit 2000, asked at 12300,
        // gives 12000.
        declenchees.append(
            {it->derniere_valeur + qint64(*etat.seuil), it.key(), Genre::Silence, *etat.seuil, *etat.seuil});
    }
}

std::optional<qint64> Regles_Alertes_Valeurs::Prochaine_Echeance() const
{
    std::optional<qint64> prochaine;
    for (const Serie &s : m_series) {
        const Etat &etat = s.etats[Rang(Genre::Silence)];
        // A silence already fired is left out until a value rearms it; otherwise its past due time
        // would keep coming back as the next one.
        if (!etat.seuil || etat.atteint)
            continue;
        const qint64 echeance = s.derniere_valeur + qint64(*etat.seuil);
        prochaine = std::min(prochaine.value_or(echeance), echeance);
    }
    return prochaine;
}

bool Regles_Alertes_Valeurs::En_Alerte(const QString &serie) const
{
    const auto it = m_series.constFind(serie);
    if (it == m_series.cend())
        return false;
    return std::any_of(it->etats.begin(), it->etats.end(),
                       [](const Etat &e) { return e.seuil && e.atteint; });
}

#include "Valeurs_Texte.h"

#include <algorithm>

Valeurs_Texte::Valeurs_Texte(qint64 maintenant) : m_depuis(maintenant) {}

const Lecteur_Valeurs::Lecture &Valeurs_Texte::Ajouter(QByteArrayView octets,
                                                       std::span<const qsizetype> trames,
                                                       const Lecteur_Valeurs::Datation &instant)
{
    const Lecteur_Valeurs::Lecture &lu = m_lecteur.Ajouter(octets, trames, instant);
    if (!lu.avertissement.isEmpty()) {
        m_avertissement = lu.avertissement;
        ++m_generation;
    }
    const QList<Lecteur_Valeurs::Serie> &series = m_lecteur.Series();
    while (m_series.size() < size_t(series.size())) {
        Serie serie;
        serie.nom = series[qsizetype(m_series.size())].nom;
        m_series.push_back(serie);
        m_rythmes.emplace_back();
    }
    for (const Lecteur_Valeurs::Valeur &valeur : lu.valeurs)
        Compter(valeur);
    if (!lu.valeurs.isEmpty())
        ++m_generation;
    return lu;
}

void Valeurs_Texte::Compter(const Lecteur_Valeurs::Valeur &valeur)
{
    Serie &serie = m_series[size_t(valeur.serie)];
    Rythme &rythme = m_rythmes[size_t(valeur.serie)];
    // Lines of one read may share their first byte's chunk, and so their time: the gap
    // between reads is then the period, as for the bars' frames of one block.
    if (serie.instant >= 0 && valeur.instant > serie.instant) {
        rythme.ecarts[size_t(rythme.nombre_ecarts % int(rythme.ecarts.size()))] =
            valeur.instant - serie.instant;
        ++rythme.nombre_ecarts;
    }
    if (serie.nombre == 0) {
        serie.minimum = serie.maximum = valeur.valeur;
    } else {
        serie.minimum = std::min(serie.minimum, valeur.valeur);
        serie.maximum = std::max(serie.maximum, valeur.valeur);
    }
    serie.derniere = valeur.valeur;
    serie.unite = valeur.unite;
    serie.somme += valeur.valeur;
    ++serie.nombre;
    serie.instant = std::max(serie.instant, valeur.instant);

    const qint64 seconde = valeur.instant / 1000;
    const size_t place = size_t(seconde % qint64(rythme.secondes.size()));
    if (rythme.secondes[place] != seconde) {
        rythme.secondes[place] = seconde;
        rythme.comptes[place] = 0;
    }
    ++rythme.comptes[place];
}

void Valeurs_Texte::Remettre_A_Zero(qint64 maintenant)
{
    for (Serie &serie : m_series) {
        Serie vierge;
        vierge.nom = serie.nom;
        serie = vierge;
    }
    std::fill(m_rythmes.begin(), m_rythmes.end(), Rythme{});
    m_depuis = maintenant;
    ++m_generation;
}

Valeurs_Texte::Fraicheur Valeurs_Texte::Etat(int index, qint64 maintenant) const
{
    Fraicheur etat;
    if (index < 0 || size_t(index) >= m_series.size())
        return etat;
    const Serie &serie = m_series[size_t(index)];
    const Rythme &rythme = m_rythmes[size_t(index)];
    if (serie.instant >= 0)
        etat.depuis_ms = std::max<qint64>(0, maintenant - serie.instant);

    // The seconds before this one, so that a second half gone does not look slow; never
    // over less than a second, which would make one line look like a flood.
    const qint64 seconde = maintenant / 1000;
    qint64 recentes = 0;
    for (size_t i = 0; i < rythme.secondes.size(); ++i) {
        if (rythme.comptes[i] > 0 && rythme.secondes[i] < seconde
            && rythme.secondes[i] >= seconde - Fenetre_Debit_S)
            recentes += rythme.comptes[i];
    }
    const qint64 ecoulees = std::clamp<qint64>(seconde - m_depuis / 1000, 1, Fenetre_Debit_S);
    etat.valeurs_s = double(recentes) / double(ecoulees);

    // The median of the latest gaps: one long silence does not make a series look slow.
    const int nombre = std::min(rythme.nombre_ecarts, int(rythme.ecarts.size()));
    if (nombre >= Ecarts_Pour_Periode) {
        std::array<qint64, 8> ecarts = rythme.ecarts;
        std::nth_element(ecarts.begin(), ecarts.begin() + nombre / 2, ecarts.begin() + nombre);
        etat.periode_ms = ecarts[size_t(nombre / 2)];
        etat.figee = etat.depuis_ms && *etat.depuis_ms > Periodes_Avant_Figee * *etat.periode_ms;
    }
    return etat;
}

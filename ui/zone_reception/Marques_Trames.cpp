#include "Marques_Trames.h"

#include <algorithm>

namespace {

constexpr int Octets_Par_Trame = 4;

} // namespace

void Marques_Trames::Ajouter(qint64 debut_bloc, QStringView bloc, const QList<Decodeur::Trame_Vue> &vues)
{
    // One walk over the block's tokens serves every frame, since they come in order.
    qsizetype caractere = 0;
    qsizetype jeton = 0;
    const auto avancer_a = [&](qsizetype voulu) {
        while (jeton < voulu && caractere < bloc.size()) {
            if (bloc[caractere] == u' ')
                ++jeton;
            ++caractere;
        }
        return jeton == voulu && caractere < bloc.size();
    };
    for (const Decodeur::Trame_Vue &vue : vues) {
        if (vue.position < jeton || !avancer_a(vue.position))
            break; // the block is not the dump these frames were read in
        const qsizetype debut = caractere;
        if (!avancer_a(vue.position + Octets_Par_Trame - 1))
            break;
        qsizetype fin = caractere;
        while (fin < bloc.size() && bloc[fin] != u' ')
            ++fin;
        m_marques.push_back({debut_bloc + debut, debut_bloc + fin, vue.index, vue.valeur, vue.sort});
    }
}

void Marques_Trames::Oublier_Avant(qint64 position)
{
    while (!m_marques.empty() && m_marques.front().debut < position)
        m_marques.pop_front();
}

void Marques_Trames::Oublier_Entre(qint64 debut, qint64 fin)
{
    const auto avant = [](const Marque &m, qint64 p) { return m.debut < p; };
    const auto premier = std::lower_bound(m_marques.begin(), m_marques.end(), debut, avant);
    const auto dernier = std::lower_bound(premier, m_marques.end(), fin, avant);
    m_marques.erase(premier, dernier);
}

std::pair<Marques_Trames::Iterateur, Marques_Trames::Iterateur> Marques_Trames::Entre(qint64 debut,
                                                                                      qint64 fin) const
{
    // Marks never overlap one another, so their ends are in order too.
    const auto premier = std::upper_bound(m_marques.begin(), m_marques.end(), debut,
                                          [](qint64 p, const Marque &m) { return p < m.fin; });
    auto dernier = premier;
    while (dernier != m_marques.end() && dernier->debut < fin)
        ++dernier;
    return {premier, dernier};
}

const Marques_Trames::Marque *Marques_Trames::A(qint64 position) const
{
    const auto [premier, dernier] = Entre(position, position + 1);
    return premier != dernier ? &*premier : nullptr;
}

QString Marques_Trames::Decrire(const Marque &marque)
{
    using Decodeur::Sort_Trame;
    const QString trame = QStringLiteral("Trame pour la barre %1 (valeur %2) vue, non appliquée : ")
                              .arg(marque.index)
                              .arg(marque.valeur);
    switch (marque.sort) {
    case Sort_Trame::Appliquee:
        return QStringLiteral("Barre %1 : %2 — trame appliquée").arg(marque.index).arg(marque.valeur);
    case Sort_Trame::Suivie_D_Octets:
        return trame
               + QStringLiteral("d'autres octets la suivent dans le même bloc de lecture "
                                "(une trame n'agit que seule dans son bloc).");
    case Sort_Trame::Precedee_D_Octets:
        return trame
               + QStringLiteral("d'autres octets la précèdent dans le même bloc de lecture "
                                "(une trame n'agit que seule dans son bloc).");
    case Sort_Trame::Barre_Hors_Portee:
        return trame + QStringLiteral("les trames ne règlent que les barres 0 à 6.");
    }
    return {};
}

QString Marques_Trames::Bulle(qint64 position) const
{
    const Marque *marque = A(position);
    return marque ? Decrire(*marque) : QString();
}

QList<Marques_Trames::Visible> Marques_Trames::Visibles(qint64 decalage, qsizetype longueur) const
{
    QList<Visible> visibles;
    const auto [premier, dernier] = Entre(decalage, decalage + longueur);
    for (auto m = premier; m != dernier; ++m)
        visibles.append(
            {qsizetype(m->debut - decalage), qsizetype(m->fin - decalage), m->index, m->valeur, m->sort});
    return visibles;
}

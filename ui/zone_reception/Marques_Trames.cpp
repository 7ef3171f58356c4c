#include "Marques_Trames.h"

#include <algorithm>

namespace {

constexpr int Octets_Par_Trame = 4;

} // namespace

void Marques_Trames::Suivre_Jetons(Jetons_Avant &avant, qint64 debut_bloc, QStringView bloc)
{
    // Every token ends with a blank: walk back from the last one.
    qsizetype blanc = bloc.size() - 1;
    std::array<qint64, 3> trouves{};
    int nombre = 0;
    while (nombre < int(trouves.size()) && blanc >= 1) {
        qsizetype debut = blanc - 1;
        while (debut > 0 && bloc[debut - 1] != u' ')
            --debut;
        trouves[size_t(nombre++)] = debut_bloc + debut;
        blanc = debut - 1;
    }
    for (int k = nombre - 1; k >= 0; --k)
        avant = {avant[1], avant[2], trouves[size_t(k)]};
}

void Marques_Trames::Ajouter(qint64 debut_bloc, QStringView bloc, const QList<Decodeur::Trame_Vue> &vues,
                             const Jetons_Avant &avant)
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
        qint64 debut = debut_bloc;
        if (vue.position < 0) {
            // Begun in the blocks before: the mark starts there when it still can.
            const qint64 connu = vue.position >= -qsizetype(avant.size())
                                     ? avant[size_t(qsizetype(avant.size()) + vue.position)]
                                     : -1;
            if (connu >= 0)
                debut = connu;
        } else {
            if (vue.position < jeton || !avancer_a(vue.position))
                break; // the block is not the dump these frames were read in
            debut = debut_bloc + caractere;
        }
        if (!avancer_a(vue.position + Octets_Par_Trame - 1))
            break;
        qsizetype fin = caractere;
        while (fin < bloc.size() && bloc[fin] != u' ')
            ++fin;
        m_marques.push_back({debut, debut_bloc + fin, vue.index, vue.valeur, vue.sort, vue.regle});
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
    if (marque.regle == Decodeur::Regle_Decodage::Continu) {
        const QString regle = QStringLiteral(" (toutes les trames du flux sont décodées)");
        if (marque.sort == Sort_Trame::Appliquee)
            return QStringLiteral("Barre %1 : %2 — trame appliquée").arg(marque.index).arg(marque.valeur)
                   + regle;
        return trame + QStringLiteral("les trames ne règlent que les barres 0 à 6") + regle + u'.';
    }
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
        visibles.append({qsizetype(m->debut - decalage), qsizetype(m->fin - decalage), m->index, m->valeur,
                         m->sort, m->regle});
    return visibles;
}

#include "Liste_Alertes.h"

#include "Alertes_Barres.h"
#include "Historique_Barres.h"

#include <QTimer>

Liste_Alertes::Liste_Alertes(const Alertes_Barres &alertes, QWidget *parent)
    : QListWidget(parent)
    , m_minuteur(new QTimer(this))
{
    setObjectName(QStringLiteral("Liste_Alertes"));
    setAccessibleName(QStringLiteral("Alertes déclenchées"));
    setToolTip(QStringLiteral("Double-clic ou Entrée : montrer l'alerte sur le graphique"));
    // One line of text each: the list lays out its thousand items without measuring each.
    setUniformItemSizes(true);
    for (const Alertes::Declenchement &d : alertes.Declenchements())
        Ajouter(d);
    scrollToBottom();

    m_minuteur->setSingleShot(true);
    m_minuteur->setInterval(Intervalle_Ms);
    connect(m_minuteur, &QTimer::timeout, this, &Liste_Alertes::Montrer_Attente);
    connect(&alertes, &Alertes_Barres::Declenchee, this, [this](const Alertes::Declenchement &d) {
        m_attente.push_back(d);
        if (m_attente.size() > size_t(Alertes_Barres::Declenchements_Gardes))
            m_attente.pop_front();
        if (!m_minuteur->isActive())
            m_minuteur->start();
    });
}

void Liste_Alertes::Montrer_Attente()
{
    if (m_attente.empty())
        return;
    // The oldest go in one removal, not one at a time: each would shift every row after it.
    const qsizetype trop = count() + qsizetype(m_attente.size()) - Alertes_Barres::Declenchements_Gardes;
    if (trop > 0)
        model()->removeRows(0, int(trop));
    for (const Alertes::Declenchement &d : m_attente)
        Ajouter(d);
    m_attente.clear();
    scrollToBottom();
}

void Liste_Alertes::Ajouter(const Alertes::Declenchement &d)
{
    auto *item = new QListWidgetItem(Historique_Barres::Heure(d.instant) + QStringLiteral(" — alerte : ")
                                     + Alertes::Texte(d));
    item->setData(Qt::UserRole, d.instant);
    addItem(item);
}

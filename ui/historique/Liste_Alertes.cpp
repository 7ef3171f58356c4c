/*
 * Shows fired alerts as rows of text, gathering new ones in a queue that a single-shot timer
 * empties. Alerts already kept at construction become rows directly; later ones, from the signal
 * or from Ajouter_Alerte, wait their turn in Attendre. Montrer_Attente then makes room, adds the
 * batch and scrolls once.
 */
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
        Ajouter({d.instant, Alertes::Texte(d)});
    scrollToBottom();

    m_minuteur->setSingleShot(true);
    m_minuteur->setInterval(Intervalle_Ms);
    connect(m_minuteur, &QTimer::timeout, this, &Liste_Alertes::Montrer_Attente);
    connect(&alertes, &Alertes_Barres::Declenchee, this, [this](const Alertes::Declenchement &d) {
        Attendre({d.instant, Alertes::Texte(d)});
    });
}

void Liste_Alertes::Ajouter_Alerte(qint64 instant, const QString &texte)
{
    Attendre({instant, texte});
}

void Liste_Alertes::Attendre(Ligne ligne)
{
    m_attente.push_back(std::move(ligne));
    // Dropping the oldest here also keeps the removal in Montrer_Attente from ever asking for more
    // rows than the list has.
    if (m_attente.size() > size_t(Alertes_Barres::Declenchements_Gardes))
        m_attente.pop_front();
    // A running timer is not restarted: alerts closer together than the interval would otherwise
    // keep putting the display off.
    if (!m_minuteur->isActive())
        m_minuteur->start();
}

void Liste_Alertes::Montrer_Attente()
{
    if (m_attente.empty())
        return;
    // The oldest go in one removal, not one at a time: each would shift every row after it.
    const qsizetype trop = count() + qsizetype(m_attente.size()) - Alertes_Barres::Declenchements_Gardes;
    // With a limit of 1000, 990 rows and 30 waiting, the first 20 rows go.
    if (trop > 0)
        model()->removeRows(0, int(trop));
    for (const Ligne &ligne : m_attente)
        Ajouter(ligne);
    m_attente.clear();
    scrollToBottom();
}

void Liste_Alertes::Ajouter(const Ligne &ligne)
{
    auto *item = new QListWidgetItem(Historique_Barres::Heure(ligne.instant) + QStringLiteral(" — alerte : ")
                                     + ligne.texte);
    item->setData(Qt::UserRole, ligne.instant);
    addItem(item);
}

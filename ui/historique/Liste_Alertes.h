#pragma once
// The alerts that fired, oldest first, as many as the alerts keep: the list at the foot
// of "Historique des barres". Alerts may fire hundreds of times a second, and a list that
// lays itself out and scrolls for each would take the whole event loop: what fires is
// shown at the display's pace instead, every Intervalle_Ms, in one batch (the oldest
// dropped, one scroll to the newest). Each item holds its alert's instant (Qt::UserRole).
// The journal and the chart are told of each alert on their own, at once.

#include "Regles_Alertes.h"

#include <QListWidget>

#include <deque>

class QTimer;
class Alertes_Barres;

class Liste_Alertes : public QListWidget
{
    Q_OBJECT

public:
    static constexpr int Intervalle_Ms = 100;

    Liste_Alertes(const Alertes_Barres &alertes, QWidget *parent = nullptr);

    // Alerts fired and not shown yet.
    qsizetype En_Attente() const { return qsizetype(m_attente.size()); }

    // Another alert that fired at `instant` (on a series of values, say), shown as the
    // bars' are, in its turn.
    void Ajouter_Alerte(qint64 instant, const QString &texte);

private:
    struct Ligne
    {
        qint64 instant;
        QString texte;
    };
    void Montrer_Attente();
    void Attendre(Ligne ligne);
    void Ajouter(const Ligne &ligne);

    QTimer *m_minuteur;
    std::deque<Ligne> m_attente; // never more than the list keeps
};

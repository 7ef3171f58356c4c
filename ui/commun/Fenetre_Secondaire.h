#pragma once
// A window of the receiver's own (the bars' history, « Texte reçu », the line's health):
// made when first asked for, by its command's key on the receiver or a menu entry,
// brought up when asked again, and closed when the receiver closes. A child window of
// the receiver, so it never keeps the program running alone; null while closed.

#include "Commandes.h"

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QShortcut>
#include <QWidget>

#include <functional>
#include <utility>

template <typename Fenetre>
class Fenetre_Secondaire : public QObject
{
public:
    using Creer = std::function<Fenetre *(QWidget *recepteur)>;

    Fenetre_Secondaire(QWidget &recepteur, const Commandes::Commande &commande, Creer creer)
        : QObject(&recepteur)
        , m_recepteur(recepteur)
        , m_creer(std::move(creer))
    {
        connect(Commandes::Raccourci(recepteur, commande), &QShortcut::activated, this,
                [this] { Afficher(); });
        // closeEvent is left to the window flow, which this watches from outside.
        recepteur.installEventFilter(this);
    }

    Fenetre *Afficher()
    {
        if (!m_fenetre)
            m_fenetre = m_creer(&m_recepteur);
        m_fenetre->show();
        m_fenetre->raise();
        m_fenetre->activateWindow();
        return m_fenetre;
    }

    Fenetre *Actuelle() const { return m_fenetre; }

protected:
    bool eventFilter(QObject *objet, QEvent *event) override
    {
        if (objet == &m_recepteur && event->type() == QEvent::Close && m_fenetre)
            m_fenetre->close();
        return QObject::eventFilter(objet, event);
    }

private:
    QWidget &m_recepteur;
    Creer m_creer;
    QPointer<Fenetre> m_fenetre;
};

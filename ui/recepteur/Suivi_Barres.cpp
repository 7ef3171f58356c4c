// The bars' own tooltip property stays empty: the text is made when asked for, so that
// it always tells the latest frame.

#include "Suivi_Barres.h"

#include "Alertes_Barres.h"
#include "Commandes.h"
#include "Couleurs_Barres.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Menu_Alertes.h"
#include "Session_Reception.h"
#include "Zone_Reception.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>

// Builds the alerts and the history as children of this object, hooks the same handlers onto each
// bar, then loads the alerts and prepares the history window. The handlers keep a bar's index or
// pointer, so the array of bars must keep its order for as long as this object lives.
Suivi_Barres::Suivi_Barres(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone,
                           const std::array<QScrollBar *, Decodeur::Nombre_Barres> &barres)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_zone(zone)
    , m_barres(barres)
    , m_alertes(new Alertes_Barres(this))
    , m_historique(new Historique_Barres(this))
{
    // The bar takes the frame's value in Regler: a change of value it did not bring is the
    // user's, whichever way it came (mouse, keys, or a screen reader setting the value).
    m_valeurs_trames.fill(-1);
    // Regler clears the flag before it calls Enregistrer and reads it afterwards. This works
    // because the signal is delivered directly, inside that call; a queued delivery would set the
    // flag too late, for the wrong frame.
    connect(m_historique, &Historique_Barres::Valeur_Changee, this, [this] { m_change_note = true; });

    for (int i = 0; i < int(m_barres.size()); ++i) {
        QScrollBar *barre = m_barres[size_t(i)];
        barre->setAccessibleDescription(m_historique->Decrire(i));
        barre->installEventFilter(this);
        // Moved with the mouse or the keys: the bar no longer shows a frame's value, and says so.
        connect(barre, &QAbstractSlider::actionTriggered, this,
                [this, i] { m_a_la_main[size_t(i)] = true; });
        // If the last frame brought 40 and the user drags to 55, 55 differs from 40 and the bar is
        // marked as moved by hand. Dragging back to 40 does not clear the mark: the next frame for
        // that bar does, in Regler. The description is renewed here just for a marked bar, since
        // Regler writes it after a frame.
        connect(barre, &QAbstractSlider::valueChanged, this, [this, i](int valeur) {
            if (valeur != m_valeurs_trames[size_t(i)])
                m_a_la_main[size_t(i)] = true;
            if (m_a_la_main[size_t(i)])
                m_barres[size_t(i)]->setAccessibleDescription(Decrire(i));
        });
        barre->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(barre, &QWidget::customContextMenuRequested, this, [this, barre](const QPoint &point) {
            // Not exec(): the window may close while the menu is open.
            auto *menu = new QMenu(m_fenetre);
            // popup() returns at once, so nothing here could delete the menu afterwards; it
            // deletes itself on closing, or goes with the window, its parent.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            connect(Commandes::Ajouter(*menu, Commandes::Historique), &QAction::triggered, this,
                    &Suivi_Barres::Afficher_Historique);
            connect(Commandes::Ajouter(*menu, Commandes::Sante), &QAction::triggered, this,
                    &Suivi_Barres::Sante_Demandee);
            connect(Commandes::Ajouter(*menu, Commandes::Valeurs_Texte), &QAction::triggered, this,
                    &Suivi_Barres::Valeurs_Demandees);
            // The bar's place in the array is its index for the alerts. Bars beyond the range the
            // alerts cover get the menu without the alert entries.
            const int rang = int(std::find(m_barres.begin(), m_barres.end(), barre) - m_barres.begin());
            if (rang < Alertes::Nombre_Barres) {
                menu->addSeparator();
                Menu_Alertes::Ajouter(*menu, *m_alertes, rang, m_fenetre);
            }
            menu->popup(barre->mapToGlobal(point));
        });
        // Kept before any alert colour is applied: Montrer_Alertes tints a copy of this palette
        // and puts the kept one back when the alert is over.
        m_palettes[size_t(i)] = barre->palette();
    }
    // Every alert that fires is a line of the journal, when one runs.
    connect(m_alertes, &Alertes_Barres::Declenchee, &session,
            [&session](const Alertes::Declenchement &d) { session.Noter_Alerte(Alertes::Texte(d)); });
    m_couleurs = new QTimer(this);
    m_couleurs->setSingleShot(true);
    m_couleurs->setInterval(Intervalle_Couleur);
    connect(m_couleurs, &QTimer::timeout, this, &Suivi_Barres::Montrer_Alertes);
    // The timer is started only when idle. Calling start() on a running timer would begin its
    // interval again, and alerts changing faster than the interval would put off the recolouring
    // for as long as they went on.
    connect(m_alertes, &Alertes_Barres::Etat_Change, this, [this] {
        if (!m_couleurs->isActive())
            m_couleurs->start();
    });
    // The firing is remembered apart from the alert's present state, because the alert may be over
    // by the time the timer runs Montrer_Alertes. The index is checked before it is used in the
    // array.
    connect(m_alertes, &Alertes_Barres::Declenchee, this, [this](const Alertes::Declenchement &d) {
        if (d.barre >= 0 && d.barre < int(m_declenchee.size()))
            m_declenchee[size_t(d.barre)] = true;
        if (!m_couleurs->isActive())
            m_couleurs->start();
        if (m_alertes->Cloche())
            QApplication::beep();
    });
    // Loaded after the connections are made, so that a signal sent during the loading would find
    // its receivers.
    m_alertes->Charger();
    // The function given here builds the window when one is needed, so each new window gets its
    // own connection to Choisir_Trame and reads the same history, which outlives it.
    m_fenetre_historique = new Fenetre_Secondaire<Frm_Historique_Barres>(
        *fenetre, Commandes::Historique, [this](QWidget *recepteur) {
            auto *historique = new Frm_Historique_Barres(*m_historique, recepteur, m_alertes);
            connect(historique, &Frm_Historique_Barres::Trame_Demandee, this,
                    [this](int barre, const Historique_Barres::Point &point) {
                        Choisir_Trame(barre, point.trame, point.instant, point.valeur);
                    });
            Q_EMIT Historique_Ouvert(historique);
            return historique;
        });
}

// Answers the tooltip request of a bar with text made on the spot, and returns true so that the
// bar does not handle the event as well. Other events go on untouched.
bool Suivi_Barres::eventFilter(QObject *objet, QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        for (int i = 0; i < int(m_barres.size()); ++i) {
            if (objet == m_barres[size_t(i)]) {
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), Decrire(i),
                                   m_barres[size_t(i)]);
                return true;
            }
        }
    }
    return QObject::eventFilter(objet, event);
}

QString Suivi_Barres::Decrire(int barre) const
{
    const QString trame = m_historique->Decrire(barre);
    if (!m_a_la_main[size_t(barre)])
        return trame;
    // The history's text is cut after its first " : ", since the bar is already named at the start
    // of this sentence: "A : B : C" leaves "B : C". A text without that separator would leave
    // nothing between the brackets.
    return QStringLiteral("Barre %1 : %2, déplacée à la main (dernière trame : %3)")
        .arg(barre)
        .arg(m_barres[size_t(barre)]->value())
        .arg(trame.section(QStringLiteral(" : "), 1));
}

// The bars are set first, which fills m_reglees; Lier_Trames then needs that list, and the
// history's new changes, to give the changes their places.
void Suivi_Barres::Recevoir(const Lecture &lecture)
{
    for (const Lecture::Barre_Reglee &reglee : lecture.barres)
        Regler(reglee);
    if (!lecture.trames.isEmpty())
        Lier_Trames();
    // Lier_Trames empties the list itself, but does not run for a read without frames. Entries
    // left over would be matched against the frames of a later read.
    m_reglees.clear();
}

// The history notes the frame first, then the bar shows it and the alerts judge it.
void Suivi_Barres::Regler(const Lecture::Barre_Reglee &reglee)
{
    const int index = reglee.index;
    m_change_note = false;
    m_historique->Enregistrer(index, reglee.valeur, reglee.instant);
    if (index >= 0 && index < int(m_barres.size())) {
        // Both must be set before setValue, which emits valueChanged during the call: the handler
        // compares the new value with m_valeurs_trames and would otherwise take the frame's move
        // for the user's.
        m_valeurs_trames[size_t(index)] = reglee.valeur;
        m_a_la_main[size_t(index)] = false;
        m_barres[size_t(index)]->setValue(reglee.valeur);
        m_barres[size_t(index)]->setAccessibleDescription(Decrire(index));
    }
    m_reglees.push_back({index, reglee.valeur, m_change_note});
    // The alerts are given the time the history holds for the bar's last value; when the history
    // has none for this index, they are not called.
    if (const auto derniere = m_historique->Derniere(index))
        m_alertes->Trame(index, reglee.valeur, derniere->instant);
}

// Pairs the bars moved with the frames that moved them, in order; a frame the area could
// not mark (its text already dropped) leaves its change without a place.
void Suivi_Barres::Lier_Trames()
{
    const QList<Zone_Reception::Trame_Reperee> trames = m_zone.Trames_Appliquees();
    std::vector<qint64> reperes(m_reglees.size(), Historique_Barres::Sans_Trame);
    qsizetype suivante = 0;
    for (size_t r = 0; r < m_reglees.size(); ++r) {
        const Barre_Reglee &reglee = m_reglees[r];
        qsizetype k = suivante;
        // Each search starts after the last frame paired. With bars set (0,10), (1,20), (0,30) and
        // marked frames (1,20), (0,30), the first finds nothing and leaves suivante at 0, so the
        // other two still find their frames.
        while (k < trames.size() && (trames[k].index != reglee.index || trames[k].valeur != reglee.valeur))
            ++k;
        if (k < trames.size()) {
            reperes[r] = trames[k].repere;
            suivante = k + 1;
        }
    }
    // Walked back from the last, so that each change is counted from its bar's last one.
    std::array<int, Decodeur::Nombre_Barres> apres{};
    for (size_t r = m_reglees.size(); r-- > 0;) {
        const Barre_Reglee &reglee = m_reglees[r];
        // An entry that made no change has no point in the history; counting it would shift the
        // places of the earlier ones.
        if (!reglee.change || reglee.index < 0 || reglee.index >= Decodeur::Nombre_Barres)
            continue;
        if (reperes[r] != Historique_Barres::Sans_Trame)
            m_historique->Lier_Trame(reglee.index, reperes[r], apres[size_t(reglee.index)]);
        // Counted even when the change has no place. For three changes of one bar the counts are 0
        // for the last, 1 for the middle and 2 for the first.
        ++apres[size_t(reglee.index)];
    }
    m_reglees.clear();
}

// Run by the timer. An alert that fired and ended between two steps is coloured at this one and
// the timer is started again; at the next, neither flag holds and the kept palette returns. Bars
// whose colour stays the same are not given a palette again.
void Suivi_Barres::Montrer_Alertes()
{
    bool encore = false;
    for (int barre = 0; barre < int(m_barres.size()); ++barre) {
        const bool en_alerte = m_alertes->En_Alerte(barre);
        const bool montree = en_alerte || m_declenchee[size_t(barre)];
        encore = encore || montree != en_alerte; // shown one step for an alert already over
        m_declenchee[size_t(barre)] = false;
        if (montree == m_en_couleur[size_t(barre)])
            continue;
        m_en_couleur[size_t(barre)] = montree;
        QPalette teinte = m_palettes[size_t(barre)];
        if (montree) {
            const QColor alerte = QColor::fromRgb(Couleurs_Barres::Teinte_Alerte);
            for (const auto role : {QPalette::Button, QPalette::Window, QPalette::Base, QPalette::Highlight})
                teinte.setColor(role, alerte);
        }
        m_barres[size_t(barre)]->setPalette(teinte);
    }
    if (encore)
        m_couleurs->start();
}

// Asks the area to select the frame behind a point of the chart and tells the outcome in the
// history window. Does nothing if that window has closed. A change without a place is not looked
// up in the area.
void Suivi_Barres::Choisir_Trame(int barre, qint64 trame, qint64 instant, int valeur)
{
    Frm_Historique_Barres *fenetre_historique = m_fenetre_historique->Actuelle();
    if (!fenetre_historique)
        return;
    const QString quoi = QStringLiteral("barre %1 = %2").arg(barre).arg(valeur);
    const QString heure = Historique_Barres::Heure(instant);
    const auto place = trame == Historique_Barres::Sans_Trame ? Contenu_Zone::Place_Trame{}
                                                              : m_zone.Choisir_Trame(trame);
    switch (place.etat) {
    case Contenu_Zone::Place_Trame::Montree:
        fenetre_historique->Indiquer(
            QStringLiteral("Trame %1 reçue à %2, choisie dans la zone de réception").arg(quoi, heure));
        return;
    case Contenu_Zone::Place_Trame::En_Attente:
        fenetre_historique->Indiquer(
            QStringLiteral(
                "La trame %1 reçue à %2 n'est pas encore affichée : la zone de réception est figée")
                .arg(quoi, heure));
        return;
    case Contenu_Zone::Place_Trame::Partie: break;
    }
    fenetre_historique->Indiquer(
        QStringLiteral("La trame %1 n'est plus dans la zone de réception ; elle est arrivée à %2 "
                       "(le journal la garde, s'il était en marche)")
            .arg(quoi, heure));
}

void Suivi_Barres::Afficher_Historique()
{
    m_fenetre_historique->Afficher();
}

Frm_Historique_Barres *Suivi_Barres::Fenetre_Historique() const
{
    return m_fenetre_historique->Actuelle();
}

Historique_Barres &Suivi_Barres::Historique()
{
    return *m_historique;
}

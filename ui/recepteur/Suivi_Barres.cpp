// The bars' own tooltip property stays empty: the text is made when asked for, so that
// it always tells the latest frame.

#include "Suivi_Barres.h"

#include "Boucle_Reception.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Zone_Reception.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>

Suivi_Barres::Suivi_Barres(QWidget *fenetre, Boucle_Reception &boucle, Zone_Reception &zone,
                           const std::array<QScrollBar *, Decodeur::Nombre_Barres> &barres)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_barres(barres)
    , m_historique(new Historique_Barres(this))
{
    connect(&boucle, &Boucle_Reception::Trames_Vues, &zone, &Zone_Reception::Marquer_Trames);
    // The bar takes the frame's value here, once the frame is noted: a change of value
    // it did not bring is the user's, whichever way it came (mouse, keys, or a screen
    // reader setting the value).
    m_valeurs_trames.fill(-1);
    connect(&boucle, &Boucle_Reception::Barre, m_historique, [this](int index, int valeur) {
        m_historique->Enregistrer(index, valeur, QDateTime::currentMSecsSinceEpoch());
        if (index >= 0 && index < int(m_barres.size())) {
            m_valeurs_trames[size_t(index)] = valeur;
            m_a_la_main[size_t(index)] = false;
            m_barres[size_t(index)]->setValue(valeur);
            m_barres[size_t(index)]->setAccessibleDescription(Decrire(index));
        }
    });

    const QKeySequence touche(Qt::CTRL | Qt::Key_H);
    for (int i = 0; i < int(m_barres.size()); ++i) {
        QScrollBar *barre = m_barres[size_t(i)];
        barre->setAccessibleDescription(m_historique->Decrire(i));
        barre->installEventFilter(this);
        // Moved with the mouse or the keys: the bar no longer shows a frame's value, and says so.
        connect(barre, &QAbstractSlider::actionTriggered, this,
                [this, i] { m_a_la_main[size_t(i)] = true; });
        connect(barre, &QAbstractSlider::valueChanged, this, [this, i](int valeur) {
            if (valeur != m_valeurs_trames[size_t(i)])
                m_a_la_main[size_t(i)] = true;
            if (m_a_la_main[size_t(i)])
                m_barres[size_t(i)]->setAccessibleDescription(Decrire(i));
        });
        barre->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(barre, &QWidget::customContextMenuRequested, this,
                [this, barre, touche](const QPoint &point) {
                    // Not exec(): the window may close while the menu is open.
                    auto *menu = new QMenu(m_fenetre);
                    menu->setAttribute(Qt::WA_DeleteOnClose);
                    QAction *historique = menu->addAction(QStringLiteral("Historique des barres…"));
                    historique->setObjectName(QStringLiteral("Historique_Barres"));
                    historique->setShortcut(touche);
                    connect(historique, &QAction::triggered, this, &Suivi_Barres::Afficher_Historique);
                    QAction *sante = menu->addAction(QStringLiteral("Santé de la liaison…"));
                    sante->setObjectName(QStringLiteral("Sante_Liaison"));
                    sante->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
                    connect(sante, &QAction::triggered, this, &Suivi_Barres::Sante_Demandee);
                    menu->popup(barre->mapToGlobal(point));
                });
    }
    // The history window goes when the receiver is closed (closeEvent is left to the window
    // flow, which this watches from outside).
    fenetre->installEventFilter(this);
    auto *raccourci = new QShortcut(touche, fenetre);
    connect(raccourci, &QShortcut::activated, this, &Suivi_Barres::Afficher_Historique);
}

bool Suivi_Barres::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_fenetre && event->type() == QEvent::Close && m_fenetre_historique)
        m_fenetre_historique->close();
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
    return QStringLiteral("Barre %1 : %2, déplacée à la main (dernière trame : %3)")
        .arg(barre)
        .arg(m_barres[size_t(barre)]->value())
        .arg(trame.section(QStringLiteral(" : "), 1));
}

void Suivi_Barres::Afficher_Historique()
{
    // A child window of the receiver: it goes with it, and never keeps the program running alone.
    if (!m_fenetre_historique)
        m_fenetre_historique = new Frm_Historique_Barres(*m_historique, m_fenetre);
    m_fenetre_historique->show();
    m_fenetre_historique->raise();
    m_fenetre_historique->activateWindow();
}

Frm_Historique_Barres *Suivi_Barres::Fenetre_Historique() const
{
    return m_fenetre_historique;
}

Historique_Barres &Suivi_Barres::Historique()
{
    return *m_historique;
}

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
    connect(&boucle, &Boucle_Reception::Barre, m_historique, [this](int index, int valeur) {
        m_historique->Enregistrer(index, valeur, QDateTime::currentMSecsSinceEpoch());
        if (index >= 0 && index < int(m_barres.size()))
            m_barres[size_t(index)]->setAccessibleDescription(m_historique->Decrire(index));
    });

    const QKeySequence touche(Qt::CTRL | Qt::Key_H);
    for (int i = 0; i < int(m_barres.size()); ++i) {
        QScrollBar *barre = m_barres[size_t(i)];
        barre->setAccessibleDescription(m_historique->Decrire(i));
        barre->installEventFilter(this);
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
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_historique->Decrire(i),
                                   m_barres[size_t(i)]);
                return true;
            }
        }
    }
    return QObject::eventFilter(objet, event);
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

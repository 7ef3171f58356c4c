// The receiver window's view of what the frames do: the frames marked in the dump, each
// bar's last value and time in its tooltip and accessible description, and the history
// window. The bars' own tooltip property stays empty: the text is made when asked for,
// so that it always tells the latest frame.

#include "Boucle_Reception.h"
#include "Frm_Historique_Barres.h"
#include "Historique_Barres.h"
#include "Zone_Reception.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QDateTime>
#include <QHelpEvent>
#include <QMenu>
#include <QScrollBar>
#include <QShortcut>
#include <QToolTip>

void frm_Analyse_Bas_Niveau::Initialisation_Suivi_Barres()
{
    m_historique = new Historique_Barres(this);
    connect(m_boucle, &Boucle_Reception::Trames_Vues, m_text2, &Zone_Reception::Marquer_Trames);
    connect(m_boucle, &Boucle_Reception::Barre, m_historique, [this](int index, int valeur) {
        m_historique->Enregistrer(index, valeur, QDateTime::currentMSecsSinceEpoch());
        if (index >= 0 && index < int(m_hscroll1.size()))
            m_hscroll1[size_t(index)]->setAccessibleDescription(m_historique->Decrire(index));
    });

    const QKeySequence touche(Qt::CTRL | Qt::Key_H);
    for (int i = 0; i < int(m_hscroll1.size()); ++i) {
        QScrollBar *barre = m_hscroll1[size_t(i)];
        barre->setAccessibleDescription(m_historique->Decrire(i));
        barre->installEventFilter(this);
        barre->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(
            barre, &QWidget::customContextMenuRequested, this, [this, barre, touche](const QPoint &point) {
                // Not exec(): the window may close while the menu is open.
                auto *menu = new QMenu(this);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                QAction *historique = menu->addAction(QStringLiteral("Historique des barres…"));
                historique->setObjectName(QStringLiteral("Historique_Barres"));
                historique->setShortcut(touche);
                connect(historique, &QAction::triggered, this, &frm_Analyse_Bas_Niveau::Afficher_Historique);
                menu->popup(barre->mapToGlobal(point));
            });
    }
    // The history window goes when the receiver is closed (closeEvent is left to the window
    // flow, which this watches from outside).
    installEventFilter(this);
    auto *raccourci = new QShortcut(touche, this);
    connect(raccourci, &QShortcut::activated, this, &frm_Analyse_Bas_Niveau::Afficher_Historique);
}

bool frm_Analyse_Bas_Niveau::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == this && event->type() == QEvent::Close && m_fenetre_historique)
        m_fenetre_historique->close();
    if (event->type() == QEvent::ToolTip) {
        for (int i = 0; i < int(m_hscroll1.size()); ++i) {
            if (objet == m_hscroll1[size_t(i)]) {
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), m_historique->Decrire(i),
                                   m_hscroll1[size_t(i)]);
                return true;
            }
        }
    }
    return QWidget::eventFilter(objet, event);
}

void frm_Analyse_Bas_Niveau::Afficher_Historique()
{
    // A child window: it goes with the receiver, and never keeps the program running alone.
    if (!m_fenetre_historique)
        m_fenetre_historique = new Frm_Historique_Barres(*m_historique, this);
    m_fenetre_historique->show();
    m_fenetre_historique->raise();
    m_fenetre_historique->activateWindow();
}

Frm_Historique_Barres *frm_Analyse_Bas_Niveau::Fenetre_Historique() const
{
    return m_fenetre_historique;
}

Historique_Barres &frm_Analyse_Bas_Niveau::Historique()
{
    return *m_historique;
}

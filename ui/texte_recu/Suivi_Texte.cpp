#include "Suivi_Texte.h"

#include "Frm_Texte_Recu.h"
#include "Session_Reception.h"

#include <QEvent>
#include <QShortcut>
#include <QWidget>

Suivi_Texte::Suivi_Texte(QWidget *fenetre, Session_Reception &session) : QObject(fenetre), m_fenetre(fenetre)
{
    connect(&session, &Session_Reception::Lu, this, [this](const Lecture &lecture) {
        if (lecture.octets.isEmpty())
            return;
        m_texte.Ajouter(lecture.octets, lecture.trames);
        if (m_fenetre_texte)
            m_fenetre_texte->Actualiser();
    });
    auto *raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), fenetre);
    connect(raccourci, &QShortcut::activated, this, &Suivi_Texte::Afficher_Texte);
    fenetre->installEventFilter(this);
}

void Suivi_Texte::Afficher_Texte()
{
    // A child window of the receiver: it goes with it.
    if (!m_fenetre_texte)
        m_fenetre_texte = new Frm_Texte_Recu(m_texte, m_fenetre);
    m_fenetre_texte->show();
    m_fenetre_texte->raise();
    m_fenetre_texte->activateWindow();
}

Frm_Texte_Recu *Suivi_Texte::Fenetre_Texte() const
{
    return m_fenetre_texte;
}

bool Suivi_Texte::eventFilter(QObject *objet, QEvent *event)
{
    if (objet == m_fenetre && event->type() == QEvent::Close && m_fenetre_texte)
        m_fenetre_texte->close();
    return QObject::eventFilter(objet, event);
}

#include "Suivi_Texte.h"

#include "Boucle_Reception.h"
#include "Frm_Texte_Recu.h"

#include <QEvent>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

Suivi_Texte::Suivi_Texte(QWidget *fenetre, Boucle_Reception &boucle) : QObject(fenetre), m_fenetre(fenetre)
{
    // A block is read, then scanned: its frames come just after it, in the same turn
    // of the event loop, and the block is put into text on the next.
    connect(&boucle, &Boucle_Reception::Bloc_Lu, this, [this](const QByteArray &octets) {
        if (m_bloc_en_attente)
            Ranger_Bloc();
        if (octets.isEmpty())
            return;
        m_bloc = octets;
        m_heure = QTime::currentTime();
        m_trames.clear();
        m_bloc_en_attente = true;
        QTimer::singleShot(0, this, [this] {
            if (m_bloc_en_attente)
                Ranger_Bloc();
        });
    });
    connect(&boucle, &Boucle_Reception::Trames_Vues, this,
            [this](const QList<Decodeur::Trame_Vue> &vues) { m_trames = vues; });
    auto *raccourci = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_T), fenetre);
    connect(raccourci, &QShortcut::activated, this, &Suivi_Texte::Afficher_Texte);
    fenetre->installEventFilter(this);
}

void Suivi_Texte::Ranger_Bloc()
{
    m_bloc_en_attente = false;
    m_texte.Ajouter(m_bloc, m_heure, m_trames);
    if (m_fenetre_texte)
        m_fenetre_texte->Actualiser();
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

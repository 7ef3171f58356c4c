#pragma once
// The receiver's text of what was received: fed with every block the receive cycle
// reads and the frames the scan read in it, and shown, on demand, in the window
// "Texte reçu" (Ctrl+T, or the reception area's menu), which goes when the receiver
// closes.

#include "Decodeur.h"
#include "Texte_Recu.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QTime>

class QWidget;
class Boucle_Reception;
class Frm_Texte_Recu;

class Suivi_Texte : public QObject
{
    Q_OBJECT

public:
    Suivi_Texte(QWidget *fenetre, Boucle_Reception &boucle);

    const Texte_Recu &Texte() const { return m_texte; }
    void Afficher_Texte();
    Frm_Texte_Recu *Fenetre_Texte() const;

protected:
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void Ranger_Bloc();

    QWidget *m_fenetre;
    Texte_Recu m_texte;
    // The block read last, kept until the frames the scan reads in it are known.
    QByteArray m_bloc;
    QTime m_heure;
    QList<Decodeur::Trame_Vue> m_trames;
    bool m_bloc_en_attente = false;
    QPointer<Frm_Texte_Recu> m_fenetre_texte;
};

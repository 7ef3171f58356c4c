#pragma once
// The receiver's text of what was received, and its rows of bytes in hexadecimal: fed
// with every read the reception session tells (its bytes with their arrival times and the
// frames the scan read in them; an entry into reception starts the offsets again), and
// shown, on demand, in the window "Texte reçu" (Ctrl+T, or the reception area's menu),
// which goes when the receiver closes.

#include "Fenetre_Secondaire.h"
#include "Hexa_Recu.h"
#include "Texte_Recu.h"

#include <QObject>

class QWidget;
class Session_Reception;
class Frm_Texte_Recu;

class Suivi_Texte : public QObject
{
    Q_OBJECT

public:
    Suivi_Texte(QWidget *fenetre, Session_Reception &session);

    const Texte_Recu &Texte() const { return m_texte; }
    const Hexa_Recu &Hexa() const { return m_hexa; }
    void Afficher_Texte();
    Frm_Texte_Recu *Fenetre_Texte() const;

private:
    Texte_Recu m_texte;
    Hexa_Recu m_hexa;
    Fenetre_Secondaire<Frm_Texte_Recu> *m_fenetre_texte;
};

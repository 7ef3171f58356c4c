#pragma once
// The receiver window, the program's main working window. It shows the current line
// settings, the hexadecimal dump of everything received (Text2) and eight bars set by
// the robot's frames. What is received comes from a reception session
// (Session_Reception), which owns the link, the receive cycle, the device watch and
// the journal; the window shows what the session says and asks the user where it
// must. Entering reception (Initialisation_Affichage_Page) is the one place where
// settings reach the port.
// The journal's dialogs (Tenue_Journal) and the bars' history (Suivi_Barres) are kept
// by objects of their own, which the window's members below hand on to.

#include "Decodeur.h"
#include "Echec.h"
#include "Lecture.h"

#include <QPointer>
#include <QWidget>

#include <array>

class QMessageBox;
class QPushButton;
class QScrollBar;
class Zone_Reception;
class Session_Reception;
class Frm_Aide;
class Historique_Barres;
class Frm_Historique_Barres;
class Tenue_Journal;
class Vue_Liaison;
class Alertes_Barres;
class Suivi_Barres;
class Suivi_Texte;
class Suivi_Sante;
class Suivi_Valeurs;

class frm_Analyse_Bas_Niveau : public QWidget
{
    Q_OBJECT

public:
    explicit frm_Analyse_Bas_Niveau(QWidget *parent = nullptr);
    ~frm_Analyse_Bas_Niveau() override;

    // Closes the port if open, shows the current settings, clears the reception area,
    // opens the port with Variable::Parametres_Port and starts polling. When the port
    // cannot be opened the labels still show the settings, polling stays off and a
    // French message is shown without blocking; a device that is missing, or lost
    // later, is watched for and reopened as it was when it comes back.
    void Initialisation_Affichage_Page();

    // Reception stops where it is: the wait timer and polling off, the port closed.
    // A receive cycle waiting in sleep does not resume. Used by the quit sequence.
    void Arreter_Reception();

    // One read of the session shown: its dump in the area with its frames marked, then
    // the bars they moved.
    void Montrer_Lecture(const Lecture &lecture);

    // What the window shows the reception of, and the area it shows it in.
    Session_Reception &Session();
    Zone_Reception &Zone();

    // A failure met before reception (the settings file could not be read), told at
    // the next entry into reception, ahead of whatever that entry has to say.
    void Prevenir_Au_Demarrage(const Echec &echec);

    // How long "Liaison rétablie" stays before it closes by itself.
    static constexpr int Duree_Liaison_Retablie_Ms = 4000;

    // The message shown when the port could not be opened or was lost; empty otherwise.
    QString Message_Liaison() const;

    // Records every block read, and the bars it moves, in the journal file `chemin`
    // (emptied first), from now on: across entries into reception, losses of the line
    // and clears of the area, until Arreter_Journal. A journal already running is
    // closed first. A failure to begin is only returned; a failure to write later
    // stops the journal with a message, and reception goes on.
    Echec Demarrer_Journal(const QString &chemin);
    // The journal the command line asks for: a failure to begin is also told in the
    // window, once (a program started from the desktop's menu has no terminal).
    Echec Demarrer_Journal_Demande(const QString &chemin);
    void Arreter_Journal();

    // What the frames did to the bars, and the window that charts it (Ctrl+H, or the
    // bars' context menu); the window is created on demand, null while closed.
    Historique_Barres &Historique();
    void Afficher_Historique();
    Frm_Historique_Barres *Fenetre_Historique() const;
    // The alerts set on the bars (their menu entries, colour and journal lines).
    Alertes_Barres &Alertes();

    // What was received read as text, and its window (Ctrl+T, or the area's menu).
    Suivi_Texte &Texte_Recu() { return *m_suivi_texte; }

    // How healthy the line is, and its window (Ctrl+L, or the receiver's context menus).
    Suivi_Sante &Sante() { return *m_suivi_sante; }
    Suivi_Valeurs &Valeurs() { return *m_suivi_valeurs; }

Q_SIGNALS:
    // "Retour à l'écran de paramètrage": the configuration window is wanted over this one.
    void Configuration_Demandee();

    // "Quitter l'application": the program is to end.
    void Quitter_Demande();

    // The window is closing, whoever closed it; the start-up's owner of the windows
    // decides whether the configuration window goes too.
    void Fermee();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Names and descriptions for a screen reader (in a file of its own).
    void Rendre_Accessible();
    void Creer_Controles();
    void Ajuster_Polices();
    void Ordonner_Tabulation();
    void Suivre_Session();
    QPushButton *Bouton_Nomme(const char *nom) const;
    void Afficher_Aide();
    void Signaler(const QString &message);
    void Montrer_Message();
    void Associer_Et_Entrer(qint16 port, const QString &nom);

    Zone_Reception *m_text2;
    std::array<QScrollBar *, Decodeur::Nombre_Barres> m_hscroll1{};
    Session_Reception *m_session;
    QPointer<QMessageBox> m_boite_message;
    QPointer<Frm_Aide> m_aide;
    QString m_message;
    Echec m_echec_demarrage;

    Tenue_Journal *m_tenue_journal = nullptr;
    Vue_Liaison *m_vue_liaison = nullptr;
    Suivi_Barres *m_suivi_barres = nullptr;
    Suivi_Texte *m_suivi_texte = nullptr;
    Suivi_Sante *m_suivi_sante = nullptr;
    Suivi_Valeurs *m_suivi_valeurs = nullptr;
};

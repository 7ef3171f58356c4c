#pragma once
// The receiver window, the program's main working window. It shows the current line
// settings, the hexadecimal dump of everything received (Text2) and eight bars set by
// the robot's frames. It owns the serial link and the receive cycle; entering
// reception (Initialisation_Affichage_Page) is the one place where settings reach
// the port.

#include <QPointer>
#include <QWidget>

#include <array>

class QLabel;
class QMessageBox;
class QPushButton;
class QScrollBar;
class Zone_Reception;
class Liaison_Serie;
class Boucle_Reception;
class Frm_Aide;
class Configuration;
class Historique_Barres;
class Frm_Historique_Barres;

class frm_Analyse_Bas_Niveau : public QWidget
{
    Q_OBJECT

public:
    explicit frm_Analyse_Bas_Niveau(QWidget *parent = nullptr);
    ~frm_Analyse_Bas_Niveau() override;

    // Closes the port if open, shows the current settings, clears the reception area,
    // opens the port with Variable::Parametres_Port and starts polling. When the port
    // cannot be opened the labels still show the settings, polling stays off and a
    // French message is shown without blocking.
    void Initialisation_Affichage_Page();

    // Waits `Temps` milliseconds while the event loop keeps running.
    void sleep(qint16 Temps);

    // The configuration window, shown by "Retour à l'écran de paramètrage".
    void Lier_Configuration(Configuration *configuration);

    // Stops polling, closes the port, closes the configuration window and ends the program.
    void Quitter_Application();

    // Closes this window without closing the configuration window in turn.
    void Fermer_Par_Programme();

    Liaison_Serie &Liaison();
    Boucle_Reception &Boucle();
    Zone_Reception &Zone();

    // The message shown when the port could not be opened or was lost; empty otherwise.
    QString Message_Liaison() const;

    // What the frames did to the bars, and the window that charts it (Ctrl+H, or the
    // bars' context menu); the window is created on demand, null while closed.
    Historique_Barres &Historique();
    void Afficher_Historique();
    Frm_Historique_Barres *Fenetre_Historique() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *objet, QEvent *event) override;

private:
    void Fermer_Port();
    void Afficher_Aide();
    void Signaler(const QString &message);
    void Initialisation_Suivi_Barres();

    QLabel *m_label2, *m_label3, *m_label4, *m_label5, *m_label6, *m_label9;
    Zone_Reception *m_text2;
    std::array<QScrollBar *, 8> m_hscroll1{};
    Liaison_Serie *m_liaison;
    Boucle_Reception *m_boucle;
    QPointer<Configuration> m_configuration;
    QPointer<QMessageBox> m_boite_message;
    QPointer<Frm_Aide> m_aide;
    QString m_message;
    bool m_fermeture_par_programme = false;
    bool m_deja_montre = false;
    Historique_Barres *m_historique = nullptr;
    QPointer<Frm_Historique_Barres> m_fenetre_historique;
};

#pragma once
// A reception session, with no widget inside: the link to the robot, the receive
// cycle, the watch for a device that went away, and the journal. Entering reception
// opens the device the chosen port maps to with the chosen settings; a device that is
// missing, or lost later, is watched for and reopened as it was, provided what comes
// back under its name is that device. What happens is said through signals; the
// receiver window shows it and asks nothing of the link itself.
//
// A port may be mapped to a robot on the network instead (tcp://HÔTE:PORT,
// udp://:PORT): entering reception then reaches it through a network source, which
// the line settings do not concern, and which tries again by itself, at entry as
// after a loss, until the port is closed or reception entered again.

#include "Decodeur.h"
#include "Echec.h"
#include "Identite_Peripherique.h"
#include "Variable.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class Boucle_Reception;
class Journal_Reception;
class Liaison_Serie;
class Relais_Source;
class Source_Reseau;
class Source_Tcp;
class Source_Udp;
class Surveillance_Peripherique;

class Session_Reception : public QObject
{
    Q_OBJECT

public:
    explicit Session_Reception(QObject *parent = nullptr);
    ~Session_Reception() override;

    // How an entry into reception ended.
    enum class Issue {
        Ouverte,        // the line is open and polled
        Reglage_Refuse, // a setting outside its table: nothing was tried
        Absent_Attendu, // the device is missing and watched for
        Absent,         // the device is missing and cannot be watched for
        Refusee,        // the device would not open (a network source: tried again by itself)
        En_Connexion,   // a network source is being reached: Connectee or Refusee follows
    };

    // Closes what was open and ends any watch, then opens the device the port of
    // `parametres` maps to with its settings, and starts polling; at `vitesse_autre`
    // bit/s instead of the list's speed when it is above 0. The journal, if one runs,
    // records the entry.
    Issue Entrer(const Variable::Parametres &parametres, qint32 vitesse_autre = 0);

    // The port closed, then polling off (Timer1).
    void Fermer_Port();

    // Reception stops where it is: the watch off, a waiting cycle ended, then
    // Fermer_Port.
    void Arreter();

    // Where the line stands, for whoever shows it.
    enum class Etat { Ferme, Ouvert, Perdu, En_Attente };
    Etat Etat_Liaison() const;

    // What the line brought since the last entry into reception.
    qint64 Octets_Recus() const { return m_octets; }
    qint64 Blocs_Recus() const { return m_blocs; }

    // The port number and device the link was last opened for, or tried; for a network
    // source, its mapping as written (tcp://robot.local:2000).
    qint16 Port() const { return m_port; }
    QString Peripherique() const;

    // The network source reception was entered on, if any: nullptr for a serial device.
    const Source_Reseau *Reseau() const { return m_reseau; }
    // Waiting for a source that has not been open since the entry into reception (as
    // opposed to one that was lost since).
    bool Jamais_Ouverte() const { return !m_ouverte_depuis_entree; }

    // Why the port is not open: the failure of the last opening tried, or the loss of
    // the line since; Cause::Aucune while it is open.
    Echec Echec_Liaison() const { return m_echec; }

    // Records every block read, and the bars it moves, in the journal file `chemin`
    // (emptied first), from now on: across entries into reception, losses of the line
    // and clears of the area, until Arreter_Journal. A journal already running is
    // closed first. A failure to begin is returned; a failure to write later stops
    // the journal and is said by Journal_Arrete. A journal stopped, or still running
    // when the session ends, ends with a line that says so.
    Echec Demarrer_Journal(const QString &chemin);
    void Arreter_Journal();
    const Journal_Reception &Journal() const { return *m_journal; }
    // A comment line in the journal, when one runs, for an alert that fired on a bar.
    void Noter_Alerte(const QString &alerte);

    // Which scan reads the frames: by blocks (the program's own rule, the default), or
    // every frame of the stream. Nothing is stored here (Choix_Decodage does that).
    void Choisir_Decodage(Decodeur::Regle_Decodage regle);
    Decodeur::Regle_Decodage Decodage() const;

    // The parts, for the window's wiring and for tests.
    Liaison_Serie &Liaison() { return *m_liaison; }
    Boucle_Reception &Boucle() { return *m_boucle; }
    Surveillance_Peripherique &Surveillance() { return *m_surveillance; }

Q_SIGNALS:
    // The line was lost; with `reprise` its device is watched for.
    void Perdue(const Echec &echec, bool reprise);
    // The device came back and opened again: reception goes on where it was.
    void Retablie();
    // A network source answered for the first time since the entry into reception, with
    // no failure said before.
    void Connectee();
    // The device came back but would not open, or another device took its name
    // (Autre_Peripherique: opened only if the user asks). The watch goes on.
    void Refusee(const Echec &echec);
    // A bar moved, already recorded or about to be in the journal.
    void Barre(int index, int valeur);
    // The journal stopped on a failure to write; reception goes on.
    void Journal_Arrete(const Echec &echec);
    // Another scan reads the frames from the next block on.
    void Decodage_Change(Decodeur::Regle_Decodage regle);
    // Reception was entered, whatever came of it: what is counted since entry starts again.
    void Entree();

private:
    void Suivre_Reseau(Source_Reseau *source);
    Issue Entrer_Reseau(const QString &chemin);
    bool Attendre_Retour(bool perte);
    void Noter_Entree(const QString &peripherique, const Variable::Parametres &parametres,
                      qint32 vitesse_autre);
    void Noter(const Echec &echec);

    Liaison_Serie *m_liaison;
    Source_Tcp *m_tcp;
    Source_Udp *m_udp;
    Source_Reseau *m_reseau = nullptr; // the network source in use, or none
    Relais_Source *m_relais;           // what the receive cycle reads
    Boucle_Reception *m_boucle;
    Surveillance_Peripherique *m_surveillance;
    std::unique_ptr<Journal_Reception> m_journal;
    Echec m_echec;
    qint16 m_port = 0;  // the port number the link was last opened for
    QString m_settings; // and its line settings, to reopen it as it was
    qint16 m_flux = 0;
    QString m_ligne_en_service; // the line at the last entry, as the journal describes it
    QString m_chemin_reseau;    // the network source's mapping, as written
    qint64 m_octets = 0;
    qint64 m_blocs = 0;
    bool m_ouverte_depuis_entree = false;
    bool m_en_entree = false;   // Entrer says what happens at once: no signal for it
    bool m_perte_notee = false; // the journal holds a loss not followed by a return
};

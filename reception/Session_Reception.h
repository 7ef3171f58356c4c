#pragma once
// A reception session, with no widget inside: the source of the robot's bytes, the
// receive cycle and the journal. Entering reception makes the source the chosen port's
// address names (Fabrique_Source: a serial device, or a robot on the network) and
// opens it; a source missing or lost later tries to come back by itself (a serial
// device watched for and reopened when it is the same device, a network source tried
// again). The session is the one voice of reception: every read is told once, after
// the frame scan, by Lu; what happens to the line by the other signals. Views listen
// to it alone and ask it, never its parts, what they need of the line.

#include "Boucle_Reception.h"
#include "Compteurs_Noyau.h"
#include "Decodeur.h"
#include "Echec.h"
#include "Identite_Peripherique.h"
#include "Lecture.h"
#include "Source_Octets.h"
#include "Variable.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class Journal_Reception;

class Session_Reception : public QObject
{
    Q_OBJECT

public:
    explicit Session_Reception(QObject *parent = nullptr);
    ~Session_Reception() override;

    // How long the cycle lets bytes settle before it reads them (ms).
    static constexpr qint16 Delai_Stabilisation = Boucle_Reception::Delai_Stabilisation;

    // How an entry into reception ended.
    enum class Issue {
        Ouverte,        // the line is open and polled
        Reglage_Refuse, // a setting outside its table: nothing was tried
        Absent_Attendu, // the device is missing and watched for
        Absent,         // the device is missing and cannot be watched for
        Refusee,        // the source would not open (one that tries again by itself goes on)
        En_Connexion,   // the source is on its way (a TCP connection): Connectee or Refusee follows
    };

    // Closes what was open, then opens the source the port of `parametres` maps to with
    // its settings, and starts polling; at `vitesse_autre` bit/s instead of the list's
    // speed when it is above 0. The journal, if one runs, records the entry; Entree
    // says it, whatever came of it.
    Issue Entrer(const Variable::Parametres &parametres, qint32 vitesse_autre = 0);

    // The port closed, then polling off (Timer1).
    void Fermer_Port();

    // Reception stops where it is: a waiting cycle ended, then Fermer_Port.
    void Arreter();

    // Where the line stands, for whoever shows it.
    enum class Etat { Ferme, Ouvert, Perdu, En_Attente };
    Etat Etat_Liaison() const;
    bool Est_Ouverte() const { return Etat_Liaison() == Etat::Ouvert; }

    // What the line brought since the last entry into reception.
    qint64 Octets_Recus() const { return m_octets; }
    qint64 Blocs_Recus() const { return m_blocs; }
    // A read whose first byte waited longer than this after its arrival (the cycle's own
    // wait is 100 ms of it) is written in the journal, with what was open then.
    static constexpr qint64 Attente_Notee_Ms = 1000;

    // The port number and the address the source was last opened for, or tried, as the
    // port's mapping writes it (/dev/ttyUSB0, tcp://robot.local:2000).
    qint16 Port() const { return m_port; }
    QString Peripherique() const { return m_adresse; }

    // What the source says of itself ("Périphérique /dev/ttyUSB0 — FT232R…"), and what to
    // add about it; empty before the first entry.
    QString Description_Source() const;
    QString Remarque_Source() const;
    // The device open now and the line errors its driver counted; nothing when the
    // source is not an open device, or its driver keeps none.
    std::optional<Identite_Peripherique> Identite() const;
    std::optional<Compteurs_Noyau::Compteurs> Compteurs_Erreurs() const;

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
    // What the program has open, for the journal's note of a read that waited long
    // ("fenêtre « Aide »"); empty when it cannot tell.
    void Decrire_Ouvert_Par(std::function<QString()> decrire) { m_ouvert_par = std::move(decrire); }

    // Which scan reads the frames: by blocks (the program's own rule, the default), or
    // every frame of the stream. Nothing is stored here (Choix_Decodage does that).
    void Choisir_Decodage(Decodeur::Regle_Decodage regle);
    Decodeur::Regle_Decodage Decodage() const;

    // The cycle and the source, read only: their timers and state are for tests and
    // benchmarks to look at (the source is null before the first entry).
    const Boucle_Reception &Boucle() const { return *m_boucle; }
    const Source_Octets *Source() const { return m_source.get(); }

Q_SIGNALS:
    // One read of the cycle, after the frame scan: the bytes with their arrival times,
    // their dump, the frames seen and the bars moved. Already in the journal.
    void Lu(const Lecture &lecture);
    // The line was lost; with `reprise` the source tries to come back by itself.
    void Perdue(const Echec &echec, bool reprise);
    // The source came back and opened again after a failure: reception goes on where it was.
    void Retablie();
    // The source opened for the first time since the entry into reception, with no
    // failure said before.
    void Connectee();
    // The source could not open again, or another device took its name
    // (Autre_Peripherique: opened only if the user asks). It goes on trying.
    void Refusee(const Echec &echec);
    // The journal stopped on a failure to write; reception goes on.
    void Journal_Arrete(const Echec &echec);
    // Another scan reads the frames from the next block on.
    void Decodage_Change(Decodeur::Regle_Decodage regle);
    // Reception was entered, whatever came of it: what is counted since entry starts again.
    void Entree();

private:
    void Suivre_Source();
    void Noter_Lecture(const Lecture &lecture);
    void Noter(const Echec &echec);
    Issue Issue_Ouverture(const Echec &echec) const;

    std::unique_ptr<Source_Octets> m_source; // the one being received, none before the first entry
    Boucle_Reception *m_boucle;
    std::unique_ptr<Journal_Reception> m_journal;
    std::function<QString()> m_ouvert_par;
    Echec m_echec;
    qint16 m_port = 0;
    QString m_adresse;
    QString m_ligne_en_service; // the line at the last entry, as the journal describes it
    qint64 m_octets = 0;
    qint64 m_blocs = 0;
    bool m_ouverte_depuis_entree = false;
    bool m_en_entree = false; // Entrer says what happens at once: no signal for it
};

#pragma once
// The receive cycle, the program's main loop on the user-interface thread. While
// polling is on (Timer1), each time bytes are waiting it lets them settle 100 ms
// (Timer3), reads them all into Tampon, makes their hexadecimal dump for the reception
// area and runs the frame scan, which may move bars; all of it is told in one Lecture.
//
// Timer1 is driven by the source's data notification rather than free-running, so an
// idle port costs nothing; a cycle still starts within a millisecond of bytes
// arriving. The settling wait is Timer3 alone: the cycle returns to the event loop
// while it runs and goes on at its tick, so nothing the user opens in the meantime (a
// dialog, a menu, Qt's own) can hold it. A tick of Timer1 that falls due while a cycle
// waits starts no second cycle: the waiting one reads whatever has arrived by the end
// of its wait. The source itself takes and stamps bytes as they arrive, so their
// arrival times are kept however late the read.

#include "Decodeur.h"
#include "Lecture.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

class QTimer;
class Source_Octets;

class Boucle_Reception : public QObject
{
    Q_OBJECT

public:
    static constexpr qint16 Delai_Stabilisation = 100; // ms

    explicit Boucle_Reception(QObject *parent = nullptr);
    ~Boucle_Reception() override;

    // What the cycle reads from (none: nothing); a cycle that waits reads from the one
    // chosen when its wait ends.
    void Choisir_Source(Source_Octets *source);

    // Polling on or off (Timer1 enabled or disabled).
    void Activer_Timer1(bool actif);
    bool Timer1_Actif() const;

    // Starts a wait of Temps milliseconds and returns at once: Attente_Terminee is 0 until
    // Timer3's tick ends it, and that tick reads when a cycle waits. No event loop of its
    // own runs meanwhile.
    void sleep(qint16 Temps);

    // Ends a running wait at once, and the cycle waiting with it reads nothing. Used
    // when the window closes or the program quits.
    void Interrompre();

    // One cycle: does nothing unless bytes are waiting; otherwise starts the wait,
    // at whose end the bytes are read.
    void Cycle_Reception();

    // Which scan reads the blocks (by blocks unless asked). A change starts the
    // continuous scan afresh: a frame begun before it is dropped.
    void Choisir_Regle(Decodeur::Regle_Decodage regle);
    Decodeur::Regle_Decodage Regle() const { return m_regle; }

    bool Cycle_En_Cours() const;
    // The bytes of the latest read as the scan by blocks left them; in the continuous
    // scan, the start of a frame waiting for its end.
    const QByteArray &Tampon() const;

Q_SIGNALS:
    // What one read brought (possibly nothing, when the source was closed or replaced
    // during the wait), after the frame scan.
    void Lu(const Lecture &lecture);

private:
    void Timer3_Timer();
    void Demander_Cycle();
    void Lire();
    void Decoder(Lecture &lecture);

    Source_Octets *m_source = nullptr;
    QMetaObject::Connection m_arrivees;
    QTimer *m_timer1;
    QTimer *m_timer3;
    QByteArray m_tampon;
    Decodeur::Regle_Decodage m_regle = Decodeur::Regle_Decodage::Blocs;
    Decodeur::Etat_Flux m_flux; // the continuous scan's frame begun in an earlier block
    qint64 m_instant_flux = -1; // and when its first byte arrived
    qint16 m_attente_terminee = 1;
    bool m_timer1_actif = false;
    bool m_cycle_en_cours = false;
};

#pragma once
// The receive cycle, the program's main loop on the user-interface thread. While
// polling is on (Timer1), each time bytes are waiting it lets them settle 100 ms
// (sleep, ended by Timer3), reads them all into Tampon, hands their hexadecimal
// dump to the reception area and runs the frame scan, which may move one bar.
//
// Timer1 is driven by the port's data notification rather than free-running, so an
// idle port costs nothing; a cycle still starts within a millisecond of bytes
// arriving. A tick that falls due while a cycle waits starts no nested cycle: the
// waiting cycle reads whatever has arrived by the end of its wait.

#include "Decodeur.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

class QTimer;
class Source_Octets;

class Boucle_Reception : public QObject
{
    Q_OBJECT

public:
    static constexpr qint16 Delai_Stabilisation = 100; // ms

    explicit Boucle_Reception(Source_Octets &source, QObject *parent = nullptr);
    ~Boucle_Reception() override;

    // Polling on or off (Timer1 enabled or disabled).
    void Activer_Timer1(bool actif);
    bool Timer1_Actif() const;

    // Waits Temps milliseconds while the event loop keeps running.
    void sleep(qint16 Temps);

    // Ends a running wait at once. Used when the window closes or the program
    // quits, which close the port before the waiting cycle resumes: that cycle
    // then reads nothing, since a closed link holds no bytes.
    void Interrompre();

    // One cycle: does nothing unless bytes are waiting.
    void Cycle_Reception();

    // Which scan reads the blocks (by blocks unless asked). A change starts the
    // continuous scan afresh: a frame begun before it is dropped.
    void Choisir_Regle(Decodeur::Regle_Decodage regle);
    Decodeur::Regle_Decodage Regle() const { return m_regle; }

    bool Cycle_En_Cours() const;
    // The bytes of the latest read as the scan by blocks left them; in the continuous
    // scan, the start of a frame waiting for its end.
    const QByteArray &Tampon() const;
    qint16 Attente_Terminee() const;

Q_SIGNALS:
    // The dump of the bytes just read, to append to the reception area.
    void Texte_Recu(const QString &hexa);
    // The bytes of one read, as read (possibly none, when the port was closed or
    // reopened during the wait), before the frame scan runs on them.
    void Bloc_Lu(const QByteArray &octets);
    // A frame asks bar `index` to move to `valeur`.
    void Barre(int index, int valeur);
    // The frames the scan read in the block whose dump Texte_Recu just gave, if any.
    void Trames_Vues(const QList<Decodeur::Trame_Vue> &vues);

private:
    void Timer3_Timer();
    void Demander_Cycle();
    void Decoder(QList<Decodeur::Trame_Vue> &vues);

    Source_Octets &m_source;
    QTimer *m_timer1;
    QTimer *m_timer3;
    QByteArray m_tampon;
    Decodeur::Regle_Decodage m_regle = Decodeur::Regle_Decodage::Blocs;
    Decodeur::Etat_Flux m_flux; // the continuous scan's frame begun in an earlier block
    qint16 m_attente_terminee = 1;
    bool m_timer1_actif = false;
    bool m_cycle_en_cours = false;
};

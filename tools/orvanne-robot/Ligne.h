#pragma once
// The simulator's end of the serial line: a pseudo-terminal it creates (the
// receiver opens the other end, /dev/pts/N) or a real serial device it is given.
// Both are raw, 8N1. Or the robot's end of a network source: a TCP server on
// 127.0.0.1 that serves one receiver at a time, or UDP datagrams sent to an address. A pseudo-terminal
// nobody has open loses what is sent, as a real wire would, instead of piling it up for a later reader. A
// burst larger than the line holds goes out as the reader drains it; a reader that takes nothing for
// Attente_Sans_Progres is taken to have stopped reading.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <chrono>
#include <memory>

namespace Robot {

// How long a burst waits for the line to take even one byte before the reader is
// said to read no more and the rest of the burst is dropped. Long enough for a
// receiver the machine is slow to wake, short enough for a user to see the message
// soon after the receiver stopped. A serial device draining at its speed makes
// progress however slow it is, and each byte the line takes gives the reader that
// long again.
inline constexpr std::chrono::seconds Attente_Sans_Progres(5);

// The wait in force: Attente_Sans_Progres, or the whole number of milliseconds, 1 to
// 60000, that ORVANNE_ROBOT_ATTENTE_LECTEUR_MS gives (the tests shorten it). Read once.
std::chrono::milliseconds Attente_Sans_Progres_Reglee();

// The speeds, in bits per second, that a line can be set to.
QList<int> Vitesses_Possibles();

class Ligne
{
public:
    // The pseudo-terminal's master end; the device to give the receiver is Chemin().
    // Empty result and `erreur` set (French) on failure.
    static std::unique_ptr<Ligne> Creer_Pseudo_Terminal(int vitesse, QString &erreur);

    // A serial device (e.g. /dev/ttyUSB0), set raw at `vitesse`, 8N1, no flow control.
    static std::unique_ptr<Ligne> Ouvrir_Peripherique(const QString &chemin, int vitesse, QString &erreur);

    // A TCP server on 127.0.0.1:`port` (0: a port the system picks). Chemin() is the
    // receiver's mapping, tcp://127.0.0.1:N. The first receiver to connect is served;
    // once it goes, the next one is. What a receiver sends is read and thrown away.
    static std::unique_ptr<Ligne> Servir_Tcp(int port, QString &erreur);

    // Datagrams to `hote_port` ("127.0.0.1:4210", "[::1]:4210", "robot.local:4210"),
    // one a burst (cut where a burst is larger than a datagram holds). Chemin() is
    // udp://HÔTE:PORT. No one can be seen listening: a datagram nobody takes is lost.
    static std::unique_ptr<Ligne> Envoyer_Udp(const QString &hote_port, QString &erreur);

    ~Ligne();
    Ligne(const Ligne &) = delete;
    Ligne &operator=(const Ligne &) = delete;

    QString Chemin() const { return m_chemin; }
    bool Est_Pseudo_Terminal() const { return m_pseudo_terminal; }
    bool Est_Tcp() const { return m_reseau == Reseau::Tcp; }
    // A serial device, whose bytes take their time to leave at the line's speed.
    bool Est_Peripherique() const { return !m_pseudo_terminal && m_reseau == Reseau::Aucun; }

    // Whether a program has the device open. Only a pseudo-terminal can tell
    // (its master sees a hang-up while no one holds the other end), and a TCP
    // server (a receiver is connected: one waiting is taken in now); a serial
    // device and UDP always answer true.
    bool Lecteur_Present();

    enum class Envoi {
        Envoye,
        Sans_Lecteur, // nobody has the pseudo-terminal open: dropped
        Sature,       // the reader does not read: the line's buffer is full, the rest dropped
        Interrompu,   // `arret` became readable or `fin` passed first: the rest not sent
        Echec,        // the device failed (unplugged...): Message_Erreur() says why
    };
    // Sends the whole burst, waiting for room as long as the line drains. `arret` is a
    // descriptor that becomes readable when the program is asked to stop (or -1).
    // Once the line is found saturated, later bursts do not wait again until it takes
    // bytes: a reader that stopped does not slow the robot down burst after burst.
    Envoi Envoyer(QByteArrayView octets, int arret = -1,
                  std::chrono::steady_clock::time_point fin = std::chrono::steady_clock::time_point::max());

    // Throws away whatever the other end wrote to us: the robot listens to nothing.
    void Vider_Entree();

    // Waits until what was written has left (serial device), or returns at once.
    void Attendre_Emission();

    QString Message_Erreur() const { return m_erreur; }

private:
    enum class Reseau { Aucun, Tcp, Udp };
    Ligne(int descripteur, QString chemin, bool pseudo_terminal, Reseau reseau = Reseau::Aucun);
    // TCP: the connected receiver gone, the next one may come.
    void Fermer_Client();
    bool Client_Present();
    qsizetype Ecrire(QByteArrayView octets);

    enum class Attente { Place, Arret, Fin, Sans_Progres, Raccroche, Erreur };
    // Waits for room on the line, until `fin` or until Attente_Sans_Progres_Reglee() has passed
    // since `progres`, the last time the line took bytes. A serial device's output
    // queue that shrinks moves `progres` on: the system reports room only once the
    // queue is well down, which at a slow speed takes longer than that.
    Attente Attendre_Place(int arret, std::chrono::steady_clock::time_point fin,
                           std::chrono::steady_clock::time_point &progres) const;
    int Octets_En_Sortie() const; // a serial device's output queue; -1 for a pseudo-terminal

    int m_descripteur; // TCP: the receiver connected, or -1
    QString m_chemin;
    bool m_pseudo_terminal;
    Reseau m_reseau;
    int m_ecoute = -1;     // TCP: the listening socket
    bool m_sature = false; // the last burst found the line full and not draining
    QString m_erreur;
};

// A symbolic link to the pseudo-terminal, so the receiver can be given a fixed
// path. It replaces a link left by an earlier run (one that points into /dev/pts/)
// and refuses to touch anything else. Removed when destroyed, if it still points
// where it was made to.
class Lien_Symbolique
{
public:
    static std::unique_ptr<Lien_Symbolique> Creer(const QString &chemin, const QString &cible,
                                                  QString &erreur);
    ~Lien_Symbolique();
    Lien_Symbolique(const Lien_Symbolique &) = delete;
    Lien_Symbolique &operator=(const Lien_Symbolique &) = delete;

private:
    Lien_Symbolique(QString chemin, QString cible);

    QString m_chemin;
    QString m_cible;
};

} // namespace Robot

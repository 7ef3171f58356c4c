#pragma once
// Test helpers for the robot simulator: the program started as a child process
// (its path comes from the build, ORVANNE_ROBOT), and its device opened as the
// receiver opens it, with what arrives cut into bursts at every quiet moment of
// more than 25 ms.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <optional>

// A quiet moment longer than this ends a burst. The simulator writes a burst at once, so
// it comes in one read and any short quiet moment will do; kept short, it leaves the most
// room for a reader the machine is slow to wake, whose late read of one burst brings it
// nearer the next.
inline constexpr int Ecart_Entre_Salves_Ms = 25;

// The simulator, stopped (killed if need be) when the test is over.
class Robot_Lance
{
public:
    ~Robot_Lance()
    {
        if (processus.state() != QProcess::NotRunning) {
            processus.kill();
            processus.waitForFinished(5000);
        }
    }

    // Starts it and waits for the device it prints. `entree`, when given, is written
    // to its standard input, which is then closed (--rejouer /dev/stdin).
    bool Demarrer(const QStringList &arguments, const QByteArray &entree = {})
    {
        processus.start(QStringLiteral(ORVANNE_ROBOT), arguments);
        if (!processus.waitForStarted(5000))
            return false;
        if (!entree.isEmpty()) {
            processus.write(entree);
            processus.closeWriteChannel();
        }
        peripherique = Attendre_Ligne(QStringLiteral("Périphérique : ")).value_or(QString());
        return !peripherique.isEmpty();
    }

    // The rest of the first output line that begins with `debut`, once it is there.
    std::optional<QString> Attendre_Ligne(const QString &debut, int delai_ms = 10000)
    {
        const QDeadlineTimer limite(delai_ms);
        for (;;) {
            sortie += QString::fromUtf8(processus.readAllStandardOutput());
            const QStringList lignes = sortie.split(QLatin1Char('\n'));
            for (qsizetype i = 0; i + 1 < lignes.size(); ++i) // complete lines only
                if (lignes[i].startsWith(debut))
                    return lignes[i].mid(debut.size());
            if (limite.hasExpired() || processus.state() == QProcess::NotRunning)
                return std::nullopt;
            processus.waitForReadyRead(int(limite.remainingTime()));
        }
    }

    int Lignes_Commencant_Par(const QString &debut)
    {
        sortie += QString::fromUtf8(processus.readAllStandardOutput());
        int nombre = 0;
        for (const QString &ligne : sortie.split(QLatin1Char('\n')))
            nombre += ligne.startsWith(debut);
        return nombre;
    }

    bool Terminer(int delai_ms = 10000)
    {
        const bool fini = processus.state() == QProcess::NotRunning || processus.waitForFinished(delai_ms);
        sortie += QString::fromUtf8(processus.readAllStandardOutput());
        return fini;
    }

    QProcess processus;
    QString peripherique;
    QString sortie;
};

// The simulator's device opened as the receiver opens it.
class Lecteur
{
public:
    explicit Lecteur(const QString &chemin)
        : m_descripteur(::open(QFile::encodeName(chemin).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~Lecteur()
    {
        if (m_descripteur >= 0)
            ::close(m_descripteur);
    }
    bool Ouvert() const { return m_descripteur >= 0; }

    // Everything until the simulator closes its end, cut into bursts. `fini` tells
    // whether it did close it before the time limit.
    QList<QByteArray> Salves(bool &fini, int delai_ms = 15000)
    {
        QList<QByteArray> salves;
        QElapsedTimer horloge;
        horloge.start();
        qint64 derniere = 0;
        const QDeadlineTimer limite(delai_ms);
        fini = false;
        for (;;) {
            pollfd attente{m_descripteur, POLLIN, 0};
            if (poll(&attente, 1, int(limite.remainingTime())) <= 0)
                break;
            char tampon[4096];
            const ssize_t n = ::read(m_descripteur, tampon, sizeof tampon);
            if (n < 0 && errno == EAGAIN)
                continue;
            if (n <= 0) { // the master is gone: the simulator has stopped
                fini = true;
                break;
            }
            const qint64 instant = horloge.elapsed();
            if (salves.isEmpty() || instant - derniere > Ecart_Entre_Salves_Ms)
                salves << QByteArray();
            salves.last().append(tampon, n);
            derniere = instant;
        }
        return salves;
    }

    // What one read gets once something has arrived.
    QByteArray Lire_Une_Fois(int delai_ms = 10000)
    {
        pollfd attente{m_descripteur, POLLIN, 0};
        if (poll(&attente, 1, delai_ms) <= 0)
            return {};
        char tampon[4096];
        const ssize_t n = ::read(m_descripteur, tampon, sizeof tampon);
        return n > 0 ? QByteArray(tampon, n) : QByteArray();
    }

private:
    int m_descripteur;
};

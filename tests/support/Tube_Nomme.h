#pragma once
// A named pipe in a temporary folder of its own, for the tests of what the program
// writes to one. Its reading end, once opened, reads only when asked, so a test can
// also play a reader that has stopped reading. Everything goes with the object.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

class Tube_Nomme
{
public:
    Tube_Nomme()
        : m_chemin(m_dossier.filePath(QStringLiteral("tube")))
        , m_cree(m_dossier.isValid() && mkfifo(QFile::encodeName(m_chemin).constData(), 0600) == 0)
    {
    }
    ~Tube_Nomme() { Fermer_Lecteur(); }
    Tube_Nomme(const Tube_Nomme &) = delete;
    Tube_Nomme &operator=(const Tube_Nomme &) = delete;

    bool Est_Cree() const { return m_cree; }
    QString Chemin() const { return m_chemin; }

    // Opens the reading end without waiting for a writer.
    bool Ouvrir_Lecteur()
    {
        m_lecteur = open(QFile::encodeName(m_chemin).constData(), O_RDONLY | O_NONBLOCK);
        return m_lecteur >= 0;
    }

    // The reader goes: the pipe has nobody at the other end again.
    void Fermer_Lecteur()
    {
        if (m_lecteur >= 0)
            close(m_lecteur);
        m_lecteur = -1;
    }

    // What was written and not read yet, up to `au_plus` bytes; empty when nothing is.
    QByteArray Lire(qsizetype au_plus = 64 * 1024)
    {
        QByteArray lu(au_plus, '\0');
        const ssize_t taille = m_lecteur >= 0 ? read(m_lecteur, lu.data(), size_t(lu.size())) : -1;
        m_fin_vue = taille == 0;
        lu.truncate(taille > 0 ? qsizetype(taille) : 0);
        return lu;
    }

    // The last Lire found no writer at the other end (none yet, or none any more) and
    // nothing left to read.
    bool Fin_Vue() const { return m_fin_vue; }

    // Makes the pipe hold no more than `octets` (rounded up to a page by the system), so
    // that a writer soon has to wait for the reader. Linux only; false elsewhere.
    bool Limiter_Capacite(int octets)
    {
#ifdef F_SETPIPE_SZ
        return m_lecteur >= 0 && fcntl(m_lecteur, F_SETPIPE_SZ, octets) >= 0;
#else
        Q_UNUSED(octets);
        return false;
#endif
    }

    // Still a pipe: nothing replaced it with a file.
    bool Est_Un_Tube() const
    {
        struct stat etat = {};
        return stat(QFile::encodeName(m_chemin).constData(), &etat) == 0 && S_ISFIFO(etat.st_mode);
    }

private:
    QTemporaryDir m_dossier;
    QString m_chemin;
    bool m_cree;
    int m_lecteur = -1;
    bool m_fin_vue = false;
};

/*
 * Decides whether a path may be written to, opens it without letting a pipe or device hold up the
 * caller, and turns an errno value into a French reason. Journal_Reception::Ouvrir shows the
 * order: Cible_Refusee first, then Ouvrir_Sans_Attendre, then Raison if the open failed. No state
 * is kept between calls. A failed open leaves its number in errno, so the caller must copy it
 * before anything else can change it.
 */
#include "Sortie_Fichier.h"

#include <QFile>
#include <QRegularExpression>

#include <cerrno>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#endif

namespace Sortie_Fichier {

QString Raison(int numero, const QString &repli)
{
    switch (numero) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        return QStringLiteral("disque plein");
    case EACCES:
    case EPERM: return QStringLiteral("accès refusé");
    case EROFS: return QStringLiteral("support en lecture seule");
    case ENOENT: return QStringLiteral("le dossier n'existe pas");
    case EISDIR: return QStringLiteral("c'est un dossier");
    case EIO: return QStringLiteral("erreur d'entrée-sortie, support débranché ?");
    case EFBIG: return QStringLiteral("fichier trop grand");
    // Arises on a descriptor left non-blocking (Ecritures::Sans_Attente) when the pipe is full.
    case EAGAIN: return QStringLiteral("le programme qui lit à l'autre bout ne suit plus");
    case EPIPE: return QStringLiteral("le programme qui lisait à l'autre bout s'est arrêté");
    case ENXIO:
        return QStringLiteral("rien ne lit à l'autre bout (tube sans lecteur ou périphérique absent)");
    // A caller that zeroes errno first lands here with 0 when the failure set no number, and its
    // own text is then used.
    default: return repli.isEmpty() ? QStringLiteral("erreur inconnue") : repli;
    }
}

#ifdef Q_OS_UNIX
bool Est_Terminal(const QString &chemin)
{
    struct stat st
    {};
    // stat looks at the path without opening it and follows symbolic links, so a link to a serial
    // port counts as one. A path that does not exist yet is no terminal.
    if (::stat(QFile::encodeName(chemin).constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
#ifdef Q_OS_LINUX
    // The kernel lists its terminal drivers with the device numbers each serves
    // ("pty_slave  /dev/pts  136 0-1048575 pty:slave").
    QFile pilotes(QStringLiteral("/proc/tty/drivers"));
    if (pilotes.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> lignes = pilotes.readAll().split('\n');
        for (const QByteArray &ligne : lignes) {
            const QList<QByteArray> champs = ligne.simplified().split(' ');
            bool ok = false;
            // The order matters: toUInt sets `ok` before it is read, and an unreadable number
            // gives 0, which could equal a real major.
            if (champs.size() < 4 || champs[2].toUInt(&ok) != major(st.st_rdev) || !ok)
                continue;
            const QList<QByteArray> bornes = champs[3].split('-');
            // A driver with a single minor has no dash, so both ends come from the same text: "64"
            // gives 64 to 64.
            const unsigned int premier = bornes.first().toUInt(), dernier = bornes.last().toUInt();
            if (minor(st.st_rdev) >= premier && minor(st.st_rdev) <= dernier)
                return true;
        }
        // The list could be read, so its silence settles the matter and the device is not opened.
        return false;
    }
#endif
    // Elsewhere only the device itself can say, opened without becoming our terminal.
    const int fd =
        ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal;
}

#else
// A port's name (COM3, \\.\COM12) is the only kind of terminal a file name can reach.
bool Est_Terminal(const QString &chemin)
{
    static const QRegularExpression port(QStringLiteral(R"(^(\\\\\.\\)?COM[0-9]+$)"),
                                         QRegularExpression::CaseInsensitiveOption);
    return port.match(chemin).hasMatch();
}
#endif

QString Cible_Refusee(const QString &chemin)
{
    if (Est_Terminal(chemin))
        return QStringLiteral("c'est un terminal ou un port série, où le programme n'écrit jamais");
    return {};
}

bool Ouvrir_Sans_Attendre(QFile &fichier, QIODevice::OpenMode mode, Ecritures ecritures)
{
#ifdef Q_OS_UNIX
    const QByteArray nom = QFile::encodeName(fichier.fileName());
    struct stat etat = {};
    // Regular files, directories and paths that do not exist yet go to the plain open at the end.
    if (::stat(nom.constData(), &etat) == 0 && !S_ISREG(etat.st_mode) && !S_ISDIR(etat.st_mode)) {
        const int descripteur = ::open(nom.constData(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (descripteur < 0)
            return false;
        // O_NONBLOCK served the open alone here; clearing it lets writes wait for the reader
        // again.
        if (ecritures == Ecritures::Bloquantes)
            ::fcntl(descripteur, F_SETFL, ::fcntl(descripteur, F_GETFL) & ~O_NONBLOCK);
        // Once this succeeds the QFile owns the descriptor and closes it; until then it must be
        // closed here.
        if (fichier.open(descripteur, mode, QFileDevice::AutoCloseHandle))
            return true;
        // close may overwrite errno, which the caller reads.
        const int numero = errno;
        ::close(descripteur);
        errno = numero;
        return false;
    }
#else
    Q_UNUSED(ecritures);
#endif
    return fichier.open(mode);
}

} // namespace Sortie_Fichier

#include "Controle_Peripherique.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace Controle_Peripherique {

namespace {

QByteArray Nom_Systeme(const QString &chemin)
{
    return QFile::encodeName(chemin);
}

// The group that owns the device ("dialout" on Debian and Ubuntu, "uucp" on Arch).
QString Groupe_Du_Peripherique(const QString &chemin)
{
    struct stat st
    {};
    if (::stat(Nom_Systeme(chemin).constData(), &st) == 0 && st.st_gid != 0) {
        group g{};
        group *trouve = nullptr;
        char tampon[4096];
        if (::getgrgid_r(st.st_gid, &g, tampon, sizeof tampon, &trouve) == 0 && trouve)
            return QString::fromLocal8Bit(trouve->gr_name);
    }
    return QStringLiteral("dialout");
}

#ifdef Q_OS_LINUX
// A process that has the terminal numbered `numero` as its controlling terminal
// (field 7 of /proc/PID/stat): the program name and the process number. Read with
// the system's own calls: it runs at every opening, over every process.
std::optional<std::pair<QString, QString>> Session_Du_Terminal(dev_t numero)
{
    DIR *proc = ::opendir("/proc");
    if (!proc)
        return std::nullopt;
    std::optional<std::pair<QString, QString>> trouve;
    while (const dirent *entree = ::readdir(proc)) {
        if (entree->d_name[0] < '1' || entree->d_name[0] > '9')
            continue;
        char chemin[sizeof entree->d_name + 16];
        std::snprintf(chemin, sizeof chemin, "/proc/%s/stat", entree->d_name);
        const int fd = ::open(chemin, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char tampon[512];
        const ssize_t lus = ::read(fd, tampon, sizeof tampon - 1);
        ::close(fd);
        if (lus <= 0)
            continue;
        const QByteArray etat(tampon, qsizetype(lus));
        // "PID (name) state ppid pgrp session tty_nr ...": the name may hold blanks and
        // parentheses, so the fields are counted after its last parenthesis.
        const qsizetype ouverte = etat.indexOf('('), fermee = etat.lastIndexOf(')');
        if (ouverte < 0 || fermee < ouverte)
            continue;
        const QList<QByteArray> champs = etat.mid(fermee + 2).split(' ');
        bool ok = false;
        const quint32 terminal = champs.value(4).toUInt(&ok);
        if (!ok || terminal == 0)
            continue;
        const unsigned int majeur = (terminal >> 8) & 0xfff;
        const unsigned int mineur = (terminal & 0xff) | ((terminal >> 12) & 0xfff00);
        if (majeur == major(numero) && mineur == minor(numero)) {
            trouve = std::pair{QString::fromLocal8Bit(etat.mid(ouverte + 1, fermee - ouverte - 1)),
                               QString::fromLatin1(entree->d_name)};
            break;
        }
    }
    ::closedir(proc);
    return trouve;
}
#endif

} // namespace

bool Est_Present(const QString &chemin)
{
    struct stat st
    {};
    return ::stat(Nom_Systeme(chemin).constData(), &st) == 0;
}

Echec Avant_Ouverture(const QString &chemin)
{
    struct stat st
    {};
    if (::stat(Nom_Systeme(chemin).constData(), &st) != 0) {
        // A loop of symbolic links exists but leads nowhere: saying the device is
        // missing would send the user looking for a cable.
        if (errno == ELOOP)
            return Echec(Cause::Lien_En_Boucle, {chemin});
        return Echec(Cause::Peripherique_Absent, {chemin});
    }
    if (!S_ISCHR(st.st_mode))
        return Echec(Cause::Pas_Un_Port_Serie, {chemin});
#ifdef Q_OS_LINUX
    // Someone's terminal: reading it would take the keystrokes typed in it, and setting
    // it up as a line would break that session.
    if (const auto session = Session_Du_Terminal(st.st_rdev))
        return Echec(Cause::Terminal_De_Session, {chemin, session->first, session->second});
#endif
    return Droits(chemin);
}

// access() answers for the real user, which is who the message is about.
Echec Droits(const QString &chemin)
{
    if (::access(Nom_Systeme(chemin).constData(), R_OK) != 0 && (errno == EACCES || errno == EPERM))
        return Echec(Cause::Acces_Refuse, {chemin, Groupe_Du_Peripherique(chemin)});
    return {};
}

// Only asked once QSerialPort has opened and closed the device again, so this
// brief open changes nothing on a real line.
Echec Terminal(const QString &chemin)
{
    const int fd = ::open(Nom_Systeme(chemin).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return {};
    const bool terminal = ::isatty(fd) == 1;
    ::close(fd);
    return terminal ? Echec() : Echec(Cause::Pas_Un_Port_Serie, {chemin});
}

} // namespace Controle_Peripherique

#include "Peripheriques.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Peripheriques {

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

} // namespace Peripheriques

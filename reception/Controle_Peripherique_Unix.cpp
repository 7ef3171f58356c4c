#include "Controle_Peripherique.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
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
// The controlling terminal's number in one /proc/PID/stat text ("PID (name) state ppid
// pgrp session tty_nr ..."), and where the name lies in it; false when the text is not
// of that form. The name may hold blanks and parentheses, so the fields are counted
// after its last parenthesis. Parsed in place: it runs over every process.
bool Lire_Terminal(const char *etat, size_t longueur, unsigned long &terminal, size_t &ouverte,
                   size_t &fermee)
{
    const char *debut = static_cast<const char *>(std::memchr(etat, '(', longueur));
    const char *fin = nullptr;
    for (const char *c = etat + longueur; c-- > etat;) {
        if (*c == ')') {
            fin = c;
            break;
        }
    }
    if (!debut || !fin || fin < debut)
        return false;
    ouverte = size_t(debut - etat);
    fermee = size_t(fin - etat);
    // After ") ": state, ppid, pgrp, session, then tty_nr.
    const char *c = fin + 1;
    const char *const bout = etat + longueur;
    for (int champ = 0; champ < 4; ++champ) {
        while (c < bout && *c == ' ')
            ++c;
        while (c < bout && *c != ' ')
            ++c;
    }
    while (c < bout && *c == ' ')
        ++c;
    if (c >= bout || *c < '0' || *c > '9')
        return false;
    terminal = 0;
    for (; c < bout && *c >= '0' && *c <= '9'; ++c)
        terminal = terminal * 10 + unsigned(*c - '0');
    return true;
}

// A process that has the terminal numbered `numero` as its controlling terminal
// (field 7 of /proc/PID/stat): the program name and the process number. Read with
// the system's own calls, each file opened relative to /proc: it runs at every
// opening, over every process.
std::optional<std::pair<QString, QString>> Session_Du_Terminal(dev_t numero)
{
    const int dossier = ::open("/proc", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dossier < 0)
        return std::nullopt;
    DIR *proc = ::fdopendir(dossier);
    if (!proc) {
        ::close(dossier);
        return std::nullopt;
    }
    std::optional<std::pair<QString, QString>> trouve;
    while (const dirent *entree = ::readdir(proc)) {
        if (entree->d_name[0] < '1' || entree->d_name[0] > '9')
            continue;
        char chemin[sizeof entree->d_name + 8];
        std::snprintf(chemin, sizeof chemin, "%s/stat", entree->d_name);
        const int fd = ::openat(dossier, chemin, O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            continue;
        char tampon[512];
        const ssize_t lus = ::read(fd, tampon, sizeof tampon);
        ::close(fd);
        unsigned long terminal = 0;
        size_t ouverte = 0, fermee = 0;
        if (lus <= 0 || !Lire_Terminal(tampon, size_t(lus), terminal, ouverte, fermee) || terminal == 0)
            continue;
        const unsigned int majeur = (terminal >> 8) & 0xfff;
        const unsigned int mineur = (terminal & 0xff) | ((terminal >> 12) & 0xfff00);
        if (majeur == major(numero) && mineur == minor(numero)) {
            trouve = std::pair{QString::fromLocal8Bit(tampon + ouverte + 1, qsizetype(fermee - ouverte - 1)),
                               QString::fromLatin1(entree->d_name)};
            break;
        }
    }
    ::closedir(proc); // closes `dossier` too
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

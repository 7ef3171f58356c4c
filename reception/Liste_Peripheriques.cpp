#include "Liste_Peripheriques.h"

#include "Sortie_Fichier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace Liste_Peripheriques {

namespace {

QString &Dossier_Choisi()
{
    static QString dossier;
    return dossier;
}

// Where each link of `dossier` leads (the device's real path), to the link; the
// first link in name order when several lead to one device.
QMap<QString, QString> Liens(const QString &dossier)
{
    QMap<QString, QString> liens;
    const QFileInfoList entrees =
        QDir(dossier).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entree : entrees) {
        if (!entree.isSymLink())
            continue;
        const QString cible = entree.canonicalFilePath(); // empty when the link leads nowhere
        if (!cible.isEmpty() && !liens.contains(cible))
            liens.insert(cible, entree.absoluteFilePath());
    }
    return liens;
}

// A terminal, told without opening it. Linux says so from its list of terminal drivers;
// other Unix systems would have to open the device to ask, so any character device
// counts there.
bool Terminal_Sans_Ouverture(const QString &chemin)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_LINUX)
    struct stat st
    {};
    return ::stat(QFile::encodeName(chemin).constData(), &st) == 0 && S_ISCHR(st.st_mode);
#else
    return Sortie_Fichier::Est_Terminal(chemin);
#endif
}

QString Chemin_Reel(const QString &chemin)
{
    const QString reel = QFileInfo(chemin).canonicalFilePath();
    return reel.isEmpty() ? chemin : reel;
}

} // namespace

QString Dossier_Liens_Stables()
{
    const QString &choisi = Dossier_Choisi();
    return choisi.isEmpty() ? QStringLiteral("/dev/serial/by-id") : choisi;
}

void Changer_Dossier_Liens_Stables(const QString &dossier)
{
    Dossier_Choisi() = dossier;
}

QList<Peripherique> Presents(const QString &dossier)
{
    QMap<QString, QString> liens = Liens(dossier);
    QList<Peripherique> presents;
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        Peripherique d{p.systemLocation(), {}, p.description(), p.manufacturer(), p.serialNumber()};
        d.lien_stable = liens.take(Chemin_Reel(d.chemin));
        presents.append(d);
    }
    // A device the system does not list but a stable link leads to is present all
    // the same; the system names those links after devices it knows, so here they
    // come from elsewhere (a pseudo-terminal standing in for an adapter).
    for (auto l = liens.cbegin(); l != liens.cend(); ++l) {
        const QSerialPortInfo p(l.key());
        presents.append({l.key(), l.value(), p.description(), p.manufacturer(), p.serialNumber()});
    }
    std::sort(presents.begin(), presents.end(),
              [](const Peripherique &a, const Peripherique &b) { return a.chemin < b.chemin; });
    return presents;
}

QStringList Liens_Series(const QString &dossier)
{
    QStringList liens;
    const QFileInfoList entrees = QDir(dossier).entryInfoList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entree : entrees) {
        if (!entree.isSymLink())
            continue;
        const QString cible = entree.canonicalFilePath();
        if (!cible.isEmpty() && Terminal_Sans_Ouverture(cible))
            liens.append(entree.absoluteFilePath());
    }
    return liens;
}

QString Lien_Stable(const QString &chemin, const QString &dossier)
{
    if (chemin.isEmpty())
        return {};
    return Liens(dossier).value(Chemin_Reel(chemin));
}

QString Nom_A_Garder(const QString &chemin, const QString &dossier)
{
    const QString lien = Lien_Stable(chemin, dossier);
    return lien.isEmpty() ? chemin : lien;
}

QString Texte(const Peripherique &peripherique)
{
    QString texte = peripherique.chemin;
    QString quoi = peripherique.description.trimmed();
    const QString fabricant = peripherique.fabricant.trimmed();
    if (!fabricant.isEmpty())
        quoi += quoi.isEmpty() ? fabricant : QStringLiteral(" (%1)").arg(fabricant);
    const QString numero = peripherique.numero_serie.trimmed();
    if (!numero.isEmpty())
        quoi += (quoi.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("n° ") + numero;
    if (!quoi.isEmpty())
        texte += QStringLiteral(" — ") + quoi;
    return texte;
}

bool Est_Integre(const QString &chemin)
{
    static const QRegularExpression integre(QStringLiteral("^/dev/ttyS[0-9]+$"));
    return integre.match(chemin).hasMatch();
}

} // namespace Liste_Peripheriques

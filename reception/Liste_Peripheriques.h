#pragma once
// The serial devices present, each with what the system knows of it (description,
// maker, serial number) and its stable name: the link under /dev/serial/by-id/ that
// leads to it, which names the same adapter whatever number the kernel gives it
// when it is plugged in again.

#include <QList>
#include <QString>
#include <QStringList>

namespace Liste_Peripheriques {

struct Peripherique
{
    QString chemin;       // where the system puts it, e.g. "/dev/ttyUSB0"
    QString lien_stable;  // e.g. "/dev/serial/by-id/usb-FTDI_…-port0"; empty when it has none
    QString description;  // e.g. "FT232R USB UART"
    QString fabricant;    // e.g. "FTDI"
    QString numero_serie; // e.g. "A50285BI"
};

// The folder of stable links: /dev/serial/by-id unless another was set.
QString Dossier_Liens_Stables();

// Reads stable links from `dossier` instead (a folder of symbolic links made by the
// tests); an empty text goes back to /dev/serial/by-id.
void Changer_Dossier_Liens_Stables(const QString &dossier);

// The devices the system lists, and every device a link in `dossier` leads to, each
// once, sorted by path.
QList<Peripherique> Presents(const QString &dossier = Dossier_Liens_Stables());

// The symbolic links in `dossier` that lead to a terminal device (a serial adapter, a
// pseudo-terminal standing for one), sorted by name. Told from the file system and the
// kernel's list of terminal drivers alone: a device opened just to look at it would
// restart many boards.
QStringList Liens_Series(const QString &dossier);

// The link in `dossier` that leads to the same device as `chemin`; empty when none does.
QString Lien_Stable(const QString &chemin, const QString &dossier = Dossier_Liens_Stables());

// What a mapping should keep for `chemin`: its stable link when it has one, else `chemin`.
QString Nom_A_Garder(const QString &chemin, const QString &dossier = Dossier_Liens_Stables());

// "/dev/ttyUSB0 — FT232R USB UART (FTDI), n° A50285BI"; the parts the system does not
// know are left out, down to the bare path.
QString Texte(const Peripherique &peripherique);

// One of the machine's built-in ports (/dev/ttyS0, /dev/ttyS1…), which are always
// listed whether a cable is there or not.
bool Est_Integre(const QString &chemin);

} // namespace Liste_Peripheriques

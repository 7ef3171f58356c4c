#pragma once
// A private settings store for one test executable. Construct it in
// initTestCase, before anything in the process creates a QSettings: it points
// XDG_CONFIG_HOME at a temporary folder, and QSettings reads that variable only
// once per process. The folder and everything stored in it go when the object
// is destroyed (keep it as a member of the test class).

#include <QString>
#include <QTemporaryDir>

class Stockage_Temporaire
{
public:
    Stockage_Temporaire();

    // The temporary folder exists and XDG_CONFIG_HOME names it.
    bool Est_Pret() const;

    // The folder that stands for ~/.config.
    QString Dossier() const;

    // Maps port number `port` to the device `chemin` in the store (section
    // "Ports", key "Com<port>"), replacing any spelling of that key.
    static void Associer_Port(int port, const QString &chemin);

    // Removes every spelling of the key "Com<port>", so the port falls back to
    // its built-in device.
    static void Oublier_Port(int port);

private:
    QTemporaryDir m_dossier;
};

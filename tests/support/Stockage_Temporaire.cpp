/*
 * Redirects the settings to a temporary folder and edits the port mappings kept there. Each edit
 * opens the store, works inside the ports section and syncs, so that the change reaches the file
 * before the call returns.
 */
#include "Stockage_Temporaire.h"

#include "Ports_Series.h"
#include "Stockage.h"

#include <QFile>
#include <QStringList>

Stockage_Temporaire::Stockage_Temporaire()
{
    if (m_dossier.isValid())
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dossier.path()));
}

bool Stockage_Temporaire::Est_Pret() const
{
    return m_dossier.isValid() && qgetenv("XDG_CONFIG_HOME") == QFile::encodeName(m_dossier.path());
}

QString Stockage_Temporaire::Dossier() const
{
    return m_dossier.path();
}

void Stockage_Temporaire::Associer_Port(int port, const QString &chemin)
{
    // Without this, a key spelled com3 could stay beside the new Com3 and leave two devices for
    // one port.
    Oublier_Port(port);
    const auto store = Stockage::Ouvrir_Stockage();
    store->beginGroup(Ports_Series::Section());
    store->setValue(Ports_Series::Cle(port), chemin);
    store->endGroup();
    store->sync();
}

void Stockage_Temporaire::Oublier_Port(int port)
{
    const auto store = Stockage::Ouvrir_Stockage();
    store->beginGroup(Ports_Series::Section());
    const QString cle = Ports_Series::Cle(port);
    const QStringList cles = store->childKeys();
    for (const QString &k : cles) {
        if (k.compare(cle, Qt::CaseInsensitive) == 0)
            store->remove(k);
    }
    store->endGroup();
    store->sync();
}

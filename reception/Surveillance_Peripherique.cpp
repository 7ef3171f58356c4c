#include "Surveillance_Peripherique.h"

#include "Controle_Peripherique.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <iterator>

namespace {

// A path that is still there when the watch begins belongs, most of the time, to
// a device on its way out: it is tried once it has had this long to go.
constexpr int Delai_Deja_Present = 500; // ms

// The folder that holds `chemin`, or the nearest one above it that exists: a whole
// folder can go with the device (/dev/serial/by-id goes with the last adapter) and
// come back with it.
QString Dossier_Existant(const QString &chemin)
{
    QString dossier = QFileInfo(chemin).absolutePath();
    while (!QFileInfo(dossier).isDir()) {
        const QString parent = QFileInfo(dossier).absolutePath();
        if (parent == dossier)
            return {};
        dossier = parent;
    }
    return dossier;
}

} // namespace

Surveillance_Peripherique::Surveillance_Peripherique(QObject *parent)
    : QObject(parent)
    , m_veilleur(new QFileSystemWatcher(this))
    , m_essai(new QTimer(this))
{
    m_essai->setSingleShot(true);
    connect(m_veilleur, &QFileSystemWatcher::directoryChanged, this,
            &Surveillance_Peripherique::Dossier_Change);
    connect(m_essai, &QTimer::timeout, this, &Surveillance_Peripherique::Essayer);
}

Surveillance_Peripherique::~Surveillance_Peripherique() = default;

bool Surveillance_Peripherique::Surveiller(const QString &chemin, Reouverture reouverture)
{
    Arreter();
#ifdef Q_OS_WIN
    Q_UNUSED(chemin);
    Q_UNUSED(reouverture);
    return false;
#else
    if (!QDir::isAbsolutePath(chemin))
        return false;
    m_chemin = chemin;
    const QFileInfo info(chemin);
    m_cible = info.isSymLink() ? info.symLinkTarget() : QString();
    m_reouverture = std::move(reouverture);
    m_active = true;
    Armer();
    if (m_veilleur->directories().isEmpty()) {
        Arreter();
        return false;
    }
    m_present = Controle_Peripherique::Est_Present(m_chemin);
    if (m_present) {
        m_essais_faits = 0;
        m_essai->start(Delai_Deja_Present);
    }
    return true;
#endif
}

void Surveillance_Peripherique::Arreter()
{
    m_active = false;
    m_essai->stop();
    const QStringList dossiers = m_veilleur->directories();
    if (!dossiers.isEmpty())
        m_veilleur->removePaths(dossiers);
    m_reouverture = nullptr;
    m_present = false;
}

bool Surveillance_Peripherique::Active() const
{
    return m_active;
}

QStringList Surveillance_Peripherique::Dossiers_Surveilles() const
{
    return m_veilleur->directories();
}

bool Surveillance_Peripherique::Essai_Prevu() const
{
    return m_essai->isActive();
}

// The folder of the path itself, and, when the path was a link, the folder of the
// device it led to: a link made by the system (/dev/serial/by-id/…) reappears just
// after its device, a link made by hand may stay while its device comes and goes.
void Surveillance_Peripherique::Armer()
{
    QSet<QString> voulus;
    for (const QString &chemin : {m_chemin, m_cible}) {
        if (chemin.isEmpty())
            continue;
        if (const QString dossier = Dossier_Existant(chemin); !dossier.isEmpty())
            voulus.insert(dossier);
    }
    const QStringList actuels = m_veilleur->directories();
    for (const QString &dossier : actuels) {
        if (!voulus.contains(dossier))
            m_veilleur->removePath(dossier);
    }
    for (const QString &dossier : std::as_const(voulus)) {
        if (!actuels.contains(dossier))
            m_veilleur->addPath(dossier);
    }
}

void Surveillance_Peripherique::Dossier_Change()
{
    if (!m_active)
        return;
    Armer();
    const bool present = Controle_Peripherique::Est_Present(m_chemin);
    const bool revenu = present && !m_present;
    m_present = present;
    if (!present) {
        m_essai->stop();
    } else if (revenu) {
        m_essais_faits = 0;
        m_essai->stop();
        Essayer();
    }
}

void Surveillance_Peripherique::Essayer()
{
    if (!m_active)
        return;
    if (!Controle_Peripherique::Est_Present(m_chemin)) {
        m_present = false;
        return;
    }
    const Reouverture reouverture = m_reouverture;
    const std::optional<Echec> resultat = reouverture ? reouverture() : std::nullopt;
    if (!resultat) {
        Arreter();
        return;
    }
    if (!*resultat) {
        Arreter();
        Q_EMIT Retablie();
        return;
    }
    // Gone again before it could be opened: its next return starts the tries afresh.
    if (resultat->cause == Cause::Peripherique_Absent) {
        m_present = false;
        return;
    }
    // Another device took the name, or it is someone's terminal: trying again would
    // change nothing. Said at once; the watch waits for the name to go and come back.
    if (resultat->cause == Cause::Autre_Peripherique || resultat->cause == Cause::Terminal_De_Session) {
        Q_EMIT Refusee(*resultat);
        return;
    }
    if (m_essais_faits < int(std::size(Delais_Essais))) {
        m_essai->start(Delais_Essais[m_essais_faits++]);
        return;
    }
    Q_EMIT Refusee(*resultat);
}

#pragma once
// Waits for a serial device that has gone (a USB adapter pulled, a device missing
// when reception began) to come back, and opens it again at once. It watches the
// folders where the device's name lives with the system's file notifications
// (inotify), so an idle watch costs nothing: no timer runs until a change in those
// folders shows the path again. A device that is back but refuses to open at first
// (its permissions are often set a moment after it appears) is tried again a few
// times over about two seconds.

#include "Echec.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QFileSystemWatcher;
class QTimer;

class Surveillance_Peripherique : public QObject
{
    Q_OBJECT

public:
    // Opens the device again: no failure when it opened, or why it did not. Nothing
    // when it must not be opened any more (the port now names another device): the
    // watch then ends without a word.
    using Reouverture = std::function<std::optional<Echec>()>;

    // Delays between the tries at one return of the device (ms), about two seconds in all.
    static constexpr int Delais_Essais[] = {50, 100, 150, 250, 350, 500, 600};

    explicit Surveillance_Peripherique(QObject *parent = nullptr);
    ~Surveillance_Peripherique() override;

    // Starts watching for `chemin`, replacing any earlier watch. A path that exists
    // already is tried after a short while, should it still be there: a device that
    // is going away often lingers a few milliseconds. False when this system gives
    // no way to watch the path (Windows names its ports outside any folder).
    bool Surveiller(const QString &chemin, Reouverture reouverture);

    // Ends the watch; nothing more is tried.
    void Arreter();

    bool Active() const;

    // The folders watched now, for whoever wants to see what the watch costs.
    QStringList Dossiers_Surveilles() const;

    // A try is due (the only time the watch runs a timer).
    bool Essai_Prevu() const;

Q_SIGNALS:
    // The device opened again; the watch is over.
    void Retablie();

    // The device came back but would not open through all the tries, or what came
    // back under its name is another device (Autre_Peripherique) or someone's
    // terminal (Terminal_De_Session), said at once without trying again. The watch
    // goes on: the name's next return is tried again.
    void Refusee(const Echec &echec);

private:
    void Armer();
    void Dossier_Change();
    void Essayer();

    QFileSystemWatcher *m_veilleur;
    QTimer *m_essai;
    QString m_chemin;
    QString m_cible; // where the path led when the watch began, if it was a link
    Reouverture m_reouverture;
    int m_essais_faits = 0;
    bool m_present = false;
    bool m_active = false;
};

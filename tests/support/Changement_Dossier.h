#pragma once
// Makes a change in a folder, then waits until a watcher of the test's own has been
// told of it, so that the watch under test on that folder has been told as well.

#include <QCoreApplication>
#include <QFileSystemWatcher>
#include <QSignalSpy>
#include <QString>
#include <QtTest>

#include <functional>

inline void Changer_Dossier(const std::function<void()> &changement, const QString &dossier)
{
    QFileSystemWatcher temoin({dossier});
    QSignalSpy change(&temoin, &QFileSystemWatcher::directoryChanged);
    changement();
    QVERIFY(change.wait());
    QCoreApplication::processEvents();
}

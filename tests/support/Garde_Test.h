#pragma once
// A watchdog for one test function, armed in init() and dropped in cleanup(). A test
// waits in event loops (QTRY_*, a spy's wait, the program's own loop) that only the code
// under test ends; when that code hangs there (a receive cycle whose wait never ends,
// say), the wait never returns, so its own ceiling, checked only when it does, never
// fails, and ctest would at last kill the program without a word. This ends it instead,
// failing, and names the test. It fires from the event loop, inside nested loops too; a
// hang that runs no event at all is left to QtTest's own watchdog
// (QTEST_FUNCTION_TIMEOUT, set for every test in tests/CMakeLists.txt).

#include <QTimer>
#include <QtTest>

#include <chrono>

class Garde_Test
{
public:
    // The default leaves room for a loaded machine: a test function here takes a few
    // seconds at most when nothing hangs.
    explicit Garde_Test(std::chrono::seconds plafond = std::chrono::seconds(30))
    {
        m_minuterie.setSingleShot(true);
        QObject::connect(&m_minuterie, &QTimer::timeout, &m_minuterie, [plafond] {
            const char *ligne = QTest::currentDataTag();
            qFatal("%s(%s) toujours en cours après %lld s : le code testé ne rend plus la main",
                   QTest::currentTestFunction(), ligne ? ligne : "", qint64(plafond.count()));
        });
        m_minuterie.start(plafond);
    }

private:
    QTimer m_minuterie;
};

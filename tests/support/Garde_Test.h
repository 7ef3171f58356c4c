#pragma once
// A watchdog over a test program's functions: a member of the test class, it ends the
// program, failing, when one test function (one row of it) has run longer than its
// ceiling. A test waits in event loops (QTRY_*, a spy's wait, the program's own loop)
// that only the code under test ends; when that code hangs there (a receive cycle whose
// wait never ends, say), the wait never returns, its own ceiling is never checked, and
// ctest would at last kill the program without a word. This names the test instead. It
// runs from the event loop, inside nested loops too; a hang that runs no event at all is
// left to QtTest's own watchdog (QTEST_FUNCTION_TIMEOUT, set in tests/CMakeLists.txt).

#include <QByteArray>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <chrono>

class Garde_Test
{
public:
    // The default leaves room for a loaded machine: a test function here takes a few
    // seconds at most when nothing hangs.
    explicit Garde_Test(std::chrono::seconds plafond = std::chrono::seconds(30)) : m_plafond(plafond)
    {
        QObject::connect(&m_minuterie, &QTimer::timeout, &m_minuterie, [this] { Verifier(); });
        m_minuterie.start(std::chrono::seconds(1));
    }

private:
    // Which function and row run now, read on every tick: QtTest says no more.
    void Verifier()
    {
        const char *ligne = QTest::currentDataTag();
        const QByteArray test =
            QByteArray(QTest::currentTestFunction()) + '(' + QByteArray(ligne ? ligne : "") + ')';
        if (test != m_test) {
            m_test = test;
            m_depuis.start();
            return;
        }
        if (m_depuis.hasExpired(std::chrono::milliseconds(m_plafond).count()))
            qFatal("%s toujours en cours après %lld s : le code testé ne rend plus la main",
                   m_test.constData(), qint64(m_plafond.count()));
    }

    const std::chrono::seconds m_plafond;
    QTimer m_minuterie;
    QByteArray m_test;
    QElapsedTimer m_depuis;
};

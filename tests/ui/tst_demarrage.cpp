/*
 * Runs a test object that declares no slots, without creating an application.
 */
#include <QtTest>

class Stub : public QObject
{
    Q_OBJECT
};

QTEST_APPLESS_MAIN(Stub)
#include "tst_demarrage.moc"

#pragma once
// Lets QCOMPARE print a failure it finds different: the cause's number and the
// sentence the user would read.

#include "Echec.h"

#include <QtTest>

inline char *toString(const Cause &cause)
{
    return QTest::toString(QStringLiteral("cause %1 « %2 »").arg(int(cause)).arg(Modele_Echec(cause)));
}

inline char *toString(const Echec &echec)
{
    return QTest::toString(QStringLiteral("cause %1 « %2 »").arg(int(echec.cause)).arg(echec.Message()));
}

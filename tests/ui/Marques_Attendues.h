#pragma once
// A frame marked in the reception area as a test states it: the text it covers, the
// bar and value it tells of, and what became of the frame; printed whole when a
// comparison fails.

#include "Decodeur.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtTest>

struct Marque_Attendue
{
    QString texte;
    int index;
    int valeur;
    Decodeur::Sort_Trame sort;
    friend bool operator==(const Marque_Attendue &, const Marque_Attendue &) = default;
};
using Marques_Attendues = QList<Marque_Attendue>;
Q_DECLARE_METATYPE(Marques_Attendues)

namespace QTest {
template <>
inline char *toString(const Marques_Attendues &marques)
{
    QStringList morceaux;
    for (const Marque_Attendue &m : marques)
        morceaux << QStringLiteral("\"%1\" barre %2 <- %3 (%4)")
                        .arg(m.texte)
                        .arg(m.index)
                        .arg(m.valeur)
                        .arg(int(m.sort));
    return qstrdup(qPrintable(morceaux.join(QStringLiteral(", "))));
}
} // namespace QTest

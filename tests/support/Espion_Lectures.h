#pragma once
// A QSignalSpy for one part of what a reception session tells in its reads (Lu): each
// bar a frame moved ({index, valeur}), each dump ({texte}, reads with bytes only), or
// each read's bytes ({octets}, every read). Header only: it takes the session from the
// test that uses it.

#include "Session_Reception.h"

#include <QList>
#include <QObject>
#include <QTest>
#include <QVariantList>

class Espion_Lectures : public QObject, public QList<QVariantList>
{
public:
    enum class Partie { Barres, Textes, Blocs };

    Espion_Lectures(const Session_Reception &session, Partie partie)
    {
        connect(&session, &Session_Reception::Lu, this, [this, partie](const Lecture &lecture) {
            switch (partie) {
            case Partie::Barres:
                for (const Lecture::Barre_Reglee &barre : lecture.barres)
                    append(QVariantList{barre.index, barre.valeur});
                break;
            case Partie::Textes:
                if (!lecture.hexa.isEmpty())
                    append(QVariantList{lecture.hexa});
                break;
            case Partie::Blocs: append(QVariantList{lecture.octets.octets}); break;
            }
        });
    }

    // As QSignalSpy::wait: true once one more has come within `ms`.
    bool wait(int ms = 5000)
    {
        const qsizetype avant = size();
        return QTest::qWaitFor([this, avant] { return size() > avant; }, ms);
    }
};

#pragma once
// The receiver's eight bars as the tests read them, found by their names (HScroll1_0 to
// HScroll1_7).

#include <QList>
#include <QScrollBar>
#include <QString>
#include <QWidget>

inline constexpr int Barres_Recepteur = 8;

inline QScrollBar *Barre(const QWidget &recepteur, int i)
{
    return recepteur.findChild<QScrollBar *>(QStringLiteral("HScroll1_%1").arg(i));
}

// Where every bar stands, bar 0 first.
inline QList<int> Positions(const QWidget &recepteur)
{
    QList<int> positions;
    for (int i = 0; i < Barres_Recepteur; ++i)
        positions.append(Barre(recepteur, i)->value());
    return positions;
}

#pragma once
// The reception area's state, shared by its two source files: the view itself
// (Zone_Reception.cpp) and the frames marked in it and the frozen display
// (Zone_Reception_Marques.cpp).

#include "Attente_Figee.h"
#include "Marques_Trames.h"
#include "Texte_En_Lignes.h"
#include "Zone_Reception.h"

#include <QBasicTimer>
#include <QFont>
#include <QPoint>

// What the user is looking at, so that it stays in view when the lines are redone.
struct Zone_Reception::Vue
{
    bool a_la_fin;  // following new text
    qsizetype haut; // the first character of the top line
};

struct Zone_Reception::Prive
{
    Texte_En_Lignes texte{Capacite_Minimale};
    QFont police; // the widget's, without kerning, so advances simply add up
    int hauteur_ligne = 1;
    qreal ascendante = 0;
    qsizetype ancre = 0; // the selection runs from the anchor to the cursor
    qsizetype curseur = 0;
    bool glisse = false; // the left button went down in the text and is still down
    QPoint souris;       // where it is, for the scrolling while dragging outside
    QBasicTimer defilement;

    // Positions in the marks count every character appended since the last clear; the
    // text held starts at `decalage` among them, and the next append goes at `flux_fin`.
    Marques_Trames marques;
    qint64 decalage = 0;
    qint64 flux_fin = 0;
    QString dernier_bloc; // the last append, which the next frames seen belong to
    qint64 dernier_bloc_debut = 0;

    // While frozen, new text waits here (bounded like the area) instead of being shown.
    bool fige = false;
    Attente_Figee attente;
};

#pragma once
// The health window's table of the series read in the text lines: per series its last
// value, how many values a second it brings, the time since its last value and its
// state (« figée » once its values stop coming, as a bar whose frames stop). Hidden
// while no series is known, so that a robot that prints no numbers sees the window as
// it always was.

#include <QColor>
#include <QTableWidget>

class Valeurs_Texte;

class Table_Series : public QTableWidget
{
    Q_OBJECT

public:
    explicit Table_Series(QWidget *parent);

    // The series as `valeurs` knows them at `maintenant` (ms since the epoch); only the
    // cells whose text changed are set.
    void Actualiser(const Valeurs_Texte &valeurs, qint64 maintenant);
    // Its headings then its rows, a tab between cells.
    QString Texte() const;

    // What the bars' table and this one share: the colour of a « figée » row, and how long
    // since the last value: "moins d'1 s", "12 s", "3 min", "2 h 07 min", to the second
    // under a minute and to the minute beyond, so that a quiet line changes the window once
    // a second at most, and once a minute once it has been quiet for a while.
    static inline const QColor Couleur_Figee{0xB0, 0x00, 0x00};
    static QString Duree(qint64 ms);

private:
    void Ecrire(int ligne, int colonne, const QString &texte);
};

#pragma once
// The health window's table of the series read in the text lines: per series its last
// value, how many values a second it brings, the time since its last value and its
// state (« figée » once its values stop coming, as a bar whose frames stop). Hidden
// while no series is known, so that a robot that prints no numbers sees the window as
// it always was.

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

private:
    void Ecrire(int ligne, int colonne, const QString &texte);
};

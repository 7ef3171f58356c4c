#pragma once
// How the program turns text into numbers and numbers into text.

#include <QString>
#include <QStringView>

#include <optional>

namespace Nombres {

// The leading decimal number of `texte`: blanks before it are skipped, then an
// optional sign, digits and at most one decimal point. 0 when the text does not
// begin with a number ("12abc" gives 12, "abc" and "" give 0).
double Lecture_Nombre(QStringView texte);

// Rounded to the nearest integer, halves going to the even neighbour (2.5 -> 2,
// 3.5 -> 4, -2.5 -> -2); nothing when the result does not fit 16 bits.
std::optional<qint16> Arrondi_Pair_16(double valeur);

// Rounded down (2.7 -> 2, -2.5 -> -3); nothing when the result does not fit 16 bits.
std::optional<qint16> Arrondi_Inferieur_16(double valeur);

// The program's display form: a blank before a number that is zero or
// positive, a minus sign before a negative one (5 -> " 5", -3 -> "-3").
QString Forme_Affichage(qint64 nombre);

} // namespace Nombres

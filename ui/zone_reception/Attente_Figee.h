#pragma once
// The text that arrives while the reception area is frozen: it waits here, bounded the
// way the area bounds what it shows, until the display is unfrozen. No widget here.

#include <QString>

class Attente_Figee
{
public:
    // `debut` is where `texte` starts among the characters appended since the last clear.
    // Past `maximale` characters only the newest `minimale` or so are kept, from a token's
    // start; returns whether older text was dropped for that.
    bool Ajouter(qint64 debut, const QString &texte, qsizetype minimale, qsizetype maximale);
    QString Prendre(); // the whole waiting text, which leaves it empty
    void Vider();

    bool Vide() const { return m_texte.isEmpty(); }
    const QString &Texte() const { return m_texte; }
    qint64 Debut() const { return m_debut; } // where the waiting text starts

private:
    QString m_texte;
    qint64 m_debut = 0;
};

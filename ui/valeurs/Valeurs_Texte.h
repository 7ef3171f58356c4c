#pragma once
// What the receiver knows of the numbers a robot prints in its text lines, read from
// every read since the program started receiving, whether a window shows them or not:
// per series its last value and unit, its least, greatest and mean value, how many
// values came and when the last one did, and enough of its rhythm to tell its rate and
// whether it stopped coming (« figée », as a bar whose frames stop). No value is kept
// beyond the last: memory stays within a few kilobytes a series, at most
// Lecteur_Valeurs::Series_Maximum series. Pure logic on Qt Core; times are milliseconds
// since the epoch, given by the caller.

#include "Lecteur_Valeurs.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>
#include <span>
#include <vector>

class Valeurs_Texte
{
public:
    // A series is stale once its last value is this many of its usual periods old, its
    // usual period known from this many gaps between its values on.
    static constexpr int Periodes_Avant_Figee = 3;
    static constexpr int Ecarts_Pour_Periode = 2;
    // The rate is taken over this many whole seconds.
    static constexpr int Fenetre_Debit_S = 10;

    struct Serie
    {
        QString nom;
        QString unite; // of its last value
        double derniere = 0;
        double minimum = 0;
        double maximum = 0;
        double somme = 0;
        qint64 nombre = 0;   // values since the start, or the last reset
        qint64 instant = -1; // of the last value; -1: none since the reset
        double Moyenne() const { return nombre > 0 ? somme / double(nombre) : 0; }
    };

    struct Fraicheur
    {
        double valeurs_s = 0;             // over the last Fenetre_Debit_S seconds
        std::optional<qint64> depuis_ms;  // since its last value
        std::optional<qint64> periode_ms; // its usual gap between values
        bool figee = false;
    };

    explicit Valeurs_Texte(qint64 maintenant = 0);

    // One read: its bytes, where the frames the scan found in it begin, and when each
    // byte arrived (see Lecteur_Valeurs::Ajouter). The values read are counted; the
    // answer is the reader's, valid until the next call.
    const Lecteur_Valeurs::Lecture &Ajouter(QByteArrayView octets, std::span<const qsizetype> trames,
                                            const Lecteur_Valeurs::Datation &instant);
    // The line begun is forgotten (reception entered again).
    void Oublier_Ligne() { m_lecteur.Oublier_Ligne(); }

    // « Remettre à zéro »: the counts start again from `maintenant`; the series stay
    // known, in their order, without values.
    void Remettre_A_Zero(qint64 maintenant);

    const std::vector<Serie> &Series() const { return m_series; }
    Fraicheur Etat(int serie, qint64 maintenant) const;
    // The reader's warning (too many series), empty until it is said.
    const QString &Avertissement() const { return m_avertissement; }
    // Grows at every change of what Series() holds, so that a view redraws only then.
    quint64 Generation() const { return m_generation; }

private:
    struct Rythme
    {
        std::array<qint64, 8> ecarts{}; // the latest gaps between its values, in turn
        int nombre_ecarts = 0;
        // Values by whole second, in turn: second, then how many came in it.
        std::array<qint64, Fenetre_Debit_S + 1> secondes{};
        std::array<qint64, Fenetre_Debit_S + 1> comptes{};
    };

    void Compter(const Lecteur_Valeurs::Valeur &valeur);

    Lecteur_Valeurs m_lecteur;
    std::vector<Serie> m_series;
    std::vector<Rythme> m_rythmes; // beside m_series, one for one
    QString m_avertissement;
    qint64 m_depuis;
    quint64 m_generation = 0;
};

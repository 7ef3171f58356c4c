#pragma once
// What the frames did to each bar over the last minutes: the value and time of the last
// frame that set each bar, and every change of value, kept for Duree_Conservee and at
// most Points_Par_Barre changes a bar (the oldest go first), with where the frame that
// made each change lies in the dump when the receiver says so. The
// receiver feeds it from its bar signal whether or not the history window is open; the
// window and the bars' tooltips read it. Times are milliseconds since the epoch.
// No widget here.

#include "Decodeur.h"

#include <QObject>
#include <QString>

#include <array>
#include <deque>
#include <optional>
#include <vector>

class Historique_Barres : public QObject
{
    Q_OBJECT

public:
    static constexpr int Nombre_Barres = Decodeur::Nombre_Barres;
    static constexpr qint64 Duree_Conservee = 60 * 60 * 1000; // the longest window shown
    // An hour of changes at 10 frames a second, each changing the bar: about 1 MB a bar.
    static constexpr int Points_Par_Barre = 36'000;
    static constexpr qint64 Sans_Trame = -1;

    struct Point
    {
        qint64 instant;
        int valeur;
        qint64 trame = Sans_Trame; // the frame's place in the dump (Zone_Reception::Repere_Trame)
    };
    struct Changement
    {
        qint64 instant;
        int barre;
        int valeur;
    };

    explicit Historique_Barres(QObject *parent = nullptr);

    // A frame set `barre` to `valeur` at `instant`; a change of value is kept, and signalled,
    // and true is returned.
    bool Enregistrer(int barre, int valeur, qint64 instant);
    // Where the frame that made one of the bar's last changes lies in the dump: the last
    // one, or `avant_la_derniere` changes before it.
    void Lier_Trame(int barre, qint64 trame, int avant_la_derniere = 0);

    // The last frame that set the bar, if one ever did.
    std::optional<Point> Derniere(int barre) const;
    // The bar's changes, oldest first; the first may be older than Duree_Conservee, as the
    // value the bar held when the kept span begins.
    const std::deque<Point> &Serie(int barre) const;
    // The value the frames had given the bar at `instant`, if any had by then.
    std::optional<int> Valeur_A(int barre, qint64 instant) const;
    // Every change kept, oldest first, all bars together.
    std::vector<Changement> Changements() const;

    // "heure;barre;valeur" then one line per change, ';'-separated so that a spreadsheet in
    // a locale with a decimal comma reads it; local time as 2026-12-24 14:33:05,123.
    QString Texte_Csv() const;

    // "Barre 3 : 64 — 14:33:05,123", or that no frame has set it yet.
    QString Decrire(int barre) const;
    static QString Heure(qint64 instant); // 14:33:05,123

Q_SIGNALS:
    void Valeur_Changee(int barre, int valeur, qint64 instant);

private:
    void Oublier_Avant(qint64 instant);

    std::array<std::deque<Point>, Nombre_Barres> m_series;
    std::array<std::optional<Point>, Nombre_Barres> m_dernieres;
    qint64 m_dernier_instant = 0;
};

#pragma once
// The numbers read in the robot's text lines, as curves for the history window: each
// series' values and their times over the last hour, at most Points_Par_Serie values a
// series (the oldest go first), at most Series_Maximum series. The history window owns
// it and is fed while it is open, so that nothing of it is kept while it is closed; it
// starts from each series' last value. Times are milliseconds since the epoch. No widget.

#include <QObject>
#include <QString>

#include <deque>
#include <optional>
#include <vector>

class Historique_Valeurs : public QObject
{
    Q_OBJECT

public:
    static constexpr int Series_Maximum = 64;
    static constexpr qint64 Duree_Conservee = 60 * 60 * 1000;
    // An hour at 10 values a second; 16 bytes a value, about 0.6 MB a series.
    static constexpr int Points_Par_Serie = 36'000;

    struct Point
    {
        qint64 instant;
        double valeur;
    };
    struct Serie
    {
        QString nom;
        QString unite; // of its last value
        std::deque<Point> points;
    };

    explicit Historique_Valeurs(QObject *parent = nullptr);

    // A value of series `serie` (its place among the series read, from 0, in order) named
    // `nom`; a series past Series_Maximum, or a place that skips one, is ignored.
    void Ajouter(int serie, const QString &nom, double valeur, const QString &unite, qint64 instant);
    // The series at place `serie` is known by `nom`, with no value yet (after a reset).
    void Nommer(int serie, const QString &nom);

    const std::vector<Serie> &Series() const { return m_series; }
    // The series' last value at `instant` or before, if any.
    std::optional<double> Valeur_A(int serie, qint64 instant) const;
    // The least and greatest values of the series `montrees` says are shown, from the
    // value in effect at `debut` to `fin`; nothing when none is there.
    template <typename Montree>
    std::optional<std::pair<double, double>> Bornes(qint64 debut, qint64 fin, Montree montree) const;

    // "heure;dist (cm);batt (V)", then one line per instant a value came at, each value in
    // its series' column, the others empty; ';' between columns and a decimal comma, as
    // the bars' export; local time to the millisecond, as 2026-12-24 14:33:05,123.
    QString Texte_Csv() const;

    // "7,4 V": a value as the history shows it, up to 6 significant digits.
    static QString Nombre(double valeur, const QString &unite = {});

Q_SIGNALS:
    void Valeur_Ajoutee(int serie, qint64 instant);
    void Serie_Ajoutee(int serie);

private:
    std::vector<Serie> m_series;
};

template <typename Montree>
std::optional<std::pair<double, double>> Historique_Valeurs::Bornes(qint64 debut, qint64 fin,
                                                                    Montree montree) const
{
    std::optional<std::pair<double, double>> bornes;
    const auto prendre = [&bornes](double v) {
        bornes = bornes ? std::pair(std::min(bornes->first, v), std::max(bornes->second, v))
                        : std::pair(v, v);
    };
    for (int s = 0; s < int(m_series.size()); ++s) {
        if (!montree(s))
            continue;
        const std::deque<Point> &points = m_series[size_t(s)].points;
        auto p = std::upper_bound(points.begin(), points.end(), debut,
                                  [](qint64 t, const Point &point) { return t < point.instant; });
        if (p != points.begin())
            prendre(std::prev(p)->valeur);
        for (; p != points.end() && p->instant <= fin; ++p)
            prendre(p->valeur);
    }
    return bornes;
}

#pragma once
// The alerts set on the series of values read in the text lines, by series name: a value
// above a limit, a value below a limit, or no value of the series during some
// milliseconds. As for the bars, each fires once when its condition begins (a value that
// crosses the limit, a silence that reaches its length) and again only after it has ended
// (a value back within the limit, a value again). Silences are found by asking at a given
// instant, so a silence fires with no line at all. Times are milliseconds since the epoch.
// No widget, timer or store here.

#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <optional>

namespace Alertes_Valeurs {

enum class Genre {
    Depasse,    // a value goes above the limit
    Passe_Sous, // a value goes below the limit
    Silence,    // no value of the series during the limit, in ms
};
inline constexpr std::array<Genre, 3> Genres = {Genre::Depasse, Genre::Passe_Sous, Genre::Silence};

inline constexpr qint64 Silence_Minimal = 1;
inline constexpr qint64 Silence_Maximal = 24 * 3600 * 1000;

struct Regle
{
    QString serie;
    Genre genre;
    double seuil; // a value, or milliseconds for a silence
};

struct Declenchement
{
    qint64 instant;
    QString serie;
    Genre genre;
    double seuil;
    double valeur; // the value read; for a silence, how long it lasted (= seuil)
};

// "dist = 250 > 200", "dist = 5 < 10", "dist : aucune valeur pendant 2000 ms".
QString Texte(const Declenchement &declenchement);
// "dépasse 200", "passe sous 10", "aucune valeur pendant 2000 ms".
QString Texte(Genre genre, double seuil);
// A limit in the bounds of its kind: a finite value, or a whole number of ms for a silence.
bool Seuil_Valide(Genre genre, double seuil);

} // namespace Alertes_Valeurs

class Regles_Alertes_Valeurs
{
public:
    // Sets (or replaces) the series' alert of that kind; its condition starts unmet, and a
    // silence is counted from `instant`. An empty name or a limit out of its bounds changes
    // nothing and returns false.
    bool Definir(const QString &serie, Alertes_Valeurs::Genre genre, double seuil, qint64 instant);
    void Retirer(const QString &serie, Alertes_Valeurs::Genre genre);
    void Retirer_Serie(const QString &serie);
    std::optional<double> Seuil(const QString &serie, Alertes_Valeurs::Genre genre) const;
    QList<Alertes_Valeurs::Regle> Regles() const; // by name, then by kind
    bool Vide() const { return m_series.isEmpty(); }

    // A value of `serie` read at `instant`: the alerts it fires are appended. True when it
    // ended a silence reached, which is then waited for again.
    bool Valeur(const QString &serie, double valeur, qint64 instant,
                QList<Alertes_Valeurs::Declenchement> &declenchees);
    // The silences that have reached their length by `instant` are appended.
    void Horloge(qint64 instant, QList<Alertes_Valeurs::Declenchement> &declenchees);
    // When the next silence falls due, if one is waited for.
    std::optional<qint64> Prochaine_Echeance() const;
    // Some condition of the series holds now.
    bool En_Alerte(const QString &serie) const;

private:
    struct Etat
    {
        std::optional<double> seuil;
        bool atteint = false; // the condition holds, and has fired
    };
    struct Serie
    {
        std::array<Etat, Alertes_Valeurs::Genres.size()> etats;
        qint64 derniere_valeur = 0; // or when the silence was set, if later
        bool Vide() const;
    };
    static size_t Rang(Alertes_Valeurs::Genre genre) { return size_t(genre); }

    QMap<QString, Serie> m_series; // only the series with some alert set
};

#pragma once
// The alerts set on the bars and when they fire: a value above a limit, a value below a
// limit, or no frame for a bar during some milliseconds. Each fires once when its
// condition begins (a value that crosses the limit, a silence that reaches its length)
// and again only after the condition has ended (a value back within the limit, a frame
// again). Values come from the frames; silences are found by asking at a given instant,
// which the caller's clock does, so a silence fires with no frame at all. Times are
// milliseconds since the epoch. No widget, timer or store here.

#include "Decodeur.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Alertes {

inline constexpr int Nombre_Barres = Decodeur::Barres_Adressables; // the bars frames reach

enum class Genre {
    Depasse,    // the value goes above the limit
    Passe_Sous, // the value goes below the limit
    Silence,    // no frame for the bar during the limit, in ms
};
inline constexpr std::array<Genre, 3> Genres = {Genre::Depasse, Genre::Passe_Sous, Genre::Silence};

// The limits a value alert and a silence take.
inline constexpr int Valeur_Maximale = 255;
inline constexpr int Silence_Minimal = 1;
inline constexpr int Silence_Maximal = 24 * 3600 * 1000;

struct Regle
{
    int barre;
    Genre genre;
    int seuil; // a value 0 to 255, or milliseconds for a silence
};

struct Declenchement
{
    qint64 instant;
    int barre;
    Genre genre;
    int seuil;
    int valeur; // the frame's value; for a silence, how long it lasted (= seuil)
};

// "barre 3 = 250 > 200", "barre 3 = 5 < 10", "barre 3 : aucune trame pendant 2000 ms".
QString Texte(const Declenchement &declenchement);
// "dépasse 200", "passe sous 10", "aucune trame pendant 2000 ms".
QString Texte(Genre genre, int seuil);

} // namespace Alertes

class Regles_Alertes
{
public:
    // Sets (or replaces) the bar's alert of that kind; the kind's condition starts unmet,
    // and a silence is counted from `instant`. A bar out of range or a limit out of its
    // bounds changes nothing and returns false.
    bool Definir(int barre, Alertes::Genre genre, int seuil, qint64 instant);
    void Retirer(int barre, Alertes::Genre genre);
    void Retirer_Barre(int barre);
    std::optional<int> Seuil(int barre, Alertes::Genre genre) const;
    QList<Alertes::Regle> Regles() const; // by bar, then by kind
    bool Vide() const;

    // A frame set `barre` to `valeur` at `instant`: the alerts it fires are appended.
    // True when it ended a silence reached, which is then waited for again.
    bool Trame(int barre, int valeur, qint64 instant, QList<Alertes::Declenchement> &declenchees);
    // The bar has some alert set.
    bool Surveillee(int barre) const;
    // The silences that have reached their length by `instant` are appended.
    void Horloge(qint64 instant, QList<Alertes::Declenchement> &declenchees);
    // When the next silence falls due, if one is waited for.
    std::optional<qint64> Prochaine_Echeance() const;

    // Some condition of the bar holds now (the bar is shown in the alert colour).
    bool En_Alerte(int barre) const;

private:
    struct Etat
    {
        std::optional<int> seuil;
        bool atteint = false; // the condition holds, and has fired
    };
    struct Barre
    {
        std::array<Etat, Alertes::Genres.size()> etats;
        qint64 derniere_trame = 0; // or when the silence was set, if later
    };
    static size_t Rang(Alertes::Genre genre) { return size_t(genre); }

    std::array<Barre, Alertes::Nombre_Barres> m_barres;
};

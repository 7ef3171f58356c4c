#pragma once
// The alerts set on the series of values read in the text lines, kept for the whole run
// and in the settings store, section Section(), one key per alert: the series' name
// percent-encoded (every byte but letters, digits, '-', '.' and '~'), then "_Depasse",
// "_Sous" or "_Silence" (Cle). A name comes from the robot: encoded so, it is one key of
// that section whatever it holds ('/', '\\', '=', '[', a line end...) and cannot reach
// another key or section. Fed every value read; a clock armed for the next silence due
// finds the silences with no line at all; what fires is told and the last
// Declenchements_Gardes kept. No widget here.

#include "Echec.h"
#include "Regles_Alertes_Valeurs.h"

#include <QObject>
#include <QTimer>

#include <deque>

class Alertes_Series : public QObject
{
    Q_OBJECT

public:
    static constexpr int Declenchements_Gardes = 1000;

    static QString Section(); // "Alertes_Valeurs"
    static QString Cle(const QString &serie, Alertes_Valeurs::Genre genre);
    // The series and kind a key of the section names; nothing for a key of no alert.
    static std::optional<std::pair<QString, Alertes_Valeurs::Genre>> Lire_Cle(const QString &cle);

    explicit Alertes_Series(QObject *parent = nullptr);

    // What the store holds; a key that names no alert, or whose limit is out of its
    // bounds, is left out.
    void Charger();

    // Sets, replaces or removes (no seuil) the series' alert of that kind, or all of the
    // series', and stores it; the alert holds for this run whether the store takes it or
    // not, and a store that does not is said.
    Echec Definir(const QString &serie, Alertes_Valeurs::Genre genre, std::optional<double> seuil);
    Echec Retirer_Serie(const QString &serie);
    const Regles_Alertes_Valeurs &Regles() const { return m_regles; }

    // A value of `serie` read at `instant`.
    void Valeur(const QString &serie, double valeur, qint64 instant);

    const std::deque<Alertes_Valeurs::Declenchement> &Declenchements() const { return m_declenchements; }
    bool Horloge_Armee() const { return m_horloge.isActive(); }

Q_SIGNALS:
    void Declenchee(const Alertes_Valeurs::Declenchement &declenchement);
    void Regles_Changees();

private:
    void Horloge();
    void Armer_Horloge();
    void Annoncer(const QList<Alertes_Valeurs::Declenchement> &declenchees);
    Echec Enregistrer(const QList<std::pair<QString, QString>> &valeurs) const;

    Regles_Alertes_Valeurs m_regles;
    std::deque<Alertes_Valeurs::Declenchement> m_declenchements;
    QTimer m_horloge;
    std::optional<qint64> m_echeance; // what the clock is armed for
};

#pragma once
// The alerts set on the bars, kept for the whole run: the receiver feeds them every frame
// that moves a bar, a clock armed for the next silence due finds the silences with no
// frame at all, and what fires is told and kept (the last Declenchements_Gardes, with
// their times) for the history window's list and its chart. The alerts and the choice of
// the bell are kept in the settings store, section Section(), one key per alert
// (Cle(barre, genre): "Barre3_Depasse", "Barre3_Sous", "Barre3_Silence") and Cle_Cloche();
// the eight line settings are not touched. No widget here.

#include "Echec.h"
#include "Regles_Alertes.h"

#include <QObject>
#include <QTimer>

#include <deque>

class Alertes_Barres : public QObject
{
    Q_OBJECT

public:
    static constexpr int Declenchements_Gardes = 1000;

    static QString Section();                            // "Alertes"
    static QString Cle(int barre, Alertes::Genre genre); // "Barre3_Depasse"
    static QString Cle_Cloche();                         // "Cloche"

    explicit Alertes_Barres(QObject *parent = nullptr);

    // What the store holds; a key that does not read as a limit in its bounds is left out,
    // and a bell that is neither 1 nor 0 does not ring.
    void Charger();
    // What Charger leaves out of the store, one sentence each (Alerte_Refusee,
    // Cloche_Refusee), its value quoted as messages quote refused values; none when every
    // alert the store holds is read.
    static QList<Echec> Refus_Stockes();

    // Sets, replaces or removes (no seuil) the bar's alert of that kind, or all of the
    // bar's, then stores them all; the alert holds for this run whether the store takes
    // it or not, and a store that does not is said.
    Echec Definir(int barre, Alertes::Genre genre, std::optional<int> seuil);
    Echec Retirer_Barre(int barre);
    Echec Definir_Cloche(bool sonner);
    bool Cloche() const { return m_cloche; }
    const Regles_Alertes &Regles() const { return m_regles; }

    // A frame set `barre` to `valeur` at `instant` (now when not given).
    void Trame(int barre, int valeur);
    void Trame(int barre, int valeur, qint64 instant);

    // What fired, oldest first.
    const std::deque<Alertes::Declenchement> &Declenchements() const { return m_declenchements; }
    bool En_Alerte(int barre) const { return m_regles.En_Alerte(barre); }
    // The clock is armed (a silence is waited for).
    bool Horloge_Armee() const { return m_horloge.isActive(); }

Q_SIGNALS:
    void Declenchee(const Alertes::Declenchement &declenchement);
    // The bar entered or left its alert state.
    void Etat_Change(int barre);
    // An alert was set or removed, or the bell turned on or off.
    void Regles_Changees();

private:
    struct Lecture;
    static Lecture Lire_Stockage();
    void Horloge();
    void Armer_Horloge();
    void Annoncer(const QList<Alertes::Declenchement> &declenchees);
    Echec Enregistrer() const;

    Regles_Alertes m_regles;
    std::deque<Alertes::Declenchement> m_declenchements;
    QTimer m_horloge;
    std::optional<qint64> m_echeance; // what the clock is armed for
    bool m_cloche = false;
};

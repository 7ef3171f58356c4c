/*
 * Keeps the bars' alert limits in step between a Regles_Alertes object, the settings store and one
 * single-shot timer. Frames come in through Trame and due silences through Horloge; both compare a
 * bar's alert state before and after the rules run, pass what fired to Annoncer, then emit
 * Etat_Change for a bar whose state differs. Changes made by the user go to the rules first, then
 * to the timer, the signals and the store, in that order. m_echeance holds the deadline the timer
 * was last armed for, so Trame can tell whether a new one comes sooner.
 */
#include "Alertes_Barres.h"

#include "Stockage.h"

#include <QDateTime>

#include <algorithm>

using Alertes::Genre;

namespace {

qint64 Maintenant()
{
    return QDateTime::currentMSecsSinceEpoch();
}

} // namespace

QString Alertes_Barres::Section()
{
    return QStringLiteral("Alertes");
}

QString Alertes_Barres::Cle(int barre, Genre genre)
{
    // Indexed by the numeric value of Genre, so the order here must follow the enumeration. These
    // words are part of the stored keys: changing one leaves alerts already stored under the old
    // key unread.
    const char *genres[] = {"Depasse", "Sous", "Silence"};
    return QStringLiteral("Barre%1_%2").arg(barre).arg(QLatin1String(genres[size_t(genre)]));
}

QString Alertes_Barres::Cle_Cloche()
{
    return QStringLiteral("Cloche");
}

Alertes_Barres::Alertes_Barres(QObject *parent) : QObject(parent)
{
    m_horloge.setSingleShot(true);
    m_horloge.setTimerType(Qt::PreciseTimer);
    connect(&m_horloge, &QTimer::timeout, this, &Alertes_Barres::Horloge);
}

// What the store holds of the alerts, and what of it cannot be used.
struct Alertes_Barres::Lecture
{
    QList<Alertes::Regle> regles;
    bool cloche = false;
    QList<Echec> refus;
};

Alertes_Barres::Lecture Alertes_Barres::Lire_Stockage()
{
    const auto store = Stockage::Ouvrir_Stockage();
    Stockage::Instantane stocke(*store);
    Lecture lecture;
    // The bounds of each kind, checked by the rules themselves.
    Regles_Alertes essai;
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre) {
        for (const Genre genre : Alertes::Genres) {
            const auto texte = stocke.Lire(Section(), Cle(barre, genre));
            // A missing key means no alert is set, which is not a refusal.
            if (!texte)
                continue;
            bool lu = false;
            const int seuil = texte->trimmed().toInt(&lu);
            // essai is a scratch object used only for its bounds check, so the instant 0 given to
            // it has no effect on the live rules. Text such as "12.5" already fails toInt and is
            // refused with the bounds quoted, while " 40 " is trimmed and read as 40.
            if (lu && essai.Definir(barre, genre, seuil, 0)) {
                lecture.regles.append({barre, genre, seuil});
                continue;
            }
            const QString bornes = genre == Genre::Silence
                                       ? QStringLiteral("une durée de %1 à %2 ms")
                                             .arg(Alertes::Silence_Minimal)
                                             .arg(Alertes::Silence_Maximal)
                                       : QStringLiteral("un seuil de 0 à %1").arg(Alertes::Valeur_Maximale);
            lecture.refus.append(
                {Cause::Alerte_Refusee, {store->fileName(), Cle(barre, genre), Citer(*texte), bornes}});
        }
    }
    if (const auto cloche = stocke.Lire(Section(), Cle_Cloche())) {
        const QString texte = cloche->trimmed();
        lecture.cloche = texte == QLatin1String("1");
        // Empty text counts as a bell turned off, without a refusal; "2" is also off but is
        // reported, quoted as stored.
        if (!lecture.cloche && !texte.isEmpty() && texte != QLatin1String("0"))
            lecture.refus.append({Cause::Cloche_Refusee, {store->fileName(), Cle_Cloche(), Citer(*cloche)}});
    }
    return lecture;
}

QList<Echec> Alertes_Barres::Refus_Stockes()
{
    return Lire_Stockage().refus;
}

void Alertes_Barres::Charger()
{
    const Lecture lecture = Lire_Stockage();
    // Read once so that all the loaded rules start from the same instant.
    const qint64 maintenant = Maintenant();
    for (const Alertes::Regle &r : lecture.regles)
        m_regles.Definir(r.barre, r.genre, r.seuil, maintenant);
    m_cloche = lecture.cloche;
    Armer_Horloge();
    Q_EMIT Regles_Changees();
}

Echec Alertes_Barres::Definir(int barre, Genre genre, std::optional<int> seuil)
{
    // Taken before the rules change, since setting or removing a limit can itself move the bar in
    // or out of alert.
    const bool etait = m_regles.En_Alerte(barre);
    if (seuil) {
        if (!m_regles.Definir(barre, genre, *seuil, Maintenant()))
            return {};
    } else {
        m_regles.Retirer(barre, genre);
    }
    Armer_Horloge();
    if (etait != m_regles.En_Alerte(barre))
        Q_EMIT Etat_Change(barre);
    Q_EMIT Regles_Changees();
    return Enregistrer();
}

Echec Alertes_Barres::Retirer_Barre(int barre)
{
    const bool etait = m_regles.En_Alerte(barre);
    m_regles.Retirer_Barre(barre);
    Armer_Horloge();
    if (etait)
        Q_EMIT Etat_Change(barre);
    Q_EMIT Regles_Changees();
    return Enregistrer();
}

Echec Alertes_Barres::Definir_Cloche(bool sonner)
{
    m_cloche = sonner;
    Q_EMIT Regles_Changees();
    return Enregistrer();
}

Echec Alertes_Barres::Enregistrer() const
{
    const auto store = Stockage::Ouvrir_Stockage();
    if (!store->isWritable())
        return {Cause::Alertes_Non_Inscriptibles, {store->fileName()}};
    QList<Stockage::Valeur> valeurs;
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre) {
        for (const Genre genre : Alertes::Genres) {
            const auto seuil = m_regles.Seuil(barre, genre);
            // Every bar and kind is listed, not just the one changed; a limit that is not set goes
            // as a null string.
            valeurs.append({Cle(barre, genre), seuil ? QString::number(*seuil) : QString()});
        }
    }
    valeurs.append({Cle_Cloche(), m_cloche ? QStringLiteral("1") : QString()});
    if (!Stockage::Ecrire_Valeurs(*store, Section(), valeurs))
        return {Cause::Alertes_Ecriture_Echouee, {store->fileName()}};
    return {};
}

void Alertes_Barres::Trame(int barre, int valeur)
{
    Trame(barre, valeur, Maintenant());
}

void Alertes_Barres::Trame(int barre, int valeur, qint64 instant)
{
    if (!m_regles.Surveillee(barre))
        return;
    const bool etait = m_regles.En_Alerte(barre);
    QList<Alertes::Declenchement> declenchees;
    // A frame puts the bar's silence off: the clock armed for it then rings early, finds
    // nothing due and is armed again, which costs less than moving it at every frame. It is
    // armed here only when a silence reached begins again to be waited for.
    const bool reprise = m_regles.Trame(barre, valeur, instant, declenchees);
    Annoncer(declenchees);
    if (etait != m_regles.En_Alerte(barre))
        Q_EMIT Etat_Change(barre);
    if (reprise) {
        const auto echeance = m_regles.Prochaine_Echeance();
        // Armed for 5000 with a new deadline of 3000, the clock is moved forward; with 8000 it is
        // left alone, rings at 5000 and is then armed for 8000 by Horloge.
        if (echeance && (!m_echeance || *echeance < *m_echeance))
            Armer_Horloge();
    }
}

void Alertes_Barres::Horloge()
{
    // The deadline has been used up. Left in place, it would look earlier than any new one to a
    // Trame called from a slot during the signals below, and the clock would not be armed there.
    m_echeance.reset();
    std::array<bool, Alertes::Nombre_Barres> etaient{};
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
        etaient[size_t(barre)] = m_regles.En_Alerte(barre);
    QList<Alertes::Declenchement> declenchees;
    m_regles.Horloge(Maintenant(), declenchees);
    Annoncer(declenchees);
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre)
        if (etaient[size_t(barre)] != m_regles.En_Alerte(barre))
            Q_EMIT Etat_Change(barre);
    Armer_Horloge();
}

void Alertes_Barres::Armer_Horloge()
{
    m_echeance = m_regles.Prochaine_Echeance();
    if (!m_echeance) {
        m_horloge.stop();
        return;
    }
    // A deadline already past gives a delay of 0, so the timer fires on the next pass of the event
    // loop. The upper bound keeps the value within int; ringing too early is harmless because
    // Horloge arms the clock again.
    m_horloge.start(int(std::clamp<qint64>(*m_echeance - Maintenant(), 0, Alertes::Silence_Maximal)));
}

void Alertes_Barres::Annoncer(const QList<Alertes::Declenchement> &declenchees)
{
    for (const Alertes::Declenchement &d : declenchees) {
        // Stored before the signal, so a slot reading Declenchements() finds this entry last. Past
        // the limit, the oldest entry is dropped for each one added.
        m_declenchements.push_back(d);
        if (m_declenchements.size() > size_t(Declenchements_Gardes))
            m_declenchements.pop_front();
        Q_EMIT Declenchee(d);
    }
}

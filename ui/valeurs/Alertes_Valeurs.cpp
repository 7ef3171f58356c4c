/*
 * Ties together the alert rules in memory, their copy in the settings store and one timer for the
 * silences. Values read come in through Valeur and silences through Horloge, and both pass what
 * fired to Annoncer, which keeps it and tells it. A change of the rules arms the timer again for
 * the nearest deadline, then signals the change; an edit by the user is written to the store last.
 */
#include "Alertes_Valeurs.h"

#include "Arrivees.h"
#include "Stockage.h"

#include <algorithm>

using Alertes_Valeurs::Genre;

namespace {

// Indexed by the value of Genre, so the order must follow that enum. They are also part of the
// stored keys: changing one would leave the alerts already stored unread.
constexpr const char *Suffixes[] = {"_Depasse", "_Sous", "_Silence"};

qint64 Maintenant()
{
    return Horloge_Arrivees::Maintenant_Ms();
}

} // namespace

QString Alertes_Series::Section()
{
    return QStringLiteral("Alertes_Valeurs");
}

// The series "a_b" with the first suffix gives "a%5Fb_Depasse", which Lire_Cle can split at its
// last '_' without doubt.
QString Alertes_Series::Cle(const QString &serie, Genre genre)
{
    // '_' is encoded too, so the kind's suffix is the only '_' left in the key.
    return QString::fromLatin1(serie.toUtf8().toPercentEncoding(QByteArray(), "_"))
           + QLatin1String(Suffixes[size_t(genre)]);
}

std::optional<std::pair<QString, Genre>> Alertes_Series::Lire_Cle(const QString &cle)
{
    const qsizetype coupure = cle.lastIndexOf(QLatin1Char('_'));
    // Refuses a key with no '_' and one with nothing before it, which would name no series.
    if (coupure <= 0)
        return std::nullopt;
    const QStringView suffixe = QStringView(cle).mid(coupure);
    for (const Genre genre : Alertes_Valeurs::Genres) {
        if (suffixe != QLatin1String(Suffixes[size_t(genre)]))
            continue;
        const QString serie =
            QString::fromUtf8(QByteArray::fromPercentEncoding(cle.left(coupure).toLatin1()));
        // Only the program's own spelling of the name is taken: the key it would write.
        if (serie.isEmpty() || Cle(serie, genre) != cle)
            return std::nullopt;
        // Reached only by a key that encodes back to itself: "a%5fb_Sous" decodes to "a_b" but
        // would be written with "%5F", so it is refused and one alert cannot have two keys.
        return std::pair{serie, genre};
    }
    return std::nullopt;
}

Alertes_Series::Alertes_Series(QObject *parent) : QObject(parent)
{
    m_horloge.setSingleShot(true);
    m_horloge.setTimerType(Qt::PreciseTimer);
    connect(&m_horloge, &QTimer::timeout, this, &Alertes_Series::Horloge);
}

void Alertes_Series::Charger()
{
    const auto store = Stockage::Ouvrir_Stockage();
    store->beginGroup(Section());
    const QStringList cles = store->childKeys();
    // One instant for the whole load, so the rules read together all start from the same moment.
    const qint64 maintenant = Maintenant();
    for (const QString &cle : cles) {
        const auto alerte = Lire_Cle(cle);
        if (!alerte)
            continue;
        bool lu = false;
        const double seuil = store->value(cle).toString().trimmed().toDouble(&lu);
        if (lu)
            m_regles.Definir(alerte->first, alerte->second, seuil, maintenant);
    }
    store->endGroup();
    Armer_Horloge();
    Q_EMIT Regles_Changees();
}

Echec Alertes_Series::Definir(const QString &serie, Genre genre, std::optional<double> seuil)
{
    if (seuil) {
        // A limit the rules refuse changes nothing: no signal, no write, and the timer stays as it
        // was.
        if (!m_regles.Definir(serie, genre, *seuil, Maintenant()))
            return {};
    } else {
        m_regles.Retirer(serie, genre);
    }
    Armer_Horloge();
    Q_EMIT Regles_Changees();
    // 17 significant digits are enough for a double to be read back exactly as it was set.
    return Enregistrer({{Cle(serie, genre), seuil ? QString::number(*seuil, 'g', 17) : QString()}});
}

Echec Alertes_Series::Retirer_Serie(const QString &serie)
{
    m_regles.Retirer_Serie(serie);
    Armer_Horloge();
    Q_EMIT Regles_Changees();
    // A key for each kind is listed, whether or not the series had that alert, and all go in one
    // write.
    QList<std::pair<QString, QString>> valeurs;
    for (const Genre genre : Alertes_Valeurs::Genres)
        valeurs.append({Cle(serie, genre), QString()});
    return Enregistrer(valeurs);
}

Echec Alertes_Series::Enregistrer(const QList<std::pair<QString, QString>> &valeurs) const
{
    const auto store = Stockage::Ouvrir_Stockage();
    if (!store->isWritable())
        return {Cause::Alertes_Non_Inscriptibles, {store->fileName()}};
    if (!Stockage::Ecrire_Valeurs(*store, Section(), valeurs))
        return {Cause::Alertes_Ecriture_Echouee, {store->fileName()}};
    return {};
}

void Alertes_Series::Valeur(const QString &serie, double valeur, qint64 instant)
{
    if (m_regles.Vide())
        return;
    QList<Alertes_Valeurs::Declenchement> declenchees;
    const bool reprise = m_regles.Valeur(serie, valeur, instant, declenchees);
    Annoncer(declenchees);
    // A value puts the series' silence off: the clock armed for it then rings early, finds
    // nothing due and is armed again. It is armed here only when a silence reached begins
    // again to be waited for.
    if (reprise) {
        const auto echeance = m_regles.Prochaine_Echeance();
        // Armed again only if the new deadline comes before the one already waited for, which
        // spares restarting the timer on each value.
        if (echeance && (!m_echeance || *echeance < *m_echeance))
            Armer_Horloge();
    }
}

void Alertes_Series::Horloge()
{
    // Cleared before anything is told: a slot that calls Valeur meanwhile then sees that no
    // deadline is armed, not the one that has just passed.
    m_echeance.reset();
    QList<Alertes_Valeurs::Declenchement> declenchees;
    m_regles.Horloge(Maintenant(), declenchees);
    Annoncer(declenchees);
    Armer_Horloge();
}

void Alertes_Series::Armer_Horloge()
{
    m_echeance = m_regles.Prochaine_Echeance();
    if (!m_echeance) {
        m_horloge.stop();
        return;
    }
    // A deadline already passed gives 0 and rings as soon as the event loop runs. The upper bound
    // is applied before the narrowing to int; a ring that comes too early finds nothing due and
    // arms the timer again.
    m_horloge.start(
        int(std::clamp<qint64>(*m_echeance - Maintenant(), 0, Alertes_Valeurs::Silence_Maximal)));
}

void Alertes_Series::Annoncer(const QList<Alertes_Valeurs::Declenchement> &declenchees)
{
    for (const Alertes_Valeurs::Declenchement &d : declenchees) {
        // Kept before it is told, so a slot that reads Declenchements finds this one in it, as the
        // last.
        m_declenchements.push_back(d);
        if (m_declenchements.size() > size_t(Declenchements_Gardes))
            m_declenchements.pop_front();
        Q_EMIT Declenchee(d);
    }
}

/*
 * Keeps the session, the reception area and the stored setting in step on the rule that finds
 * frames. The constructor passes the stored rule to the session; later choices come from the area,
 * go to the session first and then to the store, and the session's signal brings them back to the
 * area. Each read also feeds m_guet, whose proposal becomes the area's notice until the user
 * refuses it. Failures to store share one message box.
 */
#include "Tenue_Decodage.h"

#include "Choix_Decodage.h"
#include "Placement.h"
#include "Session_Reception.h"
#include "Stockage.h"
#include "Zone_Reception.h"

#include <QMessageBox>
#include <QWidget>

Tenue_Decodage::Tenue_Decodage(QWidget *fenetre, Session_Reception &session, Zone_Reception &zone)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_session(session)
    , m_zone(zone)
    , m_offre_refusee(Offre_Refusee())
{
    connect(&session, &Session_Reception::Decodage_Change, &zone, &Zone_Reception::Indiquer_Decodage);
    connect(&zone, &Zone_Reception::Decodage_Demande, this,
            [this](Decodeur::Regle_Decodage regle) { Choisir_Et_Enregistrer(regle); });
    session.Choisir_Decodage(Choix_Decodage::Lire());
    // Told directly, so that the area shows the rule in use whether or not the choice above sent a
    // signal.
    zone.Indiquer_Decodage(session.Decodage());

    connect(&session, &Session_Reception::Lu, this, &Tenue_Decodage::Suivre_Lecture);
    // Another scan, or a new entry: what the frames did before says nothing of now.
    const auto oublier = [this] {
        // The watch and the notice are cleared together; otherwise the area would keep an offer
        // the watch no longer holds.
        m_guet.Oublier();
        m_zone.Indiquer_Offre_Decodage({});
    };
    connect(&session, &Session_Reception::Decodage_Change, this, oublier);
    connect(&session, &Session_Reception::Entree, this, oublier);
    connect(&zone, &Zone_Reception::Offre_Decodage_Refusee, this, &Tenue_Decodage::Refuser_Offre);
}

Echec Tenue_Decodage::Choisir_Et_Enregistrer(Decodeur::Regle_Decodage regle)
{
    m_session.Choisir_Decodage(regle);
    const Echec echec = Choix_Decodage::Enregistrer(regle);
    if (echec)
        Signaler(echec);
    return echec;
}

QString Tenue_Decodage::Cle_Offre()
{
    return QStringLiteral("Proposer_Decodage_Flux");
}

bool Tenue_Decodage::Offre_Refusee()
{
    const auto store = Stockage::Ouvrir_Stockage();
    const auto texte =
        Stockage::Lire_Valeur(*store, QString::fromLatin1(Stockage::Section_Reception), Cle_Offre());
    // A missing value does not count as a refusal. Case and surrounding blanks are ignored, so "
    // Non " does.
    return texte.value_or(QString()).trimmed().compare(QLatin1String("non"), Qt::CaseInsensitive) == 0;
}

void Tenue_Decodage::Suivre_Lecture(const Lecture &lecture)
{
    if (m_offre_refusee || (lecture.trames.isEmpty() && lecture.regle == Decodeur::Regle_Decodage::Blocs))
        return;
    // The first frame's own time, or the time of the read when it holds no frame.
    const qint64 premiere = lecture.trames.isEmpty()
                                ? lecture.instant_lecture
                                : lecture.Instant_Trame(lecture.trames.front().position);
    // Noted before the read is judged, so that the notice is cleared only when an offer has just
    // lapsed, not at every read without one.
    const bool avant = m_guet.Proposition().has_value();
    m_guet.Lecture(lecture.regle, lecture.trames, premiere, lecture.instant_lecture);
    const auto offre = m_guet.Proposition();
    if (offre)
        m_zone.Indiquer_Offre_Decodage(Guet_Decodage::Texte(*offre));
    else if (avant)
        m_zone.Indiquer_Offre_Decodage({});
}

void Tenue_Decodage::Refuser_Offre()
{
    // Set before the store is opened: Suivre_Lecture stops at once, even if the writing fails.
    m_offre_refusee = true;
    m_guet.Oublier();
    const auto store = Stockage::Ouvrir_Stockage();
    // The notice is gone for this run whatever comes of the writing.
    if (!store->isWritable())
        Signaler({Cause::Decodage_Non_Inscriptible, {store->fileName()}});
    else if (!Stockage::Ecrire_Valeurs(*store, QString::fromLatin1(Stockage::Section_Reception),
                                       {{Cle_Offre(), QStringLiteral("non")}}))
        Signaler({Cause::Decodage_Ecriture_Echouee, {store->fileName()}});
}

// Never blocking: reception goes on behind it.
void Tenue_Decodage::Signaler(const Echec &echec)
{
    // The pointer becomes null when the box is destroyed, and a new one is then made. While it
    // lives, a later failure replaces its text.
    if (!m_boite) {
        m_boite = Placement::Avertissement(m_fenetre, QStringLiteral("Message_Decodage"),
                                           m_fenetre->windowTitle(), Qt::NonModal);
    }
    m_boite->setText(echec.Message());
    Placement::Montrer_Sur(m_boite, m_fenetre);
}

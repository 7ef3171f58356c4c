/*
 * Builds the failure sentences for a port by nesting: a helper returns an Echec whose Message()
 * text is appended to, or becomes a value of, the next one. Ouverture extends the cause's own text
 * according to its kind, then wraps the result in Port_Non_Ouvert with the port number. Perte
 * picks a single sentence, testing for a network address first. Nothing is remembered between
 * calls; the devices present are listed afresh when the advice needs them.
 */
#include "Echec_Port.h"

#include "Adresse_Reseau.h"
#include "Controle_Peripherique.h"
#include "Identite_Peripherique.h"
#include "Ports_Series.h"

#include <QStringList>

namespace Echec_Port {

namespace {

Echec Liste_Peripheriques_Presents(const QStringList &presents)
{
    if (presents.isEmpty())
        return Echec(Cause::Aucun_Peripherique_Present);
    return Echec(Cause::Peripheriques_Presents, {presents.join(QStringLiteral(", "))});
}

Echec Conseil_Association(int port, const QStringList &presents)
{
    const QString exemple = presents.isEmpty() ? Ports_Series::Exemple_Peripherique() : presents.first();
    return Echec(Cause::Conseil_Association, {QString::number(port), Ports_Series::Cle(port), exemple,
                                              Ports_Series::Section(), Ports_Series::Fichier_Stockage()});
}

// The failures of a network source, which tries again by itself after each.
bool Cause_Reseau(Cause cause)
{
    // A cause missing from this list falls to false, and Ouverture then leaves out the
    // reconnection notice.
    switch (cause) {
    case Cause::Connexion_Refusee:
    case Cause::Hote_Inconnu:
    case Cause::Reseau_Injoignable:
    case Cause::Connexion_Delai:
    case Cause::Connexion_Fermee:
    case Cause::Connexion_Reinitialisee:
    case Cause::Connexion_Sans_Reponse:
    case Cause::Multidiffusion_Refusee:
    case Cause::Reseau_Erreur:
    case Cause::Ecoute_Udp_Impossible: return true;
    default: return false;
    }
}

} // namespace

Echec Ouverture(int port, const Echec &cause, bool reprise)
{
    // An Echec that tests false is no failure and must not be wrapped into one; Port_Inexistant
    // goes back unwrapped too.
    if (!cause || cause.cause == Cause::Port_Inexistant)
        return cause;
    QString pourquoi = cause.Message();
    switch (cause.cause) {
    case Cause::Peripherique_Absent: {
        // One listing feeds both sentences, so the example path in the advice is the first device
        // just named.
        const QStringList presents = Controle_Peripherique::Presents();
        pourquoi += u' ' + Liste_Peripheriques_Presents(presents).Message() + u' '
                    + Conseil_Association(port, presents).Message();
        // The watch takes precedence over the pseudo-terminal advice. Both mid(0, 1) and value(0)
        // accept a cause without values, giving an empty list or string.
        if (reprise)
            pourquoi += u' ' + Echec(Cause::Reprise_Attendue, cause.valeurs.mid(0, 1)).Message();
        else if (Identite::Est_Pseudo_Terminal_Nu(cause.valeurs.value(0)))
            pourquoi += u' ' + Echec(Cause::Pseudo_Terminal_Sans_Retour).Message();
        break;
    }
    case Cause::Pas_Un_Port_Serie:
    case Cause::Lien_En_Boucle:
        pourquoi += u' ' + Conseil_Association(port, Controle_Peripherique::Presents()).Message();
        break;
    default:
        if (Cause_Reseau(cause.cause))
            pourquoi += QStringLiteral(". ") + Echec(Cause::Reconnexion_Attendue).Message();
        break;
    }
    return Echec(Cause::Port_Non_Ouvert, {QString::number(port), pourquoi});
}

Echec Perte(int port, const QString &chemin, const Echec &cause, bool reprise)
{
    if (Adresse_Reseau::Est_Reseau(chemin))
        return Echec(Cause::Source_Reseau_Perdue, {chemin, QString::number(port), cause.Message()});
    // For /dev/pts/3 this applies only without `reprise`; with it, the sentence is
    // Liaison_Perdue_Reprise.
    if (!reprise && Identite::Est_Pseudo_Terminal_Nu(chemin))
        return Echec(Cause::Liaison_Perdue_Pseudo_Terminal,
                     {chemin, QString::number(port), cause.Message(),
                      Echec(Cause::Pseudo_Terminal_Sans_Retour).Message()});
    return Echec(reprise ? Cause::Liaison_Perdue_Reprise : Cause::Liaison_Perdue,
                 {chemin, QString::number(port), cause.Message()});
}

} // namespace Echec_Port

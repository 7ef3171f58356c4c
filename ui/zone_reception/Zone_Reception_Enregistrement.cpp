// The reception area's saving: the dump's text, and "Enregistrer le vidage sous";
// the dialog and the writing itself are Enregistrement_Fichier's.

#include "Zone_Reception.h"

#include "Enregistrement_Fichier.h"

#include <QDateTime>

namespace {

constexpr auto Ligne_Debut_Perdu = "# Le début de la réception manque : la zone n'en gardait que la fin.\n";

// A dump's bytes: `texte` as UTF-8, after one line saying so when older text was
// dropped (`debut_perdu`).
QByteArray Contenu_Vidage(const QString &texte, bool debut_perdu)
{
    return (debut_perdu ? QByteArray(Ligne_Debut_Perdu) : QByteArray()) + texte.toUtf8();
}

Echec Ecrire(const QString &chemin, const QString &texte, bool debut_perdu)
{
    return Enregistrement_Fichier::Ecrire_Fichier(chemin, Contenu_Vidage(texte, debut_perdu),
                                                  Cause::Vidage_Ecriture_Echouee);
}

// `contenu` is a function, not a text, so that the dump is built only once a path has been chosen:
// what arrived while the dialog was open is saved too.
void Enregistrer_Sous(QWidget *contexte, const std::function<QByteArray()> &contenu)
{
    // Local time to the second, so dumps saved in different seconds are offered different names;
    // no colon, which Windows refuses in a file name.
    const QString nom = QStringLiteral("vidage-%1.txt")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Both lambdas hold copies, since the references passed in may be gone if the answer comes
    // after this function has returned.
    Enregistrement_Fichier::Demander_Fichier(
        contexte, QStringLiteral("Enregistrer le vidage sous"), nom,
        [contexte, contenu](const QString &chemin) {
            Enregistrement_Fichier::Ecrire_Fichier_Puis(
                contexte, chemin, contenu(), Cause::Vidage_Ecriture_Echouee, [contexte](const Echec &echec) {
                    // An Echec tests true when there is a failure; a success is not announced.
                    if (echec)
                        Enregistrement_Fichier::Signaler_Echec(contexte, QStringLiteral("Message_Vidage"),
                                                               echec);
                });
        });
}

} // namespace

Echec Zone_Reception::Enregistrer_Vidage(const QString &chemin) const
{
    // While the display is frozen, toPlainText() also holds what waits, so the file can have more
    // than the screen shows.
    return Ecrire(chemin, toPlainText(), m_contenu.Debut_Perdu());
}

bool Zone_Reception::Debut_Perdu() const
{
    return m_contenu.Debut_Perdu();
}

void Zone_Reception::Indiquer_Journal(bool actif)
{
    m_journal_actif = actif;
}

void Zone_Reception::Indiquer_Decodage(Decodeur::Regle_Decodage regle)
{
    m_decodage = regle;
    // Going back to Blocs does not bring the notice back: the next Indiquer_Offre_Decodage with a
    // text does.
    if (regle != Decodeur::Regle_Decodage::Blocs)
        Retirer_Offre();
}

void Zone_Reception::Enregistrer_Vidage_Sous()
{
    Enregistrer_Sous(this, [this] { return Contenu_Vidage(toPlainText(), m_contenu.Debut_Perdu()); });
}

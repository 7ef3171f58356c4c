#include "Journal_Reception.h"

#include "Format_Journal.h"
#include "Sortie_Fichier.h"

#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// A text from elsewhere (a device path, a message) must stay on its comment line:
// a line break inside it would start a record of its own.
QString Sur_Une_Ligne(QString texte)
{
    for (QChar &c : texte) {
        if (c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return texte;
}

// Written to a file that has since been removed, the lines would go nowhere anyone can
// read them. (A renamed journal carries on under its new name.) Only Unix tells how
// many names a file still has; elsewhere the journal goes on writing.
#ifdef Q_OS_UNIX
bool Fichier_Supprime(const QFile &fichier)
{
    struct stat etat = {};
    return fstat(fichier.handle(), &etat) == 0 && etat.st_nlink == 0;
}
#else
bool Fichier_Supprime(const QFile &)
{
    return false;
}
#endif

} // namespace

QString Journal_Reception::Version()
{
    return QStringLiteral(ORVANNE_VERSION);
}

Echec Journal_Reception::Ouvrir(const QString &chemin, const QString &ligne)
{
    Fermer();
    m_chemin = chemin;
    if (const QString refus = Sortie_Fichier::Cible_Refusee(chemin); !refus.isEmpty())
        return {Cause::Journal_Ouverture_Impossible, {chemin, refus}};
    m_fichier.setFileName(chemin);
    // Unbuffered: every write goes straight to the system, so nothing is held back.
    errno = 0;
    if (!Sortie_Fichier::Ouvrir_Sans_Attendre(
            m_fichier, QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered,
            Sortie_Fichier::Ecritures::Sans_Attente)) {
        const int numero = errno;
        return {Cause::Journal_Ouverture_Impossible,
                {chemin, Sortie_Fichier::Raison(numero, m_fichier.errorString())}};
    }
    m_debut = Horloge_Arrivees::Maintenant_Ms();
    const QDateTime maintenant = QDateTime::currentDateTime();
    Echec echec = Ecrire(QStringLiteral("# Orvanne %1, journal commencé le %2 à %3 ; %4\n")
                             .arg(Version(), maintenant.toString(QStringLiteral("yyyy-MM-dd")),
                                  maintenant.toString(QLatin1String(Format_Journal::Forme_Heure)),
                                  Sur_Une_Ligne(ligne))
                             .toUtf8());
    // Nothing was recorded yet: the journal did not begin rather than stopped.
    if (echec.cause == Cause::Journal_Ecriture_Echouee)
        echec.cause = Cause::Journal_Ouverture_Impossible;
    return echec;
}

void Journal_Reception::Fermer()
{
    if (m_fichier.isOpen())
        m_fichier.close();
}

Echec Journal_Reception::Noter_Entree(const QString &ligne)
{
    return Commentaire(QStringLiteral("entrée en réception ; ") + ligne);
}

Echec Journal_Reception::Noter_Perte(const QString &message)
{
    return Commentaire(QStringLiteral("liaison perdue ; ") + message);
}

Echec Journal_Reception::Noter_Reprise(const QString &ligne)
{
    return Commentaire(QStringLiteral("liaison rétablie ; ") + ligne);
}

Echec Journal_Reception::Noter_Alerte(const QString &alerte)
{
    return Commentaire(QStringLiteral("alerte : ") + alerte);
}

Echec Journal_Reception::Noter_Remarque(const QString &remarque)
{
    return Commentaire(remarque);
}

Echec Journal_Reception::Noter_Fin()
{
    return Commentaire(QStringLiteral("journal arrêté"));
}

Echec Journal_Reception::Noter_Bloc(QByteArrayView octets)
{
    if (!Est_Ouvert() || octets.isEmpty())
        return {};
    static constexpr char Chiffres[] = "0123456789ABCDEF";
    QByteArray ligne = Format_Journal::Mot_Bloc + (' ' + Horodatage());
    ligne.reserve(ligne.size() + 3 * octets.size() + 1);
    for (const char octet : octets) {
        const auto valeur = quint8(octet);
        ligne += ' ';
        ligne += Chiffres[valeur >> 4];
        ligne += Chiffres[valeur & 0x0F];
    }
    ligne += '\n';
    return Ecrire(ligne);
}

Echec Journal_Reception::Noter_Bloc(const Octets_Horodates &octets)
{
    if (!Est_Ouvert() || octets.isEmpty())
        return {};
    // The arrivals come first: the reader gives them to the block that follows.
    QByteArray ligne = Format_Journal::Mot_Arrivees;
    for (const Octets_Horodates::Arrivee &arrivee : octets.arrivees) {
        // Bytes that came before the journal began are dated at its beginning.
        ligne += ' ' + QByteArray::number(arrivee.debut) + ':'
                 + QByteArray::number(std::max<qint64>(0, arrivee.instant - m_debut));
    }
    if (const Echec echec = Ecrire(ligne + '\n'))
        return echec;
    return Noter_Bloc(QByteArrayView(octets.octets));
}

Echec Journal_Reception::Noter_Barre(int index, int valeur)
{
    if (!Est_Ouvert())
        return {};
    return Ecrire(Format_Journal::Mot_Barre + (' ' + QByteArray::number(index)) + " = "
                  + QByteArray::number(valeur) + '\n');
}

Echec Journal_Reception::Commentaire(const QString &texte)
{
    if (!Est_Ouvert())
        return {};
    return Ecrire(Format_Journal::Commentaire + (' ' + Horodatage()) + ' ' + Sur_Une_Ligne(texte).toUtf8()
                  + '\n');
}

QByteArray Journal_Reception::Horodatage() const
{
    return QTime::currentTime().toString(QLatin1String(Format_Journal::Forme_Heure)).toLatin1() + ' '
           + QByteArray::number(Horloge_Arrivees::Maintenant_Ms() - m_debut);
}

Echec Journal_Reception::Ecrire(const QByteArray &ligne)
{
    if (Fichier_Supprime(m_fichier)) {
        Fermer();
        return {Cause::Journal_Fichier_Supprime, {m_chemin}};
    }
    const qint64 debut = m_fichier.isSequential() ? -1 : m_fichier.pos();
    errno = 0;
    if (m_fichier.write(ligne) != ligne.size()) {
        const int numero = errno;
        const QString repli = m_fichier.errorString();
        // A line cut short (no room left) is taken back: the file ends on its last
        // whole record, which a replay reads as it reads any other.
        if (debut >= 0)
            m_fichier.resize(debut);
        Fermer();
        return {Cause::Journal_Ecriture_Echouee, {m_chemin, Sortie_Fichier::Raison(numero, repli)}};
    }
    return {};
}

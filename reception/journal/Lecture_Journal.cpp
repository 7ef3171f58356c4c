/*
 * Turns a journal's text back into blocks, one line at a time. Suivant pulls a line into m_ligne,
 * cuts off its line end and has Lire_Ligne split it into fields and pick the parser for its first
 * word. Arrivals wait in m_arrivees until the next block line takes them, across any comments or
 * bar lines between. The parsers return a French message, empty on success; Suivant adds the line
 * number and stores it, and once an error or a warning is stored no further line is read.
 */
#include "Lecture_Journal.h"

#include "Format_Journal.h"

#include <QByteArrayView>
#include <QFileDevice>
#include <QList>
#include <QRegularExpression>

#include <algorithm>
#include <string>
#include <utility>

namespace {

// Far longer than any line the receiver writes (a block of megabytes); a file with no
// line ends, which is no journal, is refused there instead of being taken in whole.
constexpr qsizetype Ligne_Max = 64 * 1024 * 1024;
// How much of a line one read takes.
constexpr qint64 Morceau = 64 * 1024;

bool Blanc(char c)
{
    return c == ' ' || c == '\t';
}

// The fields are views into `ligne`, valid only while its bytes stay unchanged. Runs of blanks
// count as one separator, so no field is empty.
QList<QByteArrayView> Champs(QByteArrayView ligne)
{
    QList<QByteArrayView> champs;
    for (qsizetype i = 0; i < ligne.size();) {
        while (i < ligne.size() && Blanc(ligne[i]))
            ++i;
        const qsizetype debut = i;
        while (i < ligne.size() && !Blanc(ligne[i]))
            ++i;
        if (i > debut)
            champs << ligne.sliced(debut, i - debut);
    }
    return champs;
}

QString Cite(QByteArrayView champ)
{
    return QStringLiteral("« %1 »").arg(QString::fromUtf8(champ));
}

// Takes plain digits only: no sign, no blank, nothing empty. With the largest maximum used here,
// 2^52, the value stays below about 4.5e16 before the test, well inside qint64.
std::optional<qint64> Nombre(QByteArrayView champ, qint64 maximum)
{
    if (champ.isEmpty())
        return std::nullopt;
    qint64 valeur = 0;
    for (const char c : champ) {
        if (c < '0' || c > '9')
            return std::nullopt;
        valeur = valeur * 10 + (c - '0');
        if (valeur > maximum) // before it could overflow: maximum is far below
            return std::nullopt;
    }
    return valeur;
}

// Compares shape only: a '0' in the pattern stands for any digit, and any other character must
// match exactly.
bool Heure(QByteArrayView champ) // 15:04:05.223
{
    static constexpr const char *Forme = Format_Journal::Gabarit_Heure;
    static constexpr qsizetype Longueur = std::char_traits<char>::length(Format_Journal::Gabarit_Heure);
    if (champ.size() != Longueur)
        return false;
    for (qsizetype i = 0; i < champ.size(); ++i)
        if (Forme[i] == '0' ? champ[i] < '0' || champ[i] > '9' : champ[i] != Forme[i])
            return false;
    return true;
}

int Chiffre_Hexa(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

QString Lire_Bloc(const QList<QByteArrayView> &champs, std::optional<Bloc_Journal> &bloc)
{
    // The size test comes first because champs[1] may not exist; value(1) then gives an empty
    // field for the message.
    if (champs.size() < 2 || !Heure(champs[1]))
        return QStringLiteral("heure %1 illisible (attendu par exemple : 15:04:05.223)")
            .arg(Cite(champs.value(1)));
    const std::optional<qint64> ms = champs.size() > 2 ? Nombre(champs[2], Format_Journal::Ms_Max)
                                                       : std::nullopt;
    if (!ms)
        return QStringLiteral("%1 n'est pas un nombre de millisecondes").arg(Cite(champs.value(2)));
    if (champs.size() < 4)
        return QStringLiteral("bloc sans octet");
    // The word, the time and the milliseconds take three fields and each later one is a byte:
    // seven fields make four bytes.
    QByteArray octets(champs.size() - 3, '\0');
    for (qsizetype i = 3; i < champs.size(); ++i) {
        const QByteArrayView champ = champs[i];
        const int fort = champ.size() == 2 ? Chiffre_Hexa(champ[0]) : -1;
        const int faible = champ.size() == 2 ? Chiffre_Hexa(champ[1]) : -1;
        if (fort < 0 || faible < 0)
            return QStringLiteral("%1 n'est pas un octet en deux chiffres hexadécimaux (attendu par "
                                  "exemple : FF 00 03 40)")
                .arg(Cite(champ));
        // "40" gives 4 * 16 + 0 = 64.
        octets[i - 3] = char(fort * 16 + faible);
    }
    bloc = Bloc_Journal{*ms, std::move(octets), {}};
    return {};
}

// Replaces whatever arrivals were pending, so of two such lines in a row the later one counts.
QString Lire_Arrivees(const QList<QByteArrayView> &champs, QList<Bloc_Journal::Arrivee> &arrivees)
{
    arrivees.clear();
    const QString forme =
        QStringLiteral("ligne d'arrivées mal formée (attendu par exemple : arrivees 0:95 2:98)");
    if (champs.size() < 2)
        return forme;
    for (qsizetype i = 1; i < champs.size(); ++i) {
        const qsizetype deux_points = champs[i].indexOf(':');
        const auto debut = deux_points > 0 ? Nombre(champs[i].first(deux_points), Format_Journal::Ms_Max)
                                           : std::nullopt;
        const auto ms = deux_points > 0 ? Nombre(champs[i].sliced(deux_points + 1), Format_Journal::Ms_Max)
                                        : std::nullopt;
        // Positions start at 0 and strictly increase: "0:95 2:98" passes, while "2:98" alone or
        // "0:95 0:98" is refused. The times themselves are not compared.
        if (!debut || !ms || (arrivees.isEmpty() ? *debut != 0 : *debut <= arrivees.constLast().debut))
            return forme;
        arrivees.append({qsizetype(*debut), *ms});
    }
    return {};
}

// One line's error, or empty; a block line gives its block, with the arrivals read
// just before it.
QString Lire_Ligne(QByteArrayView ligne, std::optional<Bloc_Journal> &bloc,
                   QList<Bloc_Journal::Arrivee> &arrivees)
{
    const QList<QByteArrayView> champs = Champs(ligne);
    if (champs.isEmpty() || champs.first().startsWith(Format_Journal::Commentaire))
        return {};
    const QByteArrayView genre = champs.first();
    if (genre == Format_Journal::Mot_Barre) {
        // The numbers are checked to be within 0 to 255 and then dropped; bars are not handed to
        // the caller.
        if (champs.size() != 4 || champs[2] != "=" || !Nombre(champs[1], 255) || !Nombre(champs[3], 255))
            return QStringLiteral("ligne de barre mal formée (attendu par exemple : barre 3 = 64)");
        return {};
    }
    if (genre == Format_Journal::Mot_Arrivees)
        return Lire_Arrivees(champs, arrivees);
    if (genre != Format_Journal::Mot_Bloc)
        return QStringLiteral("%1 n'est ni « bloc », ni « arrivees », ni « barre », ni un commentaire « # »")
            .arg(Cite(genre));
    if (const QString erreur = Lire_Bloc(champs, bloc); !erreur.isEmpty())
        return erreur;
    // As positions increase, checking the last one covers them all: in a block of 4 bytes, 3 is
    // accepted and 4 refused. Morceaux relies on this to cut pieces that are in range and not
    // empty.
    if (!arrivees.isEmpty() && arrivees.constLast().debut >= bloc->octets.size())
        return QStringLiteral("arrivées au-delà des %1 octets du bloc").arg(bloc->octets.size());
    // Emptying the list here keeps these arrivals from being given to a later block as well.
    bloc->arrivees = std::exchange(arrivees, {});
    return {};
}

// Whether more characters could make `ligne` a well-formed block or bar line: the
// shapes the receiver writes, matched as far as the line goes.
bool Debut_De_Ligne(QByteArrayView ligne)
{
    static const QRegularExpression formes(
        QStringLiteral("^[ \\t]*(bloc[ \\t]+\\d\\d:\\d\\d:\\d\\d\\.\\d{3}[ \\t]+\\d+([ \\t]+[0-9A-Fa-f]{2})+"
                       "|arrivees([ \\t]+\\d+:\\d+)+"
                       "|barre[ \\t]+\\d+[ \\t]+=[ \\t]+\\d+)[ \\t]*$"));
    // Latin-1 maps each byte to one character, whatever the bytes are. A line that already matches
    // in full is not a partial match, so "barre 300 = 5" stays an error while "barre 3 =" counts
    // as cut short.
    return formes.match(QString::fromLatin1(ligne), 0, QRegularExpression::PartialPreferCompleteMatch)
        .hasPartialMatch();
}

} // namespace

QList<Bloc_Journal> Bloc_Journal::Morceaux() const
{
    if (arrivees.isEmpty())
        return {*this};
    QList<Bloc_Journal> morceaux;
    for (qsizetype i = 0; i < arrivees.size(); ++i) {
        // A piece runs to the start of the next, the last one to the end of the block: FF 00 03 40
        // with arrivals 0:95 2:98 gives FF 00 at 95 ms and 03 40 at 98 ms.
        const qsizetype fin = i + 1 < arrivees.size() ? arrivees[i + 1].debut : octets.size();
        morceaux.append({arrivees[i].ms, octets.sliced(arrivees[i].debut, fin - arrivees[i].debut), {}});
    }
    return morceaux;
}

// The source is held by reference and must outlive the reader.
Lecteur_Journal::Lecteur_Journal(QIODevice &source, qint64 taille) : m_source(source), m_reste(taille) {}

bool Lecteur_Journal::Lire_Ligne_Suivante()
{
    m_ligne.resize(0);
    // A line longer than Morceau is put together over several turns; running out of m_reste ends
    // it as the end of the source would.
    while (m_reste > 0 && !m_ligne.endsWith('\n')) {
        if (m_ligne.size() > Ligne_Max) {
            m_erreur = QStringLiteral("ligne %1 : plus de %2 Mio sans fin de ligne")
                           .arg(m_numero + 1)
                           .arg(Ligne_Max / (1024 * 1024));
            return false;
        }
        const qint64 voulus = std::min(m_reste, Morceau);
        const qsizetype debut = m_ligne.size();
        m_ligne.resize(debut + qsizetype(voulus) + 1); // readLine adds a '\0'
        const qint64 lus = m_source.readLine(m_ligne.data() + debut, voulus + 1);
        // Drops the '\0' and the unused room; a failed read, -1, adds nothing.
        m_ligne.resize(debut + qsizetype(std::max<qint64>(lus, 0)));
        if (lus <= 0)
            break;
        m_reste -= lus;
    }
    // An end and a failure both stop the loop above, and only a file device can tell them apart
    // here. After a failure the part already read is not parsed.
    if (auto *fichier = qobject_cast<QFileDevice *>(&m_source);
        fichier && fichier->error() != QFileDevice::NoError) {
        m_erreur = QStringLiteral("lecture impossible après la ligne %1 : %2")
                       .arg(m_numero)
                       .arg(fichier->errorString());
        return false;
    }
    // Even a blank line holds its '\n', so an empty m_ligne means the end.
    return !m_ligne.isEmpty();
}

std::optional<Bloc_Journal> Lecteur_Journal::Suivant()
{
    while (m_erreur.isEmpty() && m_avertissement.isEmpty() && Lire_Ligne_Suivante()) {
        ++m_numero;
        QByteArrayView ligne(m_ligne);
        const bool finie = ligne.endsWith('\n');
        if (finie)
            ligne.chop(1);
        // Lines ending in "\r\n" read like the others.
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        std::optional<Bloc_Journal> bloc;
        if (const QString erreur = Lire_Ligne(ligne, bloc, m_arrivees); !erreur.isEmpty()) {
            // Only the last line can lack its line end.
            if (!finie && Debut_De_Ligne(ligne))
                m_avertissement =
                    QStringLiteral("ligne %1 incomplète (le journal a été coupé) : ignorée").arg(m_numero);
            else
                m_erreur = QStringLiteral("ligne %1 : %2").arg(m_numero).arg(erreur);
            return std::nullopt;
        }
        // Counts the line end too, and is reached only by lines that parsed, so a refused or cut
        // line is left out of Lus().
        m_lus += m_ligne.size();
        if (bloc)
            return bloc;
    }
    return std::nullopt;
}

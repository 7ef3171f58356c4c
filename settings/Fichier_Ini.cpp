#include "Fichier_Ini.h"

#include <QFile>
#include <QFileDevice>
#include <QMap>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

namespace Fichier_Ini {

namespace {

bool Est_Blanc(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool Est_Special(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

int Chiffre(char c, int base)
{
    const int valeur = (c >= '0' && c <= '9')   ? c - '0'
                       : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                       : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                                : -1;
    return valeur < base ? valeur : -1;
}

struct Ligne
{
    qsizetype debut = 0;
    qsizetype longueur = 0;
    qsizetype egal = -1; // where its first "=" outside quotes is, in the whole text; -1 for none
};

// The logical line that starts at `position` or after: blanks and comment lines before
// it are skipped; quotes and a backslash carry it over line ends; an unquoted ";" ends
// it. False when no text is left.
bool Lire_Ligne(QByteArrayView texte, qsizetype &position, Ligne &ligne)
{
    const qsizetype fin = texte.size();
    bool entre_guillemets = false;
    ligne.egal = -1;
    qsizetype debut = position;
    while (debut < fin && Est_Blanc(texte[debut]))
        ++debut;
    qsizetype i = debut;
    while (i < fin) {
        const char c = texte[i++];
        if (!Est_Special(c))
            continue;
        if (c == '=') {
            if (!entre_guillemets && ligne.egal == -1)
                ligne.egal = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == debut + 1) {
                ++debut;
            } else if (!entre_guillemets) {
                --i;
                break;
            }
        } else if (c == '\\') {
            // The escaped character is part of the line, a line end too ("\r\n" and
            // "\n\r" count as one).
            if (i < fin) {
                const char echappe = texte[i++];
                if (i < fin
                    && ((echappe == '\n' && texte[i] == '\r') || (echappe == '\r' && texte[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            entre_guillemets = !entre_guillemets;
        } else if (i == debut + 1) { // ";" opening the line: a comment, skipped whole
            while (i < fin && texte[i] != '\n' && texte[i] != '\r')
                ++i;
            while (i < fin && Est_Blanc(texte[i]))
                ++i;
            debut = i;
        } else if (!entre_guillemets) {
            --i;
            break;
        }
    }
    position = i;
    ligne.debut = debut;
    ligne.longueur = i - debut;
    return ligne.longueur > 0;
}

// A section's or a key's name as the file spells it: "%XX" and "%UXXXX" stand for one
// character, a backslash for "/".
QString Nom_Lu(QByteArrayView octets)
{
    const QString texte = QString::fromUtf8(octets);
    QString nom;
    nom.reserve(texte.size());
    qsizetype i = 0;
    while (i < texte.size()) {
        const QChar c = texte[i];
        if (c == u'\\') {
            nom += u'/';
            ++i;
            continue;
        }
        if (c != u'%' || i == texte.size() - 1) {
            nom += c;
            ++i;
            continue;
        }
        const bool long_code = texte[i + 1] == u'U';
        const qsizetype premier = i + (long_code ? 2 : 1);
        const qsizetype chiffres = long_code ? 4 : 2;
        bool ok = false;
        const ushort code = premier + chiffres <= texte.size()
                                ? QStringView(texte).sliced(premier, chiffres).toUShort(&ok, 16)
                                : 0;
        if (!ok) {
            nom += u'%';
            ++i;
            continue;
        }
        nom += QChar(code);
        i = premier + chiffres;
    }
    return nom;
}

// Blanks and tabs at the end of `texte`, from `limite` on (those before it were escaped).
void Couper_Blancs(QString &texte, qsizetype limite)
{
    qsizetype n = texte.size();
    while (n > limite && (texte[n - 1] == u' ' || texte[n - 1] == u'\t'))
        --n;
    texte.truncate(n);
}

// A text Qt wrote for a text beginning with "@" gets its "@" back; any other stays as
// it is, one Qt's reader would have taken for another type too.
QString Texte_Simple(QString texte, bool &autre_type)
{
    if (texte.startsWith(QLatin1String("@@")))
        texte.remove(0, 1);
    else if (texte.startsWith(u'@'))
        autre_type = true;
    return texte;
}

// The value after "=": blanks around it dropped, quotes and escapes undone, and a list
// where unquoted commas cut it.
// The escape that starts at `octets[i]`, just after its backslash, added to `courant`,
// `i` moved past it. False when the value ends inside it: then its last blanks stay.
bool Lire_Echappement(QByteArrayView octets, qsizetype &i, QString &courant)
{
    static constexpr char Echappements[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                               {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                               {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    const qsizetype fin = octets.size();
    if (i >= fin)
        return false;
    const char code = octets[i++];
    for (const auto &e : Echappements) {
        if (code == e[0]) {
            courant += QLatin1Char(e[1]);
            return true;
        }
    }
    if (code == 'x' || Chiffre(code, 8) >= 0) {
        const int base = code == 'x' ? 16 : 8;
        if (code == 'x' && (i >= fin || Chiffre(octets[i], 16) < 0))
            return i < fin; // "\x" without a digit stands for nothing
        char16_t valeur = code == 'x' ? 0 : char16_t(code - '0');
        while (i < fin && Chiffre(octets[i], base) >= 0)
            valeur = char16_t(valeur * base + Chiffre(octets[i++], base));
        courant += QChar(valeur);
        return i < fin;
    }
    if ((code == '\n' || code == '\r') && i < fin && (octets[i] == '\n' || octets[i] == '\r')
        && octets[i] != code)
        ++i;
    return true;
}

QVariant Valeur_Lue(QByteArrayView octets, bool &autre_type)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QStringList liste;
    bool est_liste = false;
    QString courant;
    bool entre_guillemets = false;
    bool guillemets_vus = false;
    // Blanks before this point came from escapes or quotes: they stay.
    qsizetype limite = 0;
    // A value that ends inside an escape keeps its last blanks.
    bool couper_a_la_fin = true;
    const qsizetype fin = octets.size();
    qsizetype i = 0;
    const auto sauter_blancs = [&] {
        while (i < fin && (octets[i] == ' ' || octets[i] == '\t'))
            ++i;
        limite = courant.size();
    };

    sauter_blancs();
    while (i < fin) {
        const char c = octets[i];
        if (c == '\\') {
            ++i;
            if (!Lire_Echappement(octets, i, courant)) {
                couper_a_la_fin = false;
                break;
            }
            limite = courant.size();
        } else if (c == '"') {
            ++i;
            guillemets_vus = true;
            entre_guillemets = !entre_guillemets;
            if (!entre_guillemets)
                sauter_blancs();
        } else if (c == ',' && !entre_guillemets) {
            if (!guillemets_vus)
                Couper_Blancs(courant, limite);
            est_liste = true;
            liste.append(Texte_Simple(courant, autre_type));
            courant.clear();
            guillemets_vus = false;
            ++i;
            sauter_blancs();
        } else {
            qsizetype j = i + 1;
            while (j < fin && octets[j] != '\\' && octets[j] != '"' && octets[j] != ',')
                ++j;
            courant += utf8(octets.sliced(i, j - i));
            i = j;
        }
    }
    if (couper_a_la_fin && !guillemets_vus)
        Couper_Blancs(courant, limite);
    if (!est_liste)
        return Texte_Simple(courant, autre_type);
    liste.append(Texte_Simple(courant, autre_type));
    return liste;
}

// The keys and values of one section's lines, each key after `section` ("Settings/").
bool Lire_Section(const QString &section, QByteArrayView texte, Lecture &lecture)
{
    bool bien_forme = true;
    qsizetype position = 0;
    Ligne ligne;
    while (Lire_Ligne(texte, position, ligne)) {
        const QByteArrayView contenu = texte.sliced(ligne.debut, ligne.longueur);
        if (ligne.egal < 0) {
            if (!contenu.startsWith(';'))
                bien_forme = false;
            continue;
        }
        const qsizetype egal = ligne.egal - ligne.debut;
        lecture.valeurs.insert(section + Nom_Lu(contenu.first(egal).trimmed()),
                               Valeur_Lue(contenu.sliced(egal + 1), lecture.autres_types));
    }
    return bien_forme;
}

quint64 &Compte_Acces()
{
    static quint64 acces = 0;
    return acces;
}

// The file QSettings read last, and whether it was well formed.
struct Verdict
{
    QString fichier;
    bool bien_forme = true;
};
std::optional<Verdict> &Dernier_Verdict()
{
    static std::optional<Verdict> verdict;
    return verdict;
}

QString Nom_Fichier(const QIODevice &appareil)
{
    const auto *fichier = qobject_cast<const QFileDevice *>(&appareil);
    return fichier ? fichier->fileName() : QString();
}

bool Lire_Fichier(QIODevice &appareil, QSettings::SettingsMap &valeurs)
{
    ++Compte_Acces();
    Lecture lecture = Lire(appareil.readAll());
    valeurs = std::move(lecture.valeurs);
    const QString fichier = Nom_Fichier(appareil);
    if (fichier.isEmpty())
        Dernier_Verdict().reset();
    else
        Dernier_Verdict() = Verdict{fichier, lecture.bien_forme};
    // What could be read is kept, as Qt's own reader does: QSettings would drop it all on
    // a false. The store tells a malformed file by reading it itself.
    return true;
}

// Qt's INI writer does the writing, in a file of its own: the values are texts, which
// it writes as texts ("@@…" for one beginning with "@"), sections and keys in the order
// of their names, as it orders any file it writes.
bool Ecrire_Fichier(QIODevice &appareil, const QSettings::SettingsMap &valeurs)
{
    ++Compte_Acces();
    // Until the file is read again, only the disk can tell: the write may yet fail.
    Dernier_Verdict().reset();
    const QTemporaryDir dossier;
    if (!dossier.isValid())
        return false;
    const QString chemin = dossier.filePath(QStringLiteral("ecriture.ini"));
    {
        QSettings ini(chemin, QSettings::IniFormat);
        for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
            ini.setValue(it.key(), it.value());
        ini.sync();
        if (ini.status() != QSettings::NoError)
            return false;
    }
    QFile ecrit(chemin);
    if (!ecrit.exists())
        return true; // no key left: an empty file
    if (!ecrit.open(QIODevice::ReadOnly))
        return false;
    const QByteArray texte = ecrit.readAll();
    return appareil.write(texte) == texte.size();
}

} // namespace

Lecture Lire(QByteArrayView octets)
{
    // Each section's lines, gathered from every place it appears.
    QMap<QString, QByteArray> sections;
    Lecture lecture;
    QString section; // "" before any section and under [General], else "Name/"
    // A UTF-8 byte-order mark, which some editors put at the start of every file they
    // save, is no part of the text. Qt's own reader keeps it with the first line, where
    // it makes a line that is not understood before a section or a comment (and is
    // dropped with the decoding of a key): a file whose every value was read would be
    // called malformed.
    const qsizetype marque = octets.startsWith("\xef\xbb\xbf") ? 3 : 0;
    qsizetype debut_section = marque;
    const auto clore_section = [&](qsizetype fin) {
        QByteArray &lignes = sections[section];
        if (!lignes.isEmpty())
            lignes += '\n';
        lignes += octets.sliced(debut_section, fin - debut_section);
    };

    qsizetype position = marque;
    Ligne ligne;
    while (Lire_Ligne(octets, position, ligne)) {
        const QByteArrayView contenu = octets.sliced(ligne.debut, ligne.longueur);
        if (!contenu.startsWith('['))
            continue;
        clore_section(ligne.debut);
        qsizetype fermante = contenu.indexOf(']');
        if (fermante < 0) {
            lecture.bien_forme = false;
            fermante = contenu.size();
        }
        const QByteArrayView nom = contenu.first(fermante).sliced(1).trimmed();
        if (nom.toByteArray().compare("general", Qt::CaseInsensitive) == 0) {
            section.clear();
        } else {
            section = nom.toByteArray().compare("%general", Qt::CaseInsensitive) == 0
                          ? QString::fromLatin1(nom.sliced(1))
                          : Nom_Lu(nom);
            section += u'/';
        }
        debut_section = position;
    }
    clore_section(octets.size());

    // Sections in the order of their names: a key two of them spell alike ("[a]" "b\c="
    // and "[a\b]" "c=") takes its value from the last, as in Qt.
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!Lire_Section(it.key(), it.value(), lecture))
            lecture.bien_forme = false;
    }
    return lecture;
}

QSettings::Format Format()
{
    static const QSettings::Format format =
        QSettings::registerFormat(QStringLiteral("conf"), Lire_Fichier, Ecrire_Fichier, Qt::CaseSensitive);
    return format;
}

quint64 Acces()
{
    return Compte_Acces();
}

std::optional<bool> Bien_Forme_A_La_Lecture(const QString &fichier)
{
    const auto &verdict = Dernier_Verdict();
    if (!verdict || verdict->fichier != fichier)
        return std::nullopt;
    return verdict->bien_forme;
}

} // namespace Fichier_Ini

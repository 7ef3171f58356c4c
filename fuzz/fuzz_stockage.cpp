// The settings load from arbitrary bytes in the settings file: whatever the file holds,
// the load ends, leaves every index inside its table, so that the windows and the
// serial link can use the settings as they are, and blames nothing but the file's
// contents. Where no value begins with "@" (which Qt's reader would decode as another
// type), the store's reading of the file is Qt's reading, keys, values and verdict on
// malformed lines alike (past a byte-order mark at the start), and its lookups give what
// listing its sections and keys at every lookup gives. The store is a private folder
// named by XDG_CONFIG_HOME, set before anything in the process opens a QSettings.

#include "Echec.h"
#include "Fichier_Ini.h"
#include "Stockage.h"
#include "Variable.h"

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

QString Fichier;
QString Fichier_Qt; // the same bytes, for Qt's own INI reader

// Removed when the fuzzer ends normally; a crash leaves it for the post-mortem.
QTemporaryDir &Dossier()
{
    static QTemporaryDir dossier(QDir::tempPath() + QStringLiteral("/fuzz_stockage-XXXXXX"));
    return dossier;
}

void Ecrire_Fichier(const QString &chemin, const QByteArray &octets)
{
    // QSettings keeps what it parsed of a file while the file's size and time stay the
    // same; files written in quick succession could share both. Each one gets a time of
    // its own, so that every load parses the bytes just written.
    static qint64 seconde = 1'000'000'000;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(octets) != octets.size()
        || !fichier.flush()
        || !fichier.setFileTime(QDateTime::fromSecsSinceEpoch(++seconde),
                                QFileDevice::FileModificationTime)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(chemin));
        std::abort();
    }
}

Echec Charger(const QByteArray &octets)
{
    Ecrire_Fichier(Fichier, octets);
    // A value no load would give, so that a load that leaves the fields alone shows.
    Variable::Parametres_Port = {-1, -1, -1, -1, -1, -1, -1, -1};
    return Stockage::Charger_Parametres();
}

[[noreturn]] void Echouer(const char *quoi, const QByteArray &octets)
{
    const Variable::Parametres &p = Variable::Parametres_Port;
    std::fprintf(stderr, "%s\n  loaded: %d %d %d %d %d %d %d %d\n  file: %s\n", quoi, p.Vitesse, p.Parite,
                 p.Bit_Donnee, p.Bit_Arret, p.Flux, p.Port, p.Time_Out_Debut, p.Time_Out_Fin,
                 octets.toHex(' ').constData());
    std::abort();
}

// Every key `settings` lists, with the value it gives for it (none for an empty key,
// which QSettings does not look up).
QSettings::SettingsMap Valeurs(QSettings &settings)
{
    QSettings::SettingsMap valeurs;
    const QStringList cles = settings.allKeys();
    for (const QString &cle : cles)
        valeurs.insert(cle, cle.isEmpty() ? QVariant() : settings.value(cle));
    return valeurs;
}

// The store's reading of the file just loaded, when Qt's INI reader would decode
// nothing in it, is Qt's reading of the same bytes, past a byte-order mark at the start
// (which Qt's reader takes for a malformed line).
void Comparer_A_Qt(const QByteArray &octets)
{
    const Fichier_Ini::Lecture lecture = Fichier_Ini::Lire(octets);
    if (lecture.autres_types)
        return;
    // A file of its own: QSettings keeps one parse per file name, whatever the format.
    Ecrire_Fichier(Fichier_Qt, octets.startsWith("\xef\xbb\xbf") ? octets.sliced(3) : octets);
    QSettings qt(Fichier_Qt, QSettings::IniFormat);
    QSettings store(Fichier, Fichier_Ini::Format());
    if (Valeurs(store) != Valeurs(qt))
        Echouer("the store reads other keys or values than Qt's INI reader", octets);
    if (lecture.bien_forme != (qt.status() != QSettings::FormatError))
        Echouer("the store and Qt's INI reader disagree on a malformed line", octets);
}

// The reading the store's lookups replaced, which listed the store's sections and keys
// at every lookup: the store's must give the same texts.
QStringList Orthographes_Listees(const QStringList &noms, const QString &nom)
{
    QStringList trouvees;
    for (const QString &n : noms) {
        if (n.compare(nom, Qt::CaseInsensitive) == 0)
            n == nom ? trouvees.prepend(n) : trouvees.append(n);
    }
    return trouvees;
}

std::optional<QString> Lire_En_Listant(QSettings &store, const QString &section, const QString &cle)
{
    for (const QString &s : Orthographes_Listees(store.childGroups(), section)) {
        store.beginGroup(s);
        const QStringList cles = Orthographes_Listees(store.childKeys(), cle);
        std::optional<QString> valeur;
        if (!cles.isEmpty()) {
            const QVariant lue = store.value(cles.first());
            valeur = lue.typeId() == QMetaType::QStringList ? lue.toStringList().join(u',') : lue.toString();
        }
        store.endGroup();
        if (valeur)
            return valeur;
    }
    return std::nullopt;
}

// Every key the file holds, in its spelling and in others, and the program's own keys,
// looked up through the store's lookups (a fresh store, then the listings it kept) and
// by listing.
void Comparer_Lectures(const QByteArray &octets)
{
    const auto store = Stockage::Ouvrir_Stockage();
    QList<std::pair<QString, QString>> demandes{
        {"Settings", "Bit_donnee"}, {"Ports", "Com1"}, {"Reception", "Decodage"}, {"Alertes", "Cloche"}};
    const QStringList cles = store->allKeys();
    for (const QString &cle : cles.mid(0, 16)) {
        const QString section = cle.section(u'/', 0, 0);
        const QString nom = cle.section(u'/', 1);
        demandes.append({section, nom});
        demandes.append({section.toUpper(), nom.toLower()});
    }
    Stockage::Instantane lecture(*store);
    for (const auto &[section, cle] : demandes) {
        const auto attendue = Lire_En_Listant(*store, section, cle);
        if (Stockage::Lire_Valeur(*Stockage::Ouvrir_Stockage(), section, cle) != attendue
            || lecture.Lire(section, cle) != attendue)
            Echouer(
                qPrintable(
                    QStringLiteral("the store's lookup of %1/%2 differs from a listing").arg(section, cle)),
                octets);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    if (!Dossier().isValid() || !QDir(Dossier().path()).mkpath(QString::fromLatin1(Stockage::Application))) {
        std::fprintf(stderr, "no temporary folder for the settings store\n");
        std::abort();
    }
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dossier().path()));
    Fichier = Stockage::Ouvrir_Stockage()->fileName();
    Fichier_Qt = Dossier().filePath(QStringLiteral("qt.ini"));
    if (!Fichier.startsWith(Dossier().path())) {
        std::fprintf(stderr, "the store is not in the temporary folder: %s\n", qPrintable(Fichier));
        std::abort();
    }
    // The harness reaches the store: a file's value is loaded, the next file's replaces it.
    for (const int vitesse : {3, 7}) {
        const Echec echec = Charger(QByteArray("[Settings]\nVitesse=") + QByteArray::number(vitesse) + '\n');
        if (echec || Variable::Parametres_Port.Vitesse != vitesse)
            Echouer("the load does not read the file just written", QByteArray::number(vitesse));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *donnees, size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const Echec echec = Charger(octets);
    const Variable::Parametres &p = Variable::Parametres_Port;
    // The file is there and readable: only what it holds can be at fault, and the
    // message names it.
    if (echec && (echec.cause != Cause::Stockage_Format_Illisible || echec.valeurs.value(0) != Fichier))
        Echouer(qPrintable(QStringLiteral("the load blames something else than the file's contents: ")
                           + echec.Message()),
                octets);
    if (Variable::Verifier_Indices(p))
        Echouer("an index was loaded outside its table", octets);
    if (!Variable::Compose_Settings(p))
        Echouer("the loaded settings compose no line settings", octets);
    Comparer_A_Qt(octets);
    Comparer_Lectures(octets);
    return 0;
}

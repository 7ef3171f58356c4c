#include "Stockage.h"

#include "Champs.h"
#include "Fichier_Ini.h"
#include "Nombres.h"
#include "Variable.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace Stockage {

namespace {

// A name without "/" or "\\", which QSettings reads as it stands.
bool Nom_Simple(const QString &nom)
{
    return !nom.isEmpty() && !nom.contains(u'/') && !nom.contains(u'\\');
}

// Every name among `noms` that is `nom` when case is ignored, the exact spelling first.
QStringList Orthographes(const QStringList &noms, const QString &nom)
{
    QStringList trouvees;
    for (const QString &n : noms) {
        if (n.compare(nom, Qt::CaseInsensitive) != 0)
            continue;
        if (n == nom)
            trouvees.prepend(n);
        else
            trouvees.append(n);
    }
    return trouvees;
}

// Unquoted commas make a list of the value; the user wrote one text.
QString Texte_Brut(const QVariant &valeur)
{
    if (valeur.typeId() == QMetaType::QStringList)
        return valeur.toStringList().join(u',');
    return valeur.toString();
}

bool A_Un_Chiffre(const QString &texte)
{
    return std::any_of(texte.cbegin(), texte.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// QSettings shares one cache per file name between its instances: a second store
// on an unchanged file does not parse it again (so reports no parse error), and a
// store keeps there what it failed to write. A copy under a new name is read from
// the disk, as it stands. Null when no copy can be made.
std::unique_ptr<QSettings> Lire_Copie(const QSettings &store, const QTemporaryDir &dossier)
{
    const QString copie = dossier.filePath(QStringLiteral("copie.conf"));
    if (!dossier.isValid() || !QFile::copy(store.fileName(), copie))
        return nullptr;
    return std::make_unique<QSettings>(copie, store.format());
}

// A settings file that is not there is a first run, unless something other than a
// folder stands on its way (~/.config/Orvanne made a plain file): then no file can
// ever be read or written there, and the user has to be told.
Echec Etat_Dossiers(const QString &fichier)
{
    QFileInfo dossier(QFileInfo(fichier).absolutePath());
    while (!dossier.exists() && !dossier.isRoot())
        dossier.setFile(dossier.absolutePath());
    if (dossier.exists() && !dossier.isDir())
        return {Cause::Stockage_Pas_Un_Dossier, {fichier, dossier.filePath()}};
    return {};
}

// Why the file behind `store`, when it is there, cannot be read as a whole.
Echec Etat_Lecture(const QSettings &store)
{
    const QString fichier = store.fileName();
    const QFileInfo info(fichier);
    if (!info.exists())
        return Etat_Dossiers(fichier);
    if (info.isDir())
        return {Cause::Stockage_Dossier, {fichier}};
    QFile lecture(fichier);
    if (!lecture.open(QIODevice::ReadOnly)) {
        if (!info.isReadable())
            return {Cause::Stockage_Lecture_Refusee, {fichier}};
        return {Cause::Stockage_Lecture_Impossible, {fichier, lecture.errorString()}};
    }
    // The store's reading keeps what it could read of a malformed file and says nothing:
    // the file is judged by that reading when it is the last one QSettings made (at
    // start, Qt has just read the file), or else read again here, as it stands on the disk.
    bool bien_forme = store.status() != QSettings::FormatError;
    if (store.format() == Fichier_Ini::Format())
        bien_forme = Fichier_Ini::Bien_Forme_A_La_Lecture(fichier).value_or(false)
                     || Fichier_Ini::Lire(lecture.readAll()).bien_forme;
    if (!bien_forme)
        return {Cause::Stockage_Format_Illisible, {fichier}};
    return {};
}

// Whether the file behind `store`, read from the disk, holds `valeurs` under `section`.
bool Relu_Sur_Le_Disque(const QSettings &store, const QString &section, const QList<Valeur> &valeurs)
{
    const QString fichier = store.fileName();
    const QTemporaryDir dossier;
    const auto relu = QFileInfo(fichier).isFile() ? Lire_Copie(store, dossier) : nullptr;
    // No copy to read (no file, as in the registry, or no room for one): the store's
    // own word is all there is.
    if (!relu)
        return store.status() == QSettings::NoError;
    Instantane lecture(*relu);
    for (const auto &[cle, texte] : valeurs) {
        const auto lu = lecture.Lire(section, cle);
        if (texte.isNull() ? lu.has_value() : lu != texte)
            return false;
    }
    return relu->status() == QSettings::NoError;
}

} // namespace

std::unique_ptr<QSettings> Ouvrir_Stockage()
{
#if defined(Q_OS_WIN) || defined(Q_OS_DARWIN)
    const QSettings::Format format = QSettings::NativeFormat;
#else
    // The same INI file as Qt's native format here, read with every value as plain text.
    const QSettings::Format format = Fichier_Ini::Format();
#endif
    // Qt keeps what it parsed of a file for the next store only while a store of the file
    // is open, or while the file is small (some hundreds of keys): past that, every store
    // would parse the whole file again, and start-up opens a dozen. This one, open for the
    // whole run, keeps the parse; Qt still reads the file again when it changes on the disk.
    [[maybe_unused]] static const QSettings *const gardien =
        new QSettings(format, QSettings::UserScope, Application, Application);
    return std::make_unique<QSettings>(format, QSettings::UserScope, Application, Application);
}

std::optional<QString> Lire_Valeur(QSettings &store, const QString &section, const QString &cle)
{
    return Instantane(store).Lire(section, cle);
}

struct Instantane::Listes
{
    QString fichier;
    quint64 acces = 0;
    qint64 taille = -1;
    QDateTime modifie;
    std::optional<QStringList> sections;
    QHash<QString, QStringList> cles; // by the section's spelling
};

namespace {

// The listings of the program's store, kept between its stores.
Instantane::Listes &Listes_Gardees()
{
    static Instantane::Listes listes;
    return listes;
}

} // namespace

Instantane::Instantane(QSettings &store) : m_store(store)
{
    if (store.format() != Fichier_Ini::Format() || !store.group().isEmpty())
        m_propres = std::make_unique<Listes>();
}

Instantane::~Instantane() = default;

Instantane::Listes &Instantane::Valides()
{
    if (m_propres)
        return *m_propres;
    Listes &gardees = Listes_Gardees();
    const QFileInfo info(m_store.fileName());
    if (gardees.fichier != m_store.fileName() || gardees.acces != Fichier_Ini::Acces()
        || gardees.taille != info.size() || gardees.modifie != info.lastModified())
        gardees = {m_store.fileName(), Fichier_Ini::Acces(), info.size(), info.lastModified(), {}, {}};
    return gardees;
}

const QStringList &Instantane::Cles(Listes &listes, const QString &section)
{
    auto cles = listes.cles.find(section);
    if (cles == listes.cles.end()) {
        m_store.beginGroup(section);
        cles = listes.cles.insert(section, m_store.childKeys());
        m_store.endGroup();
    }
    return *cles;
}

std::optional<QString> Instantane::Lire(const QString &section, const QString &cle)
{
    // The exact spellings come first: when the store holds them, nothing else is looked at.
    if (Nom_Simple(section) && Nom_Simple(cle) && m_store.group().isEmpty()) {
        const QString exacte = section + u'/' + cle;
        if (m_store.contains(exacte))
            return Texte_Brut(m_store.value(exacte));
    }
    Listes &listes = Valides();
    if (!listes.sections)
        listes.sections = m_store.childGroups();
    // A list is gone through at each lookup that needs it, which costs less than sorting
    // a million names by their folded case, for the few lookups a load makes.
    const QStringList sections = Orthographes(*listes.sections, section);
    for (const QString &s : sections) {
        const QStringList cles = Orthographes(Cles(listes, s), cle);
        if (cles.isEmpty())
            continue;
        m_store.beginGroup(s);
        const QString valeur = Texte_Brut(m_store.value(cles.first()));
        m_store.endGroup();
        return valeur;
    }
    return std::nullopt;
}

Echec Charger_Parametres()
{
    const auto store = Ouvrir_Stockage();
    Instantane lecture(*store);
    Variable::Parametres lus = Variable::Parametres_Premier_Lancement;
    for (const Variable::Champ &c : Variable::Champs) {
        const auto texte =
            lecture.Lire(QString::fromLatin1(Section_Parametres), QString::fromLatin1(c.cle_lue));
        // The program never writes a text without digits, nor one beginning with "@", which
        // Qt's INI files keep for values of other types: such a value was typed by hand.
        if (!texte || !A_Un_Chiffre(*texte) || texte->startsWith(u'@'))
            continue;
        const auto valeur = Nombres::Arrondi_Pair_16(Nombres::Lecture_Nombre(*texte));
        if (!valeur)
            continue;
        if (c.table && !Variable::Lire_Table(*c.table, *valeur))
            continue;
        lus.*c.membre = *valeur;
    }
    Variable::Parametres_Port = lus;
    const auto autre =
        lecture.Lire(QString::fromLatin1(Section_Reception), QString::fromLatin1(Cle_Vitesse_Autre));
    Variable::Vitesse_Autre = autre ? Variable::Lire_Vitesse_Autre(*autre).value_or(0) : 0;
    return Etat_Lecture(*store);
}

bool Ecrire_Valeurs(QSettings &store, const QString &section, const QList<Valeur> &valeurs)
{
    for (const QString &s : Orthographes(store.childGroups(), section)) {
        store.beginGroup(s);
        const QStringList cles = store.childKeys();
        for (const auto &[cle, texte] : valeurs) {
            for (const QString &autre : Orthographes(cles, cle)) {
                if (s != section || autre != cle || texte.isNull())
                    store.remove(autre);
            }
        }
        store.endGroup();
    }
    store.beginGroup(section);
    for (const auto &[cle, texte] : valeurs) {
        if (!texte.isNull())
            store.setValue(cle, texte);
    }
    store.endGroup();
    store.sync();
    // Values the system refused stay in Qt's hands, to be written at its next chance, and
    // are read from there meanwhile: the listings are made again.
    Listes_Gardees() = {};
    // status() tells a write the system refused; whether the file on the disk holds the
    // values is judged on its own, by reading it back.
    return store.status() != QSettings::AccessError && Relu_Sur_Le_Disque(store, section, valeurs);
}

Echec Enregistrer_Vitesse_Autre(qint32 vitesse)
{
    const auto store = Ouvrir_Stockage();
    if (!store->isWritable())
        return {Cause::Stockage_Non_Inscriptible, {store->fileName()}};
    const QString texte = vitesse > 0 ? QString::number(vitesse) : QString();
    if (!Ecrire_Valeurs(*store, QString::fromLatin1(Section_Reception),
                        {{QString::fromLatin1(Cle_Vitesse_Autre), texte}}))
        return {Cause::Stockage_Ecriture_Echouee, {store->fileName()}};
    return {};
}

Echec Enregistrer_Parametres()
{
    const auto store = Ouvrir_Stockage();
    if (!store->isWritable())
        return {Cause::Stockage_Non_Inscriptible, {store->fileName()}};
    QList<Valeur> valeurs;
    for (const Variable::Champ &c : Variable::Champs)
        valeurs.append({QString::fromLatin1(c.cle), QString::number(Variable::Parametres_Port.*c.membre)});
    if (!Ecrire_Valeurs(*store, QString::fromLatin1(Section_Parametres), valeurs))
        return {Cause::Stockage_Ecriture_Echouee, {store->fileName()}};
    return {};
}

} // namespace Stockage

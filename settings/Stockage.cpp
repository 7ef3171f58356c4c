#include "Stockage.h"

#include "Champs.h"
#include "Fichier_Ini.h"
#include "Nombres.h"
#include "Variable.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace Stockage {

namespace {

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
    // the file is judged here, as it stands on the disk.
    const bool bien_forme = store.format() == Fichier_Ini::Format()
                                ? Fichier_Ini::Lire(lecture.readAll()).bien_forme
                                : store.status() != QSettings::FormatError;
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
    for (const auto &[cle, texte] : valeurs) {
        const auto lu = Lire_Valeur(*relu, section, cle);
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
    return std::make_unique<QSettings>(format, QSettings::UserScope, Application, Application);
}

std::optional<QString> Lire_Valeur(QSettings &store, const QString &section, const QString &cle)
{
    const QStringList sections = Orthographes(store.childGroups(), section);
    for (const QString &s : sections) {
        store.beginGroup(s);
        const QStringList cles = Orthographes(store.childKeys(), cle);
        std::optional<QString> valeur;
        if (!cles.isEmpty())
            valeur = Texte_Brut(store.value(cles.first()));
        store.endGroup();
        if (valeur)
            return valeur;
    }
    return std::nullopt;
}

Echec Charger_Parametres()
{
    const auto store = Ouvrir_Stockage();
    Variable::Parametres lus = Variable::Parametres_Premier_Lancement;
    for (const Variable::Champ &c : Variable::Champs) {
        const auto texte =
            Lire_Valeur(*store, QString::fromLatin1(Section_Parametres), QString::fromLatin1(c.cle_lue));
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
        Lire_Valeur(*store, QString::fromLatin1(Section_Reception), QString::fromLatin1(Cle_Vitesse_Autre));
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

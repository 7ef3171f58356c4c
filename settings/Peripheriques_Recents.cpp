/*
 * Keeps two lists of paths in the settings store, each as one text with a path per line. Reads go
 * through Lire, which splits the stored text with Liste. Retenir reads the current lists back,
 * updates them with the adding functions, joins them with Texte and writes them in a single call.
 * Nothing is cached here, so each read opens the store again.
 */
#include "Peripheriques_Recents.h"

#include "Stockage.h"

#include <QFileInfo>

namespace Peripheriques_Recents {

namespace {

QStringList Lire(const QString &cle)
{
    const auto store = Stockage::Ouvrir_Stockage();
    // A missing key reads as an empty text, which Liste turns into an empty list.
    return Liste(Stockage::Lire_Valeur(*store, Section(), cle).value_or(QString()));
}

} // namespace

QString Section()
{
    return QStringLiteral("Peripheriques");
}

QString Cle_Recents()
{
    return QStringLiteral("Recents");
}

QString Cle_Dossiers()
{
    return QStringLiteral("Dossiers");
}

QStringList Ajouter(const QStringList &recents, const QString &chemin)
{
    const QString propre = chemin.trimmed();
    if (propre.isEmpty())
        return recents.mid(0, Nombre_Maximal);
    QStringList liste{propre};
    for (const QString &r : recents) {
        // The chosen path already fills one place: from a b c d e, choosing c gives c a b d e, and
        // choosing f gives f a b c d.
        if (r != propre && liste.size() < Nombre_Maximal)
            liste.append(r);
    }
    return liste;
}

QStringList Ajouter_Dossier(const QStringList &dossiers, const QString &dossier)
{
    // Unlike the devices, the folders have no upper limit.
    if (dossier.isEmpty() || dossiers.contains(dossier))
        return dossiers;
    return dossiers + QStringList{dossier};
}

QStringList Presents_D_Abord(const QStringList &recents, const std::function<bool(const QString &)> &present)
{
    QStringList la, absents;
    for (const QString &r : recents)
        (present(r) ? la : absents).append(r);
    return la + absents;
}

// A line end cannot be part of a device's name in practice, where a comma or a blank can.
QString Texte(const QStringList &chemins)
{
    return chemins.join(u'\n');
}

QStringList Liste(const QString &texte)
{
    QStringList liste;
    const QStringList lignes = texte.split(u'\n');
    for (const QString &ligne : lignes) {
        const QString propre = ligne.trimmed();
        if (!propre.isEmpty())
            liste.append(propre);
    }
    return liste;
}

QStringList Recents()
{
    // A text edited by hand can hold more lines than Ajouter keeps.
    return Lire(Cle_Recents()).mid(0, Nombre_Maximal);
}

QStringList Dossiers()
{
    return Lire(Cle_Dossiers());
}

Echec Retenir(const QString &chemin)
{
    QList<Stockage::Valeur> valeurs{{Cle_Recents(), Texte(Ajouter(Recents(), chemin))}};
    const QFileInfo lien(chemin.trimmed());
    // absolutePath() gives the folder holding the link itself, not its target's.
    if (lien.isSymLink())
        valeurs.append({Cle_Dossiers(), Texte(Ajouter_Dossier(Dossiers(), lien.absolutePath()))});
    const auto store = Stockage::Ouvrir_Stockage();
    if (!store->isWritable() || !Stockage::Ecrire_Valeurs(*store, Section(), valeurs))
        return Echec(Cause::Recents_Non_Enregistres, {store->fileName()});
    return {};
}

} // namespace Peripheriques_Recents

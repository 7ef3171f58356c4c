#include "Stockage.h"

#include "Nombres.h"
#include "Variable.h"

#include <QStringList>

namespace Stockage {

namespace {

using Variable::Parametres;

struct Cle
{
    const char *ecrite;
    const char *lue; // the data-bit value has always been read under another spelling
    qint16 Parametres::*champ;
    const QStringList *table; // null for fields that index no table
};

const Cle Cles[] = {
    {"Vitesse", "Vitesse", &Parametres::Vitesse, &Variable::Table_Vitesse},
    {"Parite", "Parite", &Parametres::Parite, &Variable::Table_Parite},
    {"Bit_Donnee", "Bit_donnee", &Parametres::Bit_Donnee, &Variable::Table_Bit_Donnee},
    {"Bit_Arret", "Bit_Arret", &Parametres::Bit_Arret, &Variable::Table_Bit_Arret},
    {"Flux", "Flux", &Parametres::Flux, &Variable::Table_Flux},
    {"Port", "Port", &Parametres::Port, nullptr},
    {"Time_Out_Debut", "Time_Out_Debut", &Parametres::Time_Out_Debut, nullptr},
    {"Time_Out_Fin", "Time_Out_Fin", &Parametres::Time_Out_Fin, nullptr},
};

// Every key of the section that names `cle` when case is ignored.
QStringList Orthographes(QSettings &store, const QString &cle)
{
    QStringList trouvees;
    const QStringList cles = store.childKeys();
    for (const QString &k : cles) {
        if (k.compare(cle, Qt::CaseInsensitive) == 0)
            trouvees.append(k);
    }
    return trouvees;
}

} // namespace

std::unique_ptr<QSettings> Ouvrir_Stockage()
{
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       Application, Application);
}

std::optional<QString> Lire_Valeur(QSettings &store, const QString &section, const QString &cle)
{
    store.beginGroup(section);
    std::optional<QString> valeur;
    const QStringList orthographes = Orthographes(store, cle);
    if (!orthographes.isEmpty()) {
        // The exact spelling first, should an old file hold several.
        const QString choisie = orthographes.contains(cle) ? cle : orthographes.first();
        valeur = store.value(choisie).toString();
    }
    store.endGroup();
    return valeur;
}

void Charger_Parametres()
{
    const auto store = Ouvrir_Stockage();
    Parametres lus = Variable::Parametres_Premier_Lancement;
    for (const Cle &c : Cles) {
        const auto texte = Lire_Valeur(*store, Section_Parametres, c.lue);
        if (!texte)
            continue;
        const auto valeur = Nombres::Arrondi_Pair_16(Nombres::Lecture_Nombre(*texte));
        if (!valeur)
            continue;
        if (c.table && !Variable::Lire_Table(*c.table, *valeur))
            continue;
        lus.*c.champ = *valeur;
    }
    Variable::Parametres_Port = lus;
}

Resultat_Enregistrement Enregistrer_Parametres()
{
    const auto store = Ouvrir_Stockage();
    if (!store->isWritable()) {
        return {false, QStringLiteral("Les paramètres n'ont pas été enregistrés : le fichier %1 "
                                      "ne peut pas être écrit.")
                           .arg(store->fileName())};
    }
    store->beginGroup(Section_Parametres);
    for (const Cle &c : Cles) {
        const QString cle = QString::fromLatin1(c.ecrite);
        for (const QString &autre : Orthographes(*store, cle)) {
            if (autre != cle)
                store->remove(autre);
        }
        store->setValue(cle, QString::number(Variable::Parametres_Port.*c.champ));
    }
    store->endGroup();
    store->sync();
    if (store->status() != QSettings::NoError) {
        return {false, QStringLiteral("Les paramètres n'ont pas été enregistrés : l'écriture du "
                                      "fichier %1 a échoué (disque plein ou dossier protégé ?).")
                           .arg(store->fileName())};
    }
    return {true, {}};
}

} // namespace Stockage

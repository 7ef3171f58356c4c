// Start-up's reading of the settings store with a settings file of many keys beside the
// program's own. The lookups start-up makes, in the stores it makes them in: the eight
// settings and the speed beside the list in one load (with the file's own reading for
// its malformed lines), the four ports twice and port 1 once more, the frame decoding,
// the alerts and the bell. They are read as the program reads them now, and, as the
// baseline in the same run, by the reading that listed the store's sections and the
// section's keys at every lookup (kept callable here). Each pass begins on a file Qt has
// to parse again (a new modification time), as a start does; the baseline reads a copy
// of the file, in stores of its own. The many keys lie in a
// section of their own, or in [Settings] itself, which the lookups list. Then the whole
// start-up (Demarrage::Main, windows included), as the program now does it, with each file.
// Usage: bench_stockage [--sans-avant] [--cles 10000,100000,1000000]
// Headless by default (QT_QPA_PLATFORM=offscreen unless the environment says otherwise).

#include "Alertes_Barres.h"
#include "Champs.h"
#include "Choix_Decodage.h"
#include "Demarrage.h"
#include "Fichier_Ini.h"
#include "Ports_Series.h"
#include "Stockage.h"
#include "Stockage_Temporaire.h"
#include "Variable.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

using Horloge = std::chrono::steady_clock;

// The reading start-up used before: every lookup lists the store's sections, then the
// keys of each spelling of the section.
QStringList Orthographes_Avant(const QStringList &noms, const QString &nom)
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

std::optional<QString> Lire_Valeur_Avant(QSettings &store, const QString &section, const QString &cle)
{
    for (const QString &s : Orthographes_Avant(store.childGroups(), section)) {
        store.beginGroup(s);
        const QStringList cles = Orthographes_Avant(store.childKeys(), cle);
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

// The baseline's stores read a copy of the settings file: the program's own keep one
// store of its file open, which spares the others Qt's parse of a large file, and which
// the baseline did not have.
QString &Copie_Avant()
{
    static QString chemin;
    return chemin;
}

std::unique_ptr<QSettings> Ouvrir_Avant()
{
    return std::make_unique<QSettings>(Copie_Avant(), Fichier_Ini::Format());
}

// Start-up's lookups through the baseline reading, a store for each, as the program
// opened them.
void Lectures_Avant()
{
    {
        const auto store = Ouvrir_Avant();
        for (const Variable::Champ &c : Variable::Champs)
            Lire_Valeur_Avant(*store, QString::fromLatin1(Stockage::Section_Parametres),
                              QString::fromLatin1(c.cle_lue));
        Lire_Valeur_Avant(*store, QString::fromLatin1(Stockage::Section_Reception),
                          QString::fromLatin1(Stockage::Cle_Vitesse_Autre));
        QFile fichier(store->fileName());
        if (fichier.open(QIODevice::ReadOnly))
            Fichier_Ini::Lire(fichier.readAll());
    }
    for (int fois = 0; fois < 2; ++fois) {
        for (int port = Ports_Series::Premier_Port; port <= Ports_Series::Dernier_Port; ++port)
            Lire_Valeur_Avant(*Ouvrir_Avant(), Ports_Series::Section(), Ports_Series::Cle(port));
    }
    Lire_Valeur_Avant(*Ouvrir_Avant(), Ports_Series::Section(), Ports_Series::Cle(1));
    Lire_Valeur_Avant(*Ouvrir_Avant(), Choix_Decodage::Section(), Choix_Decodage::Cle());
    const auto store = Ouvrir_Avant();
    for (int barre = 0; barre < Alertes::Nombre_Barres; ++barre) {
        for (const Alertes::Genre genre : Alertes::Genres)
            Lire_Valeur_Avant(*store, Alertes_Barres::Section(), Alertes_Barres::Cle(barre, genre));
    }
    Lire_Valeur_Avant(*store, Alertes_Barres::Section(), Alertes_Barres::Cle_Cloche());
}

// The same lookups, through the program's own functions.
void Lectures_Maintenant()
{
    Stockage::Charger_Parametres();
    Ports_Series::Toutes();
    Ports_Series::Toutes();
    Ports_Series::Choisir(1);
    Choix_Decodage::Lire();
    Alertes_Barres alertes;
    alertes.Charger();
}

// The settings file: the program's own sections, and `nombre` keys more, in [Notes] or
// in [Settings].
void Ecrire_Fichier(const QString &chemin, int nombre, bool dans_settings)
{
    QByteArray texte = "[Ports]\nCom1=/dev/ttyUSB0\n[Settings]\nVitesse=6\nParite=2\nBit_Donnee=4\n"
                       "Bit_Arret=0\nFlux=0\nPort=1\nTime_Out_Debut=5\nTime_Out_Fin=5\n";
    if (!dans_settings)
        texte += "[Notes]\n";
    texte.reserve(texte.size() + qsizetype(nombre) * 24);
    for (int i = 0; i < nombre; ++i)
        texte += "Note_" + QByteArray::number(i) + "=valeur " + QByteArray::number(i % 97) + '\n';
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly | QIODevice::Truncate) || fichier.write(texte) != texte.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(chemin));
}

// Milliseconds `lire` takes on a file Qt has not parsed yet: QSettings parses a file
// again only when its size or time has changed.
double Mesurer(const QString &chemin, const std::function<void()> &lire)
{
    static qint64 seconde = 1'000'000'000;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadWrite)
        || !fichier.setFileTime(QDateTime::fromSecsSinceEpoch(++seconde), QFileDevice::FileModificationTime))
        std::fprintf(stderr, "cannot set the time of %s\n", qPrintable(chemin));
    fichier.close();
    const auto debut = Horloge::now();
    lire();
    return std::chrono::duration<double, std::milli>(Horloge::now() - debut).count();
}

double Mesurer_Demarrage(const QString &chemin)
{
    return Mesurer(chemin, [] {
        Demarrage::Main();
        Demarrage::Liberer();
    });
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Stockage_Temporaire stockage;
    QApplication application(argc, argv);
    if (!stockage.Est_Pret())
        return 1;
    const QStringList arguments = QCoreApplication::arguments();
    const bool avant = !arguments.contains(QStringLiteral("--sans-avant"));
    QList<int> nombres{10'000, 100'000, 1'000'000};
    if (const qsizetype i = arguments.indexOf(QStringLiteral("--cles"));
        i >= 0 && i + 1 < arguments.size()) {
        nombres.clear();
        for (const QString &n : arguments.at(i + 1).split(u','))
            nombres.append(n.toInt());
    }
    const QString chemin = Stockage::Ouvrir_Stockage()->fileName();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    Copie_Avant() = QDir(stockage.Dossier()).filePath(QStringLiteral("avant.conf"));

    std::printf(
        "Start-up's settings lookups (45, in 10 stores), ms; before = every lookup lists the store\n");
    std::printf("%10s  %-12s %12s %12s %8s %14s\n", "keys", "where", "before", "now", "ratio",
                "start-up now");
    for (const int nombre : nombres) {
        for (const bool dans_settings : {false, true}) {
            Ecrire_Fichier(chemin, nombre, dans_settings);
            QFile::remove(Copie_Avant());
            QFile::copy(chemin, Copie_Avant());
            const double ms_avant = avant ? Mesurer(Copie_Avant(), Lectures_Avant) : 0;
            const double ms_maintenant = Mesurer(chemin, Lectures_Maintenant);
            const double ms_demarrage = Mesurer_Demarrage(chemin);
            std::printf("%10d  %-12s %12.0f %12.0f %8.1f %14.0f\n", nombre,
                        dans_settings ? "[Settings]" : "[Notes]", ms_avant, ms_maintenant,
                        avant ? ms_avant / ms_maintenant : 0.0, ms_demarrage);
            std::fflush(stdout);
        }
    }
    return 0;
}

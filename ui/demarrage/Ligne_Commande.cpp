#include "Ligne_Commande.h"

#include "Adresse_Reseau.h"
#include "Choix_Decodage.h"
#include "Variable.h"

#include <QCommandLineParser>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace Ligne_Commande {

namespace {

struct Option_Connue
{
    QStringList noms;
    QString valeur;      // what the value stands for ("FICHIER"); empty for an option without one
    QString description; // for the usage; empty for Qt's options, which are listed together
};

// The program's options, then Qt's own, which QApplication takes off the line itself
// (both the -name and the --name forms).
const QList<Option_Connue> &Options_Connues()
{
    static const QList<Option_Connue> options = {
        {{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("aide")},
         {},
         QStringLiteral("affiche cette aide")},
        {{QStringLiteral("v"), QStringLiteral("version")},
         {},
         QStringLiteral("affiche la version et la licence")},
        {{QStringLiteral("journal")},
         QStringLiteral("FICHIER"),
         QStringLiteral("tient le journal de la réception dans FICHIER")},
        {{QStringLiteral("peripherique")},
         QStringLiteral("CHEMIN"),
         QStringLiteral("reçoit de CHEMIN cette fois, sans rien enregistrer")},
        {{QStringLiteral("vitesse")},
         QStringLiteral("N"),
         QStringLiteral("reçoit à N bit/s cette fois, sans l'enregistrer")},
        {{QStringLiteral("decodage")},
         QStringLiteral("RÈGLE"),
         QStringLiteral("décode les trames par blocs ou en continu")},

        {{QStringLiteral("platform")}, QStringLiteral("NOM"), {}},
        {{QStringLiteral("platformpluginpath")}, QStringLiteral("DOSSIER"), {}},
        {{QStringLiteral("platformtheme")}, QStringLiteral("NOM"), {}},
        {{QStringLiteral("plugin")}, QStringLiteral("NOM"), {}},
        {{QStringLiteral("display")}, QStringLiteral("AFFICHAGE"), {}},
        {{QStringLiteral("geometry")}, QStringLiteral("GÉOMÉTRIE"), {}},
        {{QStringLiteral("qwindowgeometry")}, QStringLiteral("GÉOMÉTRIE"), {}},
        {{QStringLiteral("qwindowicon")}, QStringLiteral("ICÔNE"), {}},
        {{QStringLiteral("qwindowtitle")}, QStringLiteral("TITRE"), {}},
        {{QStringLiteral("style")}, QStringLiteral("STYLE"), {}},
        {{QStringLiteral("stylesheet")}, QStringLiteral("FICHIER"), {}},
        {{QStringLiteral("session")}, QStringLiteral("SESSION"), {}},
        {{QStringLiteral("reverse")}, {}, {}},
        {{QStringLiteral("widgetcount")}, {}, {}},
    };
    return options;
}

const Option_Connue *Trouver(const QString &nom)
{
    for (const Option_Connue &option : Options_Connues()) {
        if (option.noms.contains(nom))
            return &option;
    }
    return nullptr;
}

QString Forme_Ecrite(const QString &nom)
{
    return (nom.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + nom;
}

// QCommandLineParser says that the line is wrong, in English; this walks the line
// the same way to say in French which argument is wrong and how.
// Qt takes its options off the line as separate words; only -style and -stylesheet
// may also be written -style=NOM. Any other "=" form would be accepted here and then
// quietly ignored by Qt.
bool Valeur_Jointe_Lue(const Option_Connue &option)
{
    return !option.description.isEmpty() || option.noms.contains(QStringLiteral("style"))
           || option.noms.contains(QStringLiteral("stylesheet"));
}

Echec Expliquer(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--"))
            return i + 1 < arguments.size() ? Echec(Cause::Argument_Inattendu, {arguments.at(i + 1)})
                                            : Echec();
        if (!argument.startsWith(u'-') || argument.size() == 1)
            return Echec(Cause::Argument_Inattendu, {argument});

        QString nom = argument.mid(argument.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype egal = nom.indexOf(u'=');
        const bool valeur_jointe = egal >= 0;
        if (valeur_jointe)
            nom.truncate(egal);
        const Option_Connue *option = Trouver(nom);
        if (!option)
            return Echec(Cause::Option_Inconnue, {argument.section(u'=', 0, 0)});
        const QString ecrite = argument.section(u'=', 0, 0); // as the user wrote it
        if (option->valeur.isEmpty()) {
            if (valeur_jointe)
                return Echec(Cause::Valeur_Inattendue, {ecrite});
            continue;
        }
        const QString attendue = QStringLiteral("une valeur (%1)").arg(option->valeur);
        if (valeur_jointe) {
            const QString valeur = argument.mid(argument.indexOf(u'=') + 1);
            if (valeur.isEmpty())
                return Echec(Cause::Valeur_Manquante, {ecrite, attendue});
            if (!Valeur_Jointe_Lue(*option))
                return Echec(Cause::Valeur_Jointe, {ecrite, valeur});
            continue;
        }
        if (i + 1 >= arguments.size())
            return Echec(Cause::Valeur_Manquante, {ecrite, attendue});
        ++i; // the next argument is the value, whatever it looks like
    }
    return {};
}

// The options' values that Qt's parser leaves to the program, read into `options`; the
// first one refused, if any.
Echec Lire_Valeurs(const QCommandLineParser &parseur, Options &options)
{
    // An empty value (--journal "") names no file.
    for (const auto &[nom, valeur] : {std::pair{QStringLiteral("journal"), QStringLiteral("FICHIER")},
                                      std::pair{QStringLiteral("peripherique"), QStringLiteral("CHEMIN")}}) {
        if (parseur.isSet(nom) && parseur.value(nom).trimmed().isEmpty())
            return Echec(Cause::Valeur_Manquante,
                         {QStringLiteral("--") + nom, QStringLiteral("une valeur (%1)").arg(valeur)});
    }
    // A robot on the network is refused here, before any window, when it is badly written.
    if (const QString peripherique = parseur.value(QStringLiteral("peripherique"));
        parseur.isSet(QStringLiteral("peripherique")) && Adresse_Reseau::Est_Reseau(peripherique)) {
        Echec refus;
        if (!Adresse_Reseau::Lire(peripherique, &refus))
            return refus;
    }
    if (parseur.isSet(QStringLiteral("vitesse"))) {
        Echec refus;
        const auto vitesse = Variable::Lire_Vitesse_Autre(parseur.value(QStringLiteral("vitesse")), &refus);
        if (!vitesse)
            return refus;
        options.vitesse = *vitesse;
    }
    if (parseur.isSet(QStringLiteral("decodage"))) {
        const QString valeur = parseur.value(QStringLiteral("decodage"));
        options.decodage = Choix_Decodage::Lire_Texte(valeur);
        if (!options.decodage)
            return Echec(Cause::Decodage_Inconnu,
                         {QStringLiteral("--decodage"), valeur, QStringLiteral("« blocs » ou « continu »")});
    }
    return {};
}

} // namespace

QStringList Arguments(int argc, const char *const *argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

Options Analyser(const QStringList &arguments)
{
    QCommandLineParser parseur;
    // -platform, -style: Qt's single-dash words are whole names, not bundles of letters.
    parseur.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const Option_Connue &connue : Options_Connues()) {
        QCommandLineOption option(connue.noms, connue.description, connue.valeur);
        parseur.addOption(option);
    }

    Options options;
    const bool lu = parseur.parse(arguments.isEmpty() ? QStringList{QStringLiteral("orvanne")} : arguments);
    if (!lu || !parseur.positionalArguments().isEmpty()) {
        options.action = Action::Erreur;
        options.erreur = Expliquer(arguments);
        // Both readings of the line must agree that it is wrong; should they not,
        // still refuse it rather than start on a line nobody understood.
        if (!options.erreur)
            options.erreur = Echec(Cause::Option_Inconnue, {arguments.mid(1).join(u' ')});
        return options;
    }
    // A line Qt's parser takes may still hold a form Qt itself would not read.
    if (const Echec echec = Expliquer(arguments)) {
        options.action = Action::Erreur;
        options.erreur = echec;
        return options;
    }
    if (const Echec refus = Lire_Valeurs(parseur, options)) {
        options.action = Action::Erreur;
        options.erreur = refus;
        return options;
    }

    if (parseur.isSet(QStringLiteral("help")))
        options.action = Action::Aide;
    else if (parseur.isSet(QStringLiteral("version")))
        options.action = Action::Version;
    options.journal = parseur.value(QStringLiteral("journal"));
    // A path on the command line is read from the folder the command was typed in; a
    // network source is kept as written.
    if (parseur.isSet(QStringLiteral("peripherique"))) {
        const QString peripherique = parseur.value(QStringLiteral("peripherique")).trimmed();
        options.peripherique = Adresse_Reseau::Est_Reseau(peripherique)
                                   ? peripherique
                                   : QFileInfo(peripherique).absoluteFilePath();
    }
    options.plateforme_donnee = parseur.isSet(QStringLiteral("platform"));
    return options;
}

QString Texte_Aide()
{
    QString texte =
        QStringLiteral("Utilisation : orvanne [OPTIONS]\n"
                       "\n"
                       "Reçoit ce qu'un robot envoie sur une liaison série et l'affiche : chaque octet\n"
                       "reçu en hexadécimal, et huit barres réglées par des trames de quatre octets\n"
                       "(FF 00 numéro valeur). Les réglages de la ligne se choisissent dans la fenêtre\n"
                       "de configuration ; le programme n'écrit jamais rien sur la ligne.\n"
                       "\n"
                       "Options :\n");
    for (const Option_Connue &option : Options_Connues()) {
        if (option.description.isEmpty())
            continue;
        QStringList formes;
        for (const QString &nom : option.noms)
            formes << Forme_Ecrite(nom);
        QString gauche = formes.join(QStringLiteral(", "));
        if (!option.valeur.isEmpty())
            gauche += u' ' + option.valeur;
        texte += QStringLiteral("  %1  %2\n").arg(gauche, -24).arg(option.description);
    }
    // Qt's options, wrapped to the width of the lines above.
    texte += QStringLiteral("\nOptions de Qt, acceptées aussi :\n");
    QString ligne = QStringLiteral(" ");
    for (const Option_Connue &option : Options_Connues()) {
        if (!option.description.isEmpty())
            continue;
        QString forme = QStringLiteral(" -") + option.noms.first();
        if (!option.valeur.isEmpty())
            forme += u' ' + option.valeur;
        if (ligne.size() + forme.size() > 78) {
            texte += ligne + u'\n';
            ligne = QStringLiteral(" ");
        }
        ligne += forme;
    }
    texte += ligne + u'\n';
    texte +=
        QStringLiteral("\n"
                       "Sans affichage graphique, lancez-le avec QT_QPA_PLATFORM=offscreen (essais).\n"
                       "Pour relier un port Com 1 à 4 à un autre périphérique, faites un clic droit\n"
                       "sur son bouton dans l'écran de paramètrage et choisissez-le ; ou ajoutez-le\n"
                       "à la section [Ports] de ~/.config/Orvanne/Orvanne.conf, par exemple\n"
                       "Com1=/dev/ttyUSB0.\n"
                       "\n"
                       "Un robot sur le réseau se donne comme un périphérique : tcp://HÔTE:PORT\n"
                       "(Orvanne s'y connecte et n'envoie rien), udp://:PORT (Orvanne écoute ce port),\n"
                       "par exemple --peripherique tcp://robot.local:2000 ou Com1=udp://:4210.\n"
                       "\n"
                       "--decodage continu : chaque trame FF 00 numéro valeur du flux agit, dans\n"
                       "l'ordre, où qu'elle soit dans son bloc de lecture. --decodage blocs : la\n"
                       "règle d'origine, une trame n'agit que seule dans son bloc. Le choix vaut pour\n"
                       "cette séance et n'est pas enregistré ; sans l'option, c'est celui du menu de\n"
                       "la zone de réception (par blocs au premier lancement).\n"
                       "\n"
                       "État de sortie : 0 à la fin normale, 1 sans affichage graphique,\n"
                       "2 pour une ligne de commande invalide.\n");
    return texte;
}

QString Texte_Version()
{
    return QStringLiteral("Orvanne %1\nLicence MIT\n").arg(QStringLiteral(ORVANNE_VERSION));
}

QString Texte_Erreur(const Echec &erreur)
{
    // The sentence stays in view: the usage would push it off a small terminal.
    return QStringLiteral("orvanne : %1\nPour l'aide : orvanne --aide\n").arg(erreur.Message());
}

int Repondre(const Options &options)
{
    switch (options.action) {
    case Action::Aide: std::fputs(Texte_Aide().toLocal8Bit().constData(), stdout); return 0;
    case Action::Version: std::fputs(Texte_Version().toLocal8Bit().constData(), stdout); return 0;
    case Action::Erreur:
        std::fputs(Texte_Erreur(options.erreur).toLocal8Bit().constData(), stderr);
        return Statut_Erreur;
    case Action::Lancer: break;
    }
    return 0;
}

} // namespace Ligne_Commande

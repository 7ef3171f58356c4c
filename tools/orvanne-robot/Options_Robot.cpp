#include "Options_Robot.h"

#include "Commun_Robot.h"
#include "Ligne.h"

#include <QRegularExpression>

#include <functional>
#include <map>

namespace Robot {

namespace {

constexpr int Intervalle_Max_Ms = 3'600'000;
constexpr int Trames_Par_Salve_Max = 1000;
constexpr qint64 Nombre_Max = 1'000'000'000;
constexpr double Duree_Max_S = 1'000'000;
constexpr qint64 Taille_Fichier_Max = 16 * 1024 * 1024;
// A replay slowed down further would turn every recorded gap into the longest
// silence a replay keeps; a smaller figure is more likely a typing mistake.
constexpr double Acceleration_Min = 0.001;
constexpr double Acceleration_Max = 1'000'000;

// They shape the bursts of the built-in patterns; a replay sends the journal's own.
const QStringList Sans_Effet_Sur_Rejeu = {
    QStringLiteral("--intervalle"), QStringLiteral("--trames-par-salve"), QStringLiteral("--nombre"),
    QStringLiteral("--anomalie"),   QStringLiteral("--anomalie-une-sur"),
};

std::optional<qint64> Entier(const QString &texte, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 valeur = texte.toLongLong(&ok, 10);
    if (!ok || valeur < minimum || valeur > maximum)
        return std::nullopt;
    return valeur;
}

std::optional<Anomalie> Nom_Anomalie(const QString &nom)
{
    static const std::map<QString, Anomalie> noms = {
        {QStringLiteral("coupee"), Anomalie::Coupee},       {QStringLiteral("coupée"), Anomalie::Coupee},
        {QStringLiteral("parasites"), Anomalie::Parasites}, {QStringLiteral("ff"), Anomalie::Valeur_FF},
        {QStringLiteral("index7"), Anomalie::Index_7},
    };
    const auto trouve = noms.find(nom.trimmed().toLower());
    if (trouve == noms.end())
        return std::nullopt;
    return trouve->second;
}

} // namespace

QString Texte_Utilisation()
{
    return QStringLiteral(
        "Utilisation : orvanne-robot [OPTIONS]\n"
        "\n"
        "Joue le rôle du robot au bout de la ligne série : envoie des trames de quatre\n"
        "octets (FF, 00, numéro de barre, valeur) au récepteur Orvanne.\n"
        "Sans option, crée un pseudo-terminal, affiche son chemin sur une ligne\n"
        "« Périphérique : /dev/pts/N », attend qu'un programme l'ouvre, puis fait\n"
        "monter et descendre lentement les barres 0 à 6, une trame toutes les 250 ms.\n"
        "\n"
        "Ligne :\n"
        "  --lien CHEMIN            crée aussi le lien symbolique CHEMIN vers le\n"
        "                           pseudo-terminal, pour un chemin fixe (supprimé à\n"
        "                           l'arrêt ; un ancien lien vers /dev/pts/ est remplacé,\n"
        "                           tout autre fichier est laissé intact et refusé).\n"
        "                           Le lien tient lieu du nom stable d'un adaptateur\n"
        "                           USB (/dev/serial/by-id/…) : associez-y un port\n"
        "                           d'Orvanne (clic droit sur le bouton du port) ;\n"
        "                           arrêter le robot « débranche » l'adaptateur, le\n"
        "                           relancer avec le même --lien le « rebranche », et\n"
        "                           Orvanne reprend seul la réception, sans effacer la\n"
        "                           zone de réception ni les barres\n"
        "  --sans-attente           envoie dès le départ, sans attendre qu'un programme\n"
        "                           ouvre le pseudo-terminal\n"
        "  --peripherique CHEMIN    écrit sur ce port série (ex. /dev/ttyUSB0) au lieu\n"
        "                           de créer un pseudo-terminal, en mode brut 8N1\n"
        "  --vitesse BAUDS          vitesse de la ligne (par défaut 4800)\n"
        "\n"
        "Ce qui est envoyé (un seul choix, --balayage par défaut) :\n"
        "  --balayage               les barres 0 à 6 l'une après l'autre, chacune\n"
        "                           montant puis descendant entre 0 et 255\n"
        "  --aleatoire              une barre et une valeur au hasard\n"
        "  --graine N               avec --aleatoire : rejoue le même hasard\n"
        "  --sequence \"OCTETS\"      ces octets en hexadécimal, découpés en trames de\n"
        "                           quatre octets (ex. \"FF 00 03 40 FF 00 05 C8\")\n"
        "  --fichier CHEMIN         de même, octets en hexadécimal lus dans un fichier\n"
        "                           (« # » commence un commentaire ; le contenu de la\n"
        "                           zone de réception d'Orvanne s'y recopie tel quel)\n"
        "  --fichier-brut CHEMIN    de même, le fichier contient les octets eux-mêmes\n"
        "                           (ex. une capture faite sur une vraie ligne)\n"
        "  --en-boucle              rejoue la séquence ou le fichier sans fin\n"
        "                           (sinon le programme s'arrête après le dernier octet)\n"
        "  --rejouer JOURNAL        renvoie les blocs d'un journal d'Orvanne, chacun\n"
        "                           d'un seul tenant, avec les écarts enregistrés\n"
        "                           entre eux : le récepteur lit les mêmes blocs et les\n"
        "                           mêmes barres bougent (les lignes « barre » et les\n"
        "                           commentaires « # » sont ignorés ; une dernière\n"
        "                           ligne inachevée l'est aussi, avec un avertissement)\n"
        "  --accelerer N            avec --rejouer : divise les écarts par N (ex. 2 ou\n"
        "                           0,5 ; de 0,001 à 1000000) ; sous 100 ms, deux blocs\n"
        "                           n'en font plus qu'un à la réception ; un écart de\n"
        "                           plus d'une heure est ramené à une heure\n"
        "\n"
        "Rythme :\n"
        "  --intervalle MS          silence entre deux salves, en millisecondes\n"
        "                           (par défaut 250)\n"
        "  --trames-par-salve N     trames envoyées d'un seul bloc (par défaut 1)\n"
        "  --nombre N               s'arrête après N trames\n"
        "  --duree SECONDES         s'arrête au bout de ce temps (ex. 10 ou 2,5)\n"
        "\n"
        "  Le récepteur laisse reposer 100 ms ce qui arrive, lit tout d'un bloc et ne\n"
        "  fait agir une trame que si le bloc est exactement cette trame : avec une\n"
        "  trame par salve et un intervalle au-dessus de 100 ms, chaque trame fait\n"
        "  bouger sa barre ; avec plusieurs, au plus la dernière agit.\n"
        "\n"
        "Anomalies, pour éprouver le récepteur :\n"
        "  --anomalie LISTE         une ou plusieurs, séparées par des virgules, portées\n"
        "                           à tour de rôle :\n"
        "      coupee               trame coupée en deux salves : FF 00 | 03 40\n"
        "      parasites            un octet 55 devant la trame, dans la même salve\n"
        "      ff                   valeur FF (255), une vraie valeur\n"
        "      index7               barre 7, qu'aucune trame n'atteint\n"
        "  --anomalie-une-sur N     une trame sur N porte une anomalie (par défaut 3)\n"
        "\n"
        "Divers :\n"
        "  -v, --verbeux            affiche chaque salve envoyée\n"
        "  -h, --aide, --help       affiche cette aide\n"
        "  --version                affiche la version et la licence\n"
        "\n"
        "En fin de motif, le pseudo-terminal reste ouvert une demi-seconde après la\n"
        "dernière salve, le temps que le récepteur la lise.\n"
        "Arrêt : Ctrl-C (ou SIGTERM) arrête proprement et supprime le pseudo-terminal\n"
        "et le lien. État de sortie : 0 à l'arrêt normal, 1 si la ligne ne peut pas\n"
        "être ouverte ou écrite, 2 pour une option invalide ou un fichier illisible\n"
        "(pour un journal, le message donne le numéro de la ligne fautive).\n"
        "\n"
        "Exemples :\n"
        "  orvanne-robot --lien /tmp/robot\n"
        "  orvanne-robot --aleatoire --intervalle 500 --duree 60\n"
        "  orvanne-robot --sequence \"FF 00 03 40 FF 00 05 C8\" --en-boucle\n"
        "  orvanne-robot --anomalie coupee,index7 --anomalie-une-sur 2\n"
        "  orvanne-robot --rejouer essai-journal.txt --lien /tmp/robot\n"
        "  orvanne-robot --peripherique /dev/ttyUSB0 --vitesse 2400\n");
}

QString Texte_Version()
{
    return QStringLiteral("orvanne-robot %1\nLicence MIT\n").arg(QStringLiteral(ORVANNE_VERSION));
}

Lecture_Octets Lire_Octets_Hexa(QStringView texte)
{
    static const QRegularExpression separateurs(QStringLiteral("[\\s,;]+"));
    Lecture_Octets lecture;
    const QList<QStringView> lignes = texte.split(QLatin1Char('\n'));
    for (qsizetype numero = 0; numero < lignes.size(); ++numero) {
        QStringView ligne = lignes.at(numero);
        if (const qsizetype diese = ligne.indexOf(QLatin1Char('#')); diese >= 0)
            ligne = ligne.left(diese);
        for (const QStringView groupe : ligne.split(separateurs, Qt::SkipEmptyParts)) {
            const bool prefixe = groupe.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            const QByteArray chiffres = groupe.mid(prefixe ? 2 : 0).toLatin1();
            const bool hexa = !chiffres.isEmpty()
                              && std::all_of(chiffres.begin(), chiffres.end(),
                                             [](char c) { return std::isxdigit(uchar(c)); });
            if (!hexa || (chiffres.size() > 2 && chiffres.size() % 2 != 0)) {
                lecture.erreur = QStringLiteral("%1 n'est pas un octet hexadécimal "
                                                "(attendu par exemple : FF 00 03 40)")
                                     .arg(Guillemets(groupe.toString()));
                if (lignes.size() > 1)
                    lecture.erreur.prepend(QStringLiteral("ligne %1 : ").arg(numero + 1));
                lecture.octets.clear();
                return lecture;
            }
            lecture.octets += QByteArray::fromHex(chiffres.size() == 1 ? '0' + chiffres : chiffres);
        }
    }
    if (lecture.octets.isEmpty())
        lecture.erreur = QStringLiteral("aucun octet à envoyer");
    return lecture;
}

Lecture_Octets Lire_Fichier_Octets(const QString &chemin, bool brut)
{
    const Contenu_Fichier fichier = Lire_Fichier_Borne(chemin, Taille_Fichier_Max);
    if (!fichier.erreur.isEmpty())
        return {{}, fichier.erreur};
    const QByteArray &contenu = fichier.octets;
    if (brut) {
        if (contenu.isEmpty())
            return {{}, QStringLiteral("%1 est vide").arg(Guillemets(chemin))};
        return {contenu, {}};
    }
    Lecture_Octets lecture = Lire_Octets_Hexa(QString::fromUtf8(contenu));
    if (!lecture.erreur.isEmpty())
        lecture.erreur = Guillemets(chemin) + QStringLiteral(", ") + lecture.erreur;
    return lecture;
}

Analyse Analyser_Arguments(const QStringList &arguments)
{
    Analyse analyse;
    Options &o = analyse.options;
    QString motif_choisi; // the option that chose the pattern, for the conflict message
    bool graine_donnee = false;
    bool une_sur_donne = false;
    bool acceleration_donnee = false;
    QStringList rythme_donne; // options that have no say over a replay's pace

    // Asking for help wins over any other mistake on the line.
    for (const QString &argument : arguments) {
        if (argument == QLatin1String("-h") || argument == QLatin1String("--aide")
            || argument == QLatin1String("--help")) {
            analyse.aide = true;
            return analyse;
        }
        if (argument == QLatin1String("--version")) {
            analyse.version = true;
            return analyse;
        }
    }

    auto choisir_motif = [&](const QString &option, Motif motif) {
        if (!motif_choisi.isEmpty() && motif_choisi != option) {
            analyse.erreur = QStringLiteral("un seul motif à la fois : %1 et %2").arg(motif_choisi, option);
            return;
        }
        motif_choisi = option;
        o.motif = motif;
    };
    auto entier = [&](const QString &option, const QString &texte, qint64 min,
                      qint64 max) -> std::optional<qint64> {
        const auto valeur = Entier(texte, min, max);
        if (!valeur)
            analyse.erreur = QStringLiteral("%1 attend un nombre entier de %2 à %3, pas %4")
                                 .arg(option)
                                 .arg(min)
                                 .arg(max)
                                 .arg(Guillemets(texte));
        return valeur;
    };

    // Options that take a value, each with what to do with it.
    const std::map<QString, std::function<void(const QString &, const QString &)>> avec_valeur = {
        {QStringLiteral("--peripherique"), [&](const QString &, const QString &v) { o.peripherique = v; }},
        {QStringLiteral("--lien"), [&](const QString &, const QString &v) { o.lien = v; }},
        {QStringLiteral("--vitesse"),
         [&](const QString &opt, const QString &v) {
             bool ok = false;
             const int vitesse = v.toInt(&ok);
             if (!ok || !Vitesses_Possibles().contains(vitesse)) {
                 QStringList possibles;
                 for (int p : Vitesses_Possibles())
                     possibles << QString::number(p);
                 analyse.erreur = QStringLiteral("%1 : vitesse %2 non prise en charge (possibles : %3)")
                                      .arg(opt, Guillemets(v), possibles.join(QStringLiteral(", ")));
             }
             o.vitesse = vitesse;
         }},
        {QStringLiteral("--sequence"),
         [&](const QString &opt, const QString &v) {
             choisir_motif(opt, Motif::Octets);
             Lecture_Octets lecture = Lire_Octets_Hexa(v);
             if (!lecture.erreur.isEmpty() && analyse.erreur.isEmpty())
                 analyse.erreur = opt + QStringLiteral(" : ") + lecture.erreur;
             o.octets = lecture.octets;
         }},
        {QStringLiteral("--fichier"),
         [&](const QString &opt, const QString &v) {
             choisir_motif(opt, Motif::Octets);
             o.fichier = v;
         }},
        {QStringLiteral("--fichier-brut"),
         [&](const QString &opt, const QString &v) {
             choisir_motif(opt, Motif::Octets);
             o.fichier = v;
             o.fichier_brut = true;
         }},
        {QStringLiteral("--rejouer"),
         [&](const QString &opt, const QString &v) {
             choisir_motif(opt, Motif::Rejeu);
             o.journal = v;
         }},
        {QStringLiteral("--accelerer"),
         [&](const QString &opt, const QString &v) {
             bool ok = false;
             const double n = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
             if (!ok || !(n >= Acceleration_Min) || n > Acceleration_Max)
                 analyse.erreur =
                     QStringLiteral("%1 attend un nombre d'au moins %2 et d'au plus %3, "
                                    "pas %4")
                         .arg(opt)
                         .arg(QString::number(Acceleration_Min).replace(QLatin1Char('.'), QLatin1Char(',')))
                         .arg(Acceleration_Max, 0, 'f', 0)
                         .arg(Guillemets(v));
             else
                 o.acceleration = n;
             acceleration_donnee = true;
         }},
        {QStringLiteral("--graine"),
         [&](const QString &opt, const QString &v) {
             if (const auto g = entier(opt, v, 0, 0xFFFFFFFF))
                 o.graine = quint32(*g);
             graine_donnee = true;
         }},
        {QStringLiteral("--intervalle"),
         [&](const QString &opt, const QString &v) {
             if (const auto n = entier(opt, v, 0, Intervalle_Max_Ms))
                 o.intervalle_ms = int(*n);
         }},
        {QStringLiteral("--trames-par-salve"),
         [&](const QString &opt, const QString &v) {
             if (const auto n = entier(opt, v, 1, Trames_Par_Salve_Max))
                 o.trames_par_salve = int(*n);
         }},
        {QStringLiteral("--nombre"),
         [&](const QString &opt, const QString &v) {
             if (const auto n = entier(opt, v, 1, Nombre_Max))
                 o.nombre = *n;
         }},
        {QStringLiteral("--duree"),
         [&](const QString &opt, const QString &v) {
             bool ok = false;
             const double secondes = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
             if (!ok || !(secondes > 0) || secondes > Duree_Max_S)
                 analyse.erreur = QStringLiteral("%1 attend une durée en secondes, plus de 0 et "
                                                 "au plus %2, pas %3")
                                      .arg(opt)
                                      .arg(Duree_Max_S, 0, 'f', 0)
                                      .arg(Guillemets(v));
             else
                 o.duree_ms = std::max<qint64>(1, qint64(secondes * 1000 + 0.5));
         }},
        {QStringLiteral("--anomalie"),
         [&](const QString &opt, const QString &v) {
             for (const QString &nom : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
                 const auto anomalie = Nom_Anomalie(nom);
                 if (!anomalie) {
                     analyse.erreur = QStringLiteral("%1 : anomalie inconnue %2 (possibles : "
                                                     "coupee, parasites, ff, index7)")
                                          .arg(opt, Guillemets(nom));
                     return;
                 }
                 o.anomalies << *anomalie;
             }
             if (o.anomalies.isEmpty())
                 analyse.erreur = opt + QStringLiteral(" attend au moins une anomalie");
         }},
        {QStringLiteral("--anomalie-une-sur"),
         [&](const QString &opt, const QString &v) {
             if (const auto n = entier(opt, v, 1, 1'000'000))
                 o.anomalie_une_sur = int(*n);
             une_sur_donne = true;
         }},
    };

    for (qsizetype i = 0; i < arguments.size() && analyse.erreur.isEmpty(); ++i) {
        QString option = arguments.at(i);
        std::optional<QString> valeur;
        if (const qsizetype egal = option.indexOf(QLatin1Char('='));
            option.startsWith(QLatin1String("--")) && egal > 0) {
            valeur = option.mid(egal + 1);
            option.truncate(egal);
        }

        if (const auto traitement = avec_valeur.find(option); traitement != avec_valeur.end()) {
            if (!valeur) {
                if (i + 1 >= arguments.size()) {
                    analyse.erreur = QStringLiteral("%1 attend une valeur").arg(option);
                    break;
                }
                valeur = arguments.at(++i);
            }
            if (valeur->isEmpty()) {
                analyse.erreur = QStringLiteral("%1 attend une valeur non vide").arg(option);
                break;
            }
            traitement->second(option, *valeur);
            if (Sans_Effet_Sur_Rejeu.contains(option))
                rythme_donne << option;
            continue;
        }
        if (valeur) {
            analyse.erreur = QStringLiteral("%1 ne prend pas de valeur").arg(option);
        } else if (option == QLatin1String("--balayage")) {
            choisir_motif(option, Motif::Balayage);
        } else if (option == QLatin1String("--aleatoire")) {
            choisir_motif(option, Motif::Aleatoire);
        } else if (option == QLatin1String("--en-boucle")) {
            o.en_boucle = true;
        } else if (option == QLatin1String("--sans-attente")) {
            o.attendre_lecteur = false;
        } else if (option == QLatin1String("-v") || option == QLatin1String("--verbeux")) {
            o.verbeux = true;
        } else if (option.startsWith(QLatin1Char('-'))) {
            analyse.erreur = QStringLiteral("option inconnue : %1").arg(Guillemets(option));
        } else {
            analyse.erreur = QStringLiteral("argument inattendu : %1").arg(Guillemets(option));
        }
    }

    // Combinations that would silently do nothing.
    if (analyse.erreur.isEmpty()) {
        if (!o.peripherique.isEmpty() && !o.lien.isEmpty())
            analyse.erreur = QStringLiteral("--lien ne sert qu'avec le pseudo-terminal, "
                                            "pas avec --peripherique");
        else if (!o.peripherique.isEmpty() && !o.attendre_lecteur)
            analyse.erreur = QStringLiteral("--sans-attente ne sert qu'avec le pseudo-terminal, "
                                            "pas avec --peripherique");
        else if (graine_donnee && o.motif != Motif::Aleatoire)
            analyse.erreur = QStringLiteral("--graine ne sert qu'avec --aleatoire");
        else if (o.en_boucle && o.motif != Motif::Octets)
            analyse.erreur = QStringLiteral("--en-boucle ne sert qu'avec --sequence, --fichier "
                                            "ou --fichier-brut");
        else if (une_sur_donne && o.anomalies.isEmpty())
            analyse.erreur = QStringLiteral("--anomalie-une-sur ne sert qu'avec --anomalie");
        else if (acceleration_donnee && o.motif != Motif::Rejeu)
            analyse.erreur = QStringLiteral("--accelerer ne sert qu'avec --rejouer");
        else if (o.motif == Motif::Rejeu && !rythme_donne.isEmpty())
            analyse.erreur = QStringLiteral("%1 ne sert pas avec --rejouer : les blocs partent tels "
                                            "qu'ils ont été lus, aux écarts du journal")
                                 .arg(rythme_donne.first());
    }
    return analyse;
}

} // namespace Robot

/*
 * Turns a failure, held as a Cause and a list of values, into the French sentence shown to the
 * user, and makes outside text fit to be quoted in such a sentence. Echec::Message() asks
 * Modele_Echec() for the cause's template, which comes from the constant table Textes, then puts
 * the values in place of %1 to %9. Citer() works apart from the table: it shortens a text and
 * spells out its control characters, and its result can then serve as one of the values. Apart
 * from the table, which is never written to, the functions share no state, so they can be called
 * in any order.
 */
#include "Echec.h"

#include <algorithm>

namespace {

// One row of the table: a cause and the template of its sentence. Holding just an enum value and a
// pointer to a literal keeps the row a plain aggregate, so that Textes can be constexpr and
// nothing has to be built when the program starts.
struct Texte_Echec
{
    // The key of the row. Modele_Echec() stops at the first row that matches, so a second row for
    // the same cause would never be shown.
    Cause cause;
    // UTF-8 bytes of a literal, which lives as long as the program; nobody frees it. The numbers
    // after "%" are positions in Echec::valeurs, so renumbering them here means changing the order
    // at each place that builds this cause. A number may appear twice, as %2 does for
    // Acces_Refuse, and gets the same value both times. Some templates start in lower case and
    // have no full stop because they are fragments, put inside another sentence as its value.
    const char *modele;
};

// Every sentence the program can show about a failure.
constexpr Texte_Echec Textes[] = {
    {Cause::Aucune, ""},

    // Settings store
    {Cause::Stockage_Non_Inscriptible,
     "Les paramètres n'ont pas été enregistrés : le fichier %1 ne peut pas être écrit."},
    {Cause::Stockage_Ecriture_Echouee,
     "Les paramètres n'ont pas été enregistrés : l'écriture du fichier %1 a échoué "
     "(disque plein ou dossier protégé ?)."},
    {Cause::Stockage_Dossier,
     "Le fichier des paramètres %1 ne peut pas être lu : c'est un dossier. Les réglages par défaut sont "
     "utilisés."},
    {Cause::Stockage_Lecture_Refusee,
     "Le fichier des paramètres %1 ne peut pas être lu : l'accès en lecture est refusé. Les réglages par "
     "défaut sont utilisés."},
    {Cause::Stockage_Lecture_Impossible,
     "Le fichier des paramètres %1 ne peut pas être lu (%2). Les réglages par défaut sont utilisés."},
    {Cause::Stockage_Format_Illisible, "Le fichier des paramètres %1 contient des lignes mal formées : "
                                       "chaque réglage qui n'a pas pu y être lu "
                                       "prend sa valeur par défaut."},
    {Cause::Stockage_Pas_Un_Dossier,
     "Le fichier des paramètres %1 ne peut être ni lu ni écrit : %2 n'est pas un dossier. Les réglages "
     "par défaut sont utilisés, et aucun réglage ne pourra être enregistré."},
    {Cause::Stockage_Avis, "%1"},

    // Settings model
    {Cause::Reglage_Hors_Liste,
     "Le réglage « %1 » vaut %2, ce qui ne correspond à aucun choix de sa liste (0 à %3)."},

    // Configuration window
    {Cause::Reglages_Refuses,
     "Ces réglages ne peuvent pas être pris en compte :\n\n%1\n\nRien n'a été appliqué ni enregistré."},
    {Cause::Liste_Sans_Choix, "« %1 » : aucune valeur n'est choisie."},
    {Cause::Liste_Hors_Choix, "« %1 » : « %2 » ne fait pas partie de la liste."},
    {Cause::Duree_Hors_Limites, "« %1 » : « %2 » sort des valeurs possibles (de -32768 à 32767 secondes)."},

    // Serial link
    {Cause::Port_Inexistant, "Le port Com %1 n'existe pas : les ports vont de 1 à 4."},
    {Cause::Port_Non_Ouvert, "Le port Com %1 n'a pas été ouvert : %2"},
    {Cause::Liaison_Perdue,
     "La liaison avec %1 (port Com %2) est perdue : %3. Rebranchez-le, puis revenez à l'écran de "
     "paramètrage et quittez-le pour rouvrir le port."},
    {Cause::Liaison_Perdue_Pseudo_Terminal, "La liaison avec %1 (port Com %2) est perdue : %3. %4"},
    {Cause::Chemin_Port_Invalide,
     "%1 l'associe à « %2 », qui n'est pas un chemin de périphérique (il faut un chemin complet, "
     "par exemple /dev/ttyUSB0)."},
    {Cause::Conseil_Association,
     "Pour associer le port Com %1 à un autre périphérique, faites un clic droit sur son bouton dans "
     "l'écran de paramètrage et choisissez-le ; ou ajoutez %2=%3 à la section [%4] de %5."},
    {Cause::Peripheriques_Presents, "Périphériques série présents : %1."},
    {Cause::Aucun_Peripherique_Present, "Aucun périphérique série n'est présent sur cette machine."},
    {Cause::Peripherique_Absent, "le périphérique %1 n'existe pas."},
    {Cause::Lien_En_Boucle, "le lien %1 ne peut pas être suivi : ses liens symboliques forment une boucle."},
    {Cause::Pas_Un_Port_Serie, "%1 n'est pas un périphérique série."},
    {Cause::Acces_Refuse,
     "accès refusé à %1. Votre compte doit faire partie du groupe %2 ; pour l'y ajouter, tapez "
     "dans un terminal : sudo usermod -aG %2 $USER, puis fermez la session et rouvrez-la."},
    {Cause::Peripherique_Occupe,
     "%1 est déjà utilisé par un autre programme (terminal série, autre Orvanne…). Fermez-le, "
     "puis revenez à la réception. (%2)"},
    {Cause::Parametres_Refuses, "le périphérique %1 refuse ces paramètres de ligne. (%2)"},
    {Cause::Reponse_Inattendue, "le périphérique %1 ne répond pas comme un port série. (%2)"},
    {Cause::Reglages_Non_Tenus, "le périphérique %1 n'accepte pas %2."},
    {Cause::Peripherique_Perdu, "le périphérique a été débranché ou ne répond plus"},
    {Cause::Terminal_De_Session,
     "%1 est le terminal du programme %2 (processus %3) : il n'est pas ouvert, pour ne rien lire de "
     "ce qui s'y tape ni dérégler cette session."},
    {Cause::Autre_Peripherique,
     "un autre périphérique a pris le nom %1 (%2) : ce n'est pas celui qui était reçu, il n'est donc "
     "pas ouvert sans votre accord."},
    {Cause::Pseudo_Terminal_Sans_Retour,
     "Un pseudo-terminal perdu ne revient pas : son numéro est donné au prochain terminal ouvert, "
     "quel qu'il soit, et n'est donc jamais rouvert de lui-même. Pour un nom stable, lancez le "
     "simulateur avec --lien /tmp/robot (ou créez un lien avec socat, link=/tmp/robot) et associez "
     "ce lien au port."},
    {Cause::Ligne_Illisible,
     "les paramètres de ligne « %1 » sont illisibles (%2). Ils s'écrivent vitesse,parité,bits de "
     "données,bits d'arrêt, par exemple 4800,N,8,1."},
    {Cause::Ligne_Nombre_Valeurs, "il faut quatre valeurs séparées par des virgules"},
    {Cause::Ligne_Vitesse_Illisible, "la vitesse « %1 » n'est pas un nombre de bauds"},
    {Cause::Ligne_Parite_Illisible, "la parité « %1 » n'est pas l'une des lettres %2"},
    {Cause::Ligne_Donnees_Illisibles, "le nombre de bits de données « %1 » n'est pas l'un de %2"},
    {Cause::Ligne_Arret_Illisible, "le nombre de bits d'arrêt « %1 » n'est pas l'un de %2"},
    {Cause::Flux_Inexistant, "le mode de contrôle de flux %1 n'existe pas (0 à %2 seulement)."},
    {Cause::Donnees_Inapplicables,
     "ce système ne sait pas régler %1 bits de données (seulement 5 à 8). Choisissez une autre "
     "valeur à l'écran de paramètrage."},
    {Cause::Arret_Inapplicable,
     "ce système ne sait pas régler %1 bit d'arrêt (seulement 1 ou 2). Choisissez une autre "
     "valeur à l'écran de paramètrage."},
    {Cause::Parite_Inapplicable,
     "ce système ne sait pas régler la parité %1 (seulement E, N ou O). Choisissez une autre "
     "valeur à l'écran de paramètrage."},
    {Cause::Reglage_Vitesse, "la vitesse de %1 bauds (il donnerait %2 bauds)"},
    {Cause::Reglage_Parite, "la parité %1"},
    {Cause::Reglage_Donnees, "%1 bits de données"},
    {Cause::Reglage_Un_Arret, "%1 bit d'arrêt"},
    {Cause::Reglage_Deux_Arrets, "%1 bits d'arrêt"},
    {Cause::Reglage_Flux, "le contrôle de flux %1"},
    {Cause::Reglages_Non_Lus, "la lecture de ses paramètres"},

    // Help window
    {Cause::Aide_Introuvable, "Le fichier d'aide %1 est introuvable. Il a été cherché ici :\n\n    %2\n\n"
                              "Placez-le dans le dossier courant ou dans celui du programme."},
    {Cause::Aide_Pas_Un_Fichier, "%1 : ce n'est pas un fichier ordinaire"},
    {Cause::Aide_Illisible_Type,
     "Le fichier d'aide %1 ne peut pas être lu : ce n'est pas un fichier ordinaire."},
    {Cause::Aide_Trop_Grosse,
     "Le fichier d'aide %1 est trop gros pour être affiché (%2 octets, %3 au plus)."},
    {Cause::Aide_Illisible, "Le fichier d'aide %1 ne peut pas être lu : %2."},

    // Journal
    {Cause::Journal_Ouverture_Impossible,
     "Le journal n'a pas été commencé : le fichier %1 ne peut pas être écrit (%2)."},
    {Cause::Journal_Ecriture_Echouee,
     "Le journal %1 est arrêté : l'écriture a échoué (%2). La réception continue."},
    {Cause::Journal_Fichier_Supprime,
     "Le journal %1 est arrêté : le fichier a été supprimé. La réception continue."},
    {Cause::Vidage_Ecriture_Echouee,
     "Le vidage n'a pas été enregistré : l'écriture du fichier %1 a échoué (%2)."},

    // Bar history
    {Cause::Historique_Export_Echoue, "L'historique des barres n'a pas été exporté dans %1 : %2."},

    // Alerts on the bars
    {Cause::Alertes_Non_Inscriptibles,
     "Les alertes valent pour cette séance seulement : le fichier %1 ne peut pas être écrit."},
    {Cause::Alertes_Ecriture_Echouee,
     "Les alertes valent pour cette séance seulement : l'écriture du fichier %1 a échoué "
     "(disque plein ou dossier protégé ?)."},
    {Cause::Alerte_Refusee,
     "Le fichier des paramètres %1 donne à l'alerte %2 la valeur « %3 », qui n'est pas %4 : cette "
     "alerte n'est pas posée."},
    {Cause::Cloche_Refusee,
     "Le fichier des paramètres %1 donne à %2 la valeur « %3 », qui n'est ni 1 (sonner à chaque "
     "alerte) ni 0 : la cloche ne sonne pas."},

    // Devices
    {Cause::Chemin_Saisi_Invalide,
     "« %1 » n'est pas le chemin complet d'un périphérique (par exemple %2) : rien n'a été changé."},
    {Cause::Peripherique_Introuvable,
     "« %1 » est introuvable : vérifiez son nom, ou choisissez un périphérique dans la liste."},
    {Cause::Association_Non_Inscriptible,
     "Le périphérique du port Com %1 n'a pas été enregistré : le fichier %2 ne peut pas être écrit."},
    {Cause::Association_Ecriture_Echouee,
     "Le périphérique du port Com %1 n'a pas été enregistré : l'écriture du fichier %2 a échoué "
     "(disque plein ou dossier protégé ?)."},
    {Cause::Liaison_Perdue_Reprise,
     "La liaison avec %1 (port Com %2) est perdue : %3. Rebranchez-le : la réception reprendra "
     "d'elle-même dès son retour, sans effacer la zone de réception."},
    {Cause::Reprise_Attendue, "Dès que %1 sera branché, la réception commencera d'elle-même."},

    // Devices chosen before
    {Cause::Recents_Non_Enregistres,
     "Le périphérique choisi ne sera pas proposé à nouveau : le fichier %1 ne peut pas être écrit."},

    // Network sources
    {Cause::Source_Reseau_Illisible,
     "« %1 » n'est pas une source réseau utilisable : %2. Elle s'écrit tcp://HÔTE:PORT pour se "
     "connecter à un robot (par exemple %3) ou udp://:PORT pour écouter ce qu'il envoie (par "
     "exemple %4)."},
    {Cause::Reseau_Protocole, "elle ne commence ni par tcp:// ni par udp://"},
    {Cause::Reseau_Espace, "elle contient un blanc"},
    {Cause::Reseau_Hote_Manquant, "il manque l'hôte (un nom ou une adresse) avant le port"},
    {Cause::Reseau_Port_Manquant, "il manque le port, après un deux-points"},
    {Cause::Reseau_Port_Invalide, "le port « %1 » n'est pas un nombre de 1 à 65535"},
    {Cause::Reseau_Hote_Invalide, "l'hôte « %1 » n'est ni un nom ni une adresse valable"},
    {Cause::Reseau_IPv6_Sans_Crochets,
     "une adresse IPv6 s'écrit entre crochets, par exemple tcp://[2001:db8::5]:2000"},
    {Cause::Reseau_Reste, "« %1 » suit le port, où rien ne doit venir"},
    {Cause::Reseau_Udp_Nom,
     "« %1 » n'est pas une adresse IP : une source UDP écoute sur une adresse de cette machine ou "
     "sur un groupe de multidiffusion, pas sur un nom"},
    {Cause::Connexion_Refusee, "%1 refuse la connexion (aucun programme n'y écoute ?)"},
    {Cause::Hote_Inconnu, "l'hôte %1 est inconnu (nom mal écrit, ou aucun serveur de noms ne le connaît)"},
    {Cause::Reseau_Injoignable, "%1 est injoignable : aucun chemin du réseau n'y mène (%2)"},
    {Cause::Connexion_Delai, "%1 n'a pas répondu en %2 s"},
    {Cause::Connexion_Fermee, "%1 a fermé la connexion"},
    {Cause::Reseau_Erreur, "la liaison réseau avec %1 a échoué (%2)"},
    {Cause::Ecoute_Udp_Impossible, "l'écoute UDP sur %1 est impossible (%2)"},
    {Cause::Source_Reseau_Perdue,
     "La liaison avec %1 (port Com %2) est perdue : %3. Orvanne s'y reconnecte de lui-même : la "
     "réception reprendra dès son retour, sans effacer la zone de réception."},
    {Cause::Reconnexion_Attendue,
     "Orvanne réessaie de lui-même, toutes les 5 s au plus : la réception commencera dès que la "
     "source répondra."},

    // Network sources: how an open connection ended, a multicast group not joined
    {Cause::Connexion_Reinitialisee,
     "%1 a coupé la connexion net (réinitialisée : le robot ou son pont a redémarré, ou a refusé de la "
     "garder)"},
    {Cause::Connexion_Sans_Reponse,
     "%1 ne répond plus : la connexion était ouverte, mais le système n'a reçu aucune réponse à ses "
     "sondes depuis environ %2 s (robot éteint, hors de portée du Wi-Fi, ou réseau coupé)"},
    {Cause::Multidiffusion_Refusee,
     "le groupe de multidiffusion %1 n'a pas pu être rejoint sur le port %2 : %3"},
    {Cause::Multidiffusion_Sans_Interface,
     "aucune interface réseau de cette machine ne mène à ce groupe (pas de route de multidiffusion, "
     "ou l'interface n'accepte pas la multidiffusion)"},
    {Cause::Multidiffusion_Trop_De_Groupes,
     "cette machine a déjà rejoint autant de groupes que le système le permet"},
    {Cause::Multidiffusion_Non_Prise_En_Charge,
     "le système ne permet pas de rejoindre ce groupe sur cette adresse"},

    // Command line and display
    {Cause::Option_Inconnue, "option inconnue : %1"},
    {Cause::Valeur_Manquante, "l'option %1 attend %2"},
    {Cause::Valeur_Inattendue, "l'option %1 ne prend pas de valeur"},
    {Cause::Valeur_Jointe, "Qt ne lit pas %1=%2 : écrivez %1 %2, avec un blanc"},
    {Cause::Argument_Inattendu, "argument inattendu : « %1 » (le programme ne prend que des options)"},
    {Cause::Aucun_Affichage,
     "aucun affichage graphique (DISPLAY et WAYLAND_DISPLAY sont vides) : lancez Orvanne depuis une "
     "session de bureau, ou avec QT_QPA_PLATFORM=offscreen pour des essais sans fenêtre."},
    {Cause::Affichage_Injoignable,
     "l'affichage graphique ne peut pas être ouvert (%1) : lancez Orvanne depuis une session de "
     "bureau, ou avec QT_QPA_PLATFORM=offscreen pour des essais sans fenêtre."},

    // Speeds beside the list
    {Cause::Vitesse_Autre_Invalide,
     "« %1 » n'est pas une vitesse : il faut un nombre entier de bit/s, de %2 à %3, sans espace ni "
     "séparateur."},
    {Cause::Vitesse_Autre_Non_Retenue,
     "Ce choix de vitesse vaut pour cette séance seulement, il ne sera pas retrouvé au prochain "
     "lancement. %1"},
    {Cause::Vitesse_Hors_Liste,
     "« %1 » : « %2 » ne fait pas partie de la liste. Une autre vitesse se choisit avec « Autre "
     "vitesse… » dans le menu de la liste (clic droit ou touche Menu)."},
    // Frame decoding
    {Cause::Decodage_Inconnu, "l'option %1 attend %3, pas « %2 »"},
    {Cause::Decodage_Non_Inscriptible,
     "Le choix du décodage n'a pas été enregistré : le fichier %1 ne peut pas être écrit. "
     "Il vaut jusqu'à la fin de cette séance."},
    {Cause::Decodage_Ecriture_Echouee,
     "Le choix du décodage n'a pas été enregistré : l'écriture du fichier %1 a échoué "
     "(disque plein ou dossier protégé ?). Il vaut jusqu'à la fin de cette séance."},
};

} // namespace

// Reads the causes from the table and not from the enum, so a cause declared in Echec.h without a
// row in Textes is absent from the result. That makes the list fit for checking the table against
// the enum.
QList<Cause> Causes_Connues()
{
    // Built anew at each call; the caller owns its copy and may sort or change it.
    QList<Cause> causes;
    // Cause::Aucune has a row too, the first one, so the list begins with the value that means no
    // failure. A caller that wants failures alone has to leave it out.
    for (const Texte_Echec &t : Textes)
        causes.append(t.cause);
    return causes;
}

// A linear search, cheap enough for a table this size and for messages made one at a time. The
// rows can therefore stand in any order, and are grouped by subject, not by the enum's numbers.
QString Modele_Echec(Cause cause)
{
    for (const Texte_Echec &t : Textes) {
        // The bytes must be decoded as UTF-8, since the sentences hold accents, « » and "…"; a
        // Latin-1 conversion would turn each of them into two or three wrong characters.
        if (t.cause == cause)
            return QString::fromUtf8(t.modele);
    }
    // Reached when the cause has no row. Message() is then empty although the Echec still converts
    // to true, so each new cause needs its row as well as its place in the enum. Cause::Aucune
    // does not come here: its row gives an empty text.
    return {};
}

// %1 to %9 take the values in one pass, so that a value holding "%2" (a path, a
// text the user typed) stays as it is.
QString Echec::Message() const
{
    // The template alone is searched for place marks. Chained calls to QString::arg() would search
    // the values already put in as well: with a file named "a%2.ini" as %1, the second value would
    // land inside the file's name.
    const QString modele = Modele_Echec(cause);
    QString texte;
    // Room for the template only; the text grows by itself when the values are longer than their
    // marks.
    texte.reserve(modele.size());
    for (qsizetype i = 0; i < modele.size(); ++i) {
        const QChar c = modele.at(i);
        // The bound is tested before the next character is read, so a "%" that ends the template
        // is copied as it is, and so are "%0" and "% ". Only one digit is taken: "%10" would give
        // the first value followed by "0", which limits a sentence to nine different values.
        if (c == u'%' && i + 1 < modele.size() && modele.at(i + 1) >= u'1' && modele.at(i + 1) <= u'9') {
            // From the digit to an index counted from 0: "%3" gives 2, the third entry of valeurs.
            const qsizetype n = modele.at(i + 1).unicode() - u'1';
            // A mark with no value, such as %2 when valeurs holds one entry, leaves nothing in the
            // sentence instead of reading past the end of the list. Values in excess are ignored.
            texte += n < valeurs.size() ? valeurs.at(n) : QString();
            // Steps over the digit, the loop's own ++i having yet to step over the "%"; without it
            // the digit would be printed after the value.
            ++i;
        } else {
            texte += c;
        }
    }
    return texte;
}

namespace {

// "\x1B", "\u0085": the character's code in hexadecimal, in `chiffres` digits.
void Ajouter_Code(QString &texte, QLatin1String prefixe, char16_t c, int chiffres)
{
    // Added apart from the digits, so that toUpper() below leaves the "x" or "u" in lower case.
    texte += prefixe;
    // Zeros fill the left up to the width: 0x07 with two digits gives "07", 0x85 with four gives
    // "0085". A fixed width lets the reader see where the code ends when the next character is
    // itself a digit.
    texte += QString::number(c, 16).toUpper().rightJustified(chiffres, u'0');
}

} // namespace

// The limit counts characters of the original text, before any is spelt out, so the result can be
// longer than Longueur_Citee: 80 escape characters (0x1B) come out as 320 characters. A backslash
// already in the text is copied unchanged, so the result is meant for reading, not for turning
// back into the original. The quotation marks belong to the templates and are not added here.
QString Citer(const QString &valeur)
{
    // Sizes are in UTF-16 units, where a character such as an emoji takes two. With 79 letters and
    // one emoji the size is 81 and `fin` starts at 80, between its two halves; the step back below
    // makes it 79, and the emoji is left out whole.
    qsizetype fin = std::min(valeur.size(), Longueur_Citee);
    // A character outside the first plane is cut whole or not at all.
    if (fin < valeur.size() && fin > 0 && valeur.at(fin - 1).isHighSurrogate())
        --fin;
    QString texte;
    // The 32 extra units hold the closing "… (N caractères)", 23 of them for a text of 10485760;
    // many spelt-out characters simply make the string grow.
    texte.reserve(fin + 32);
    for (qsizetype i = 0; i < fin; ++i) {
        const char16_t c = valeur.at(i).unicode();
        // Line feed, carriage return and tab come before the general test below 0x20, which would
        // otherwise catch them and write "\x0A" where "\n" is easier to read.
        if (c == u'\n')
            texte += QLatin1String("\\n");
        else if (c == u'\r')
            texte += QLatin1String("\\r");
        else if (c == u'\t')
            texte += QLatin1String("\\t");
        else if (c < 0x20 || c == 0x7F)
            Ajouter_Code(texte, QLatin1String("\\x"), c, 2);
        else if (c >= 0x80 && c <= 0x9F)
            Ajouter_Code(texte, QLatin1String("\\u"), c, 4);
        else
            texte += QChar(c);
    }
    // `fin` is below the size only when something was cut, so a text of exactly 80 units is given
    // whole, with no suffix. The number is the size of the original, not of the part left out.
    if (fin < valeur.size())
        texte += QStringLiteral("… (%1 caractères)").arg(valeur.size());
    return texte;
}

// QtTest finds this overload through the type of its argument, so it has to stay in the same
// namespace as Echec, here the global one.
char *toString(const Echec &echec)
{
    // The message goes in last because it can hold "%1" from a value: a later arg() would replace
    // that mark. The cause appears as its position in the enum, so inserting an enumerator shifts
    // the numbers of those after it; no failure gives "Echec(0: )".
    const QString texte = QStringLiteral("Echec(%1: %2)").arg(int(echec.cause)).arg(echec.Message());
    // The UTF-8 bytes are a temporary that ends with this statement, hence the copy. qstrdup()
    // allocates it with new[], and the caller, QtTest in a comparison, releases it with delete[].
    return qstrdup(texte.toUtf8().constData());
}

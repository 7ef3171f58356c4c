/*
 * Supplies the program's fixed French texts and turns hexadecimal text or a whole file into the
 * bytes to send. A file goes through one bounded read, then either leaves as it is or passes
 * through the same hexadecimal parser that takes text directly. Failures travel in the result's
 * erreur, which the caller must test before using the bytes; nothing is printed here. The
 * functions share no changing state, so they can be called in any order.
 */
#include "Options_Robot.h"

#include "Commun_Robot.h"
#include "Ligne.h"

#include <QRegularExpression>

namespace Robot {

namespace {

// 16 MiB, or 16,777,216 bytes, counted on the file as stored and not on the bytes it yields.
// Hexadecimal text spends about three characters on a byte ("FF "), so a text file at the limit
// gives some 5.6 million bytes, a raw one the full 16 million.
constexpr qint64 Taille_Fichier_Max = 16 * 1024 * 1024;

} // namespace

// Written by hand, not built from Options: a default changed there (4800 bauds, 250 ms, one frame
// per burst, one anomaly in 3) must be changed here too. The same goes for what main.cpp does: the
// half second of Lecture_Finale, the exit statuses 0, 1 and 2, the "Périphérique :" line. The
// caller prints the text with fputs, which adds no newline, so the last line carries its own.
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
        "  --tcp PORT               sert les trames en TCP sur 127.0.0.1:PORT (0 : un\n"
        "                           port libre) au premier récepteur connecté, puis au\n"
        "                           suivant quand il part ; la ligne « Périphérique :\n"
        "                           tcp://127.0.0.1:N » donne ce qu'associer au port\n"
        "  --udp HÔTE:PORT          envoie chaque salve en datagramme UDP vers\n"
        "                           HÔTE:PORT (récepteur : udp://:PORT)\n"
        "\n"
        "Ce qui est envoyé (un seul choix, --balayage par défaut) :\n"
        "  --balayage               les barres 0 à 6 l'une après l'autre, chacune\n"
        "                           montant puis descendant entre 0 et 255\n"
        "  --aleatoire              une barre et une valeur au hasard\n"
        "  --graine N               avec --aleatoire : rejoue le même hasard\n"
        "  --valeurs                des lignes de texte, comme les imprime un croquis\n"
        "                           pour un traceur série (Serial.println) : étiquettes\n"
        "                           et valeurs avec unités (dist:50,batt:7.40V),\n"
        "                           nom=valeur, un en-tête puis des valeurs nues, des\n"
        "                           étiquettes seules puis des valeurs nues, et du\n"
        "                           texte ; une ligne par salve, terminée par CR LF\n"
        "  --avec-trames N          avec --valeurs : N trames du balayage entre deux\n"
        "                           lignes, chacune suivie de CR LF (--avec-trames 9\n"
        "                           --intervalle 10 : une trame toutes les 10 ms, une\n"
        "                           ligne toutes les 100 ms)\n"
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
        "                           (avec --valeurs, seule coupee : une ligne ou une\n"
        "                           trame coupée en deux salves)\n"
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
        "  orvanne-robot --valeurs --avec-trames 9 --intervalle 10\n"
        "  orvanne-robot --rejouer essai-journal.txt --lien /tmp/robot\n"
        "  orvanne-robot --peripherique /dev/ttyUSB0 --vitesse 2400\n"
        "  orvanne-robot --tcp 2000 --aleatoire\n"
        "  orvanne-robot --udp 127.0.0.1:4210\n");
}

// ORVANNE_VERSION has to be a plain string literal, since QStringLiteral builds its text at
// compile time; a variable or a number would not compile. As with the usage text, the final
// newline belongs to the string.
QString Texte_Version()
{
    return QStringLiteral("orvanne-robot %1\nLicence MIT\n").arg(QStringLiteral(ORVANNE_VERSION));
}

// Works line by line, then group by group, and stops at the first group it cannot read. On return
// exactly one of octets and erreur is filled. For example "FF 0 3 40 # essai" gives the four bytes
// FF 00 03 40.
Lecture_Octets Lire_Octets_Hexa(QStringView texte)
{
    // Static, so the pattern is compiled on the first call only. Semicolons separate as well, and
    // \s takes in the carriage return, so a file with CR LF line ends reads the same. A run such
    // as " , " counts as one separator.
    static const QRegularExpression separateurs(QStringLiteral("[\\s,;]+"));
    Lecture_Octets lecture;
    // Cut into lines first, for two reasons: a comment must end with its line, and an error can
    // then give the line's number.
    const QList<QStringView> lignes = texte.split(QLatin1Char('\n'));
    for (qsizetype numero = 0; numero < lignes.size(); ++numero) {
        QStringView ligne = lignes.at(numero);
        // A "#" in first place leaves an empty line, which yields no group and is simply passed
        // over.
        if (const qsizetype diese = ligne.indexOf(QLatin1Char('#')); diese >= 0)
            ligne = ligne.left(diese);
        // Blanks at either end of a line would give empty groups, which would be refused below as
        // bad bytes; SkipEmptyParts drops them.
        for (const QStringView groupe : ligne.split(separateurs, Qt::SkipEmptyParts)) {
            // The prefix is looked for once, at the head of the group, and removed before the
            // digits are counted: "0xFF00" is two bytes, but "0xFF0x00" is refused for its second
            // x.
            const bool prefixe = groupe.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
            const QByteArray chiffres = groupe.mid(prefixe ? 2 : 0).toLatin1();
            // This check must come before fromHex, which skips characters that are not hexadecimal
            // without a word: "ZZ00" would pass as the single byte 00. The empty case is a bare
            // "0x", which all_of alone would accept. isxdigit needs a value in the range of uchar,
            // and an accented Latin-1 letter may be negative as a char.
            const bool hexa = !chiffres.isEmpty()
                              && std::all_of(chiffres.begin(), chiffres.end(),
                                             [](char c) { return std::isxdigit(uchar(c)); });
            // One digit is accepted, and so is any even count. Three digits are refused because
            // "FF0" could mean FF 00 or 0F F0.
            if (!hexa || (chiffres.size() > 2 && chiffres.size() % 2 != 0)) {
                lecture.erreur = QStringLiteral("%1 n'est pas un octet hexadécimal "
                                                "(attendu par exemple : FF 00 03 40)")
                                     .arg(Guillemets(groupe.toString()));
                // A --sequence typed on one line needs no line number. A final newline counts as
                // starting another line, so a file holding one line ended that way does get "ligne
                // 1 : ".
                if (lignes.size() > 1)
                    lecture.erreur.prepend(QStringLiteral("ligne %1 : ").arg(numero + 1));
                // Bytes read before the faulty group are dropped, so "FF 00 ZZ" does not hand back
                // a usable-looking FF 00 beside its error.
                lecture.octets.clear();
                return lecture;
            }
            // A lone digit is padded on the left: "3" becomes "03", the byte 03. Longer groups
            // give one byte for each pair, so "FF000340" adds four.
            lecture.octets += QByteArray::fromHex(chiffres.size() == 1 ? '0' + chiffres : chiffres);
        }
    }
    // Reached when the text is empty or holds nothing but blanks, separators and comments. Without
    // this message an empty result would look like a success.
    if (lecture.octets.isEmpty())
        lecture.erreur = QStringLiteral("aucun octet à envoyer");
    return lecture;
}

// Both modes share the size limit and refuse a file that gives no bytes, each with its own
// message. In raw mode nothing is interpreted: a "#" or a line end is a byte to send like the
// others.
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
    // Bytes that are not valid UTF-8 become replacement characters: harmless within a comment,
    // refused as a bad group elsewhere.
    Lecture_Octets lecture = Lire_Octets_Hexa(QString::fromUtf8(contenu));
    // The parser knows no file name, so the path is put in front here, giving the quoted path,
    // then "ligne 3 : " and the fault.
    if (!lecture.erreur.isEmpty())
        lecture.erreur = Guillemets(chemin) + QStringLiteral(", ") + lecture.erreur;
    return lecture;
}

} // namespace Robot

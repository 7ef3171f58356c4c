// Reading the simulator's command line into its options.

#include "Commun_Robot.h"
#include "Ligne.h"
#include "Options_Robot.h"

#include <algorithm>
#include <map>

namespace Robot {

namespace {

// One hour. This limit and the next both fit an int, so a value that passed the range check can be
// narrowed with int() without loss.
constexpr int Intervalle_Max_Ms = 3'600'000;
constexpr int Trames_Par_Salve_Max = 1000;
constexpr qint64 Nombre_Max = 1'000'000'000;
// In milliseconds this is 1,000,000,000, far inside a qint64, so the conversion of a checked
// duration cannot overflow.
constexpr double Duree_Max_S = 1'000'000;
// A replay slowed down further would turn every recorded gap into the longest
// silence a replay keeps; a smaller figure is more likely a typing mistake.
constexpr double Acceleration_Min = 0.001;
constexpr double Acceleration_Max = 1'000'000;

// They shape the bursts of the built-in patterns; a replay sends the journal's own.
const QStringList Sans_Effet_Sur_Rejeu = {
    QStringLiteral("--intervalle"), QStringLiteral("--trames-par-salve"), QStringLiteral("--nombre"),
    QStringLiteral("--anomalie"),   QStringLiteral("--anomalie-une-sur"),
};

// Reads a decimal integer and accepts it only inside the closed range. Text that is not a number,
// a number too large for 64 bits and one outside the range all give the same empty result, so the
// caller words a single message for them.
std::optional<qint64> Entier(const QString &texte, qint64 minimum, qint64 maximum)
{
    bool ok = false;
    const qint64 valeur = texte.toLongLong(&ok, 10);
    // `ok` has to be tested along with the range: a failed conversion returns 0, which several
    // options accept as a real value.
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
    // Spaces and capitals are removed before the lookup, so " FF" finds "ff". The keys of the map
    // must therefore stay in lower case and without outer spaces.
    const auto trouve = noms.find(nom.trimmed().toLower());
    if (trouve == noms.end())
        return std::nullopt;
    return trouve->second;
}

// The command line read option by option; each group of options with a value is
// one member, so that what an option does is found by its name.
class Analyseur
{
public:
    // Only a reference to the list is kept, so the list must outlive this object.
    explicit Analyseur(const QStringList &arguments) : m_arguments(arguments) {}

    // Reads in three steps: help or version, then each argument in turn, then the checks between
    // options. The first error ends the loop, and the options read up to then must not be used. An
    // object is good for one reading, since nothing is reset.
    Analyse Lire()
    {
        if (Aide_Ou_Version())
            return m_analyse;
        // Starts at 0, so the list must not hold the program's name, which would be refused as an
        // unexpected argument. `m_i` is a member because an option may consume the argument after
        // it.
        for (m_i = 0; m_i < m_arguments.size() && m_analyse.erreur.isEmpty(); ++m_i)
            Lire_Argument();
        // The combinations are judged only once the whole line is read, so the order of the
        // options does not matter.
        if (m_analyse.erreur.isEmpty())
            Verifier_Combinaisons();
        return m_analyse;
    }

private:
    // Asking for help wins over any other mistake on the line.
    bool Aide_Ou_Version()
    {
        // Every argument is looked at, even one that stands as another option's value: "--fichier
        // --aide" shows the help. Between help and version, the first one on the line wins.
        for (const QString &argument : m_arguments) {
            if (argument == QLatin1String("-h") || argument == QLatin1String("--aide")
                || argument == QLatin1String("--help")) {
                m_analyse.aide = true;
                return true;
            }
            if (argument == QLatin1String("--version")) {
                m_analyse.version = true;
                return true;
            }
        }
        return false;
    }

    // Handles the argument at `m_i` and leaves `m_i` on the last one consumed, so the loop's
    // increment reaches the next option. A value may be attached with "=" or be the following
    // argument.
    void Lire_Argument()
    {
        QString option = m_arguments.at(m_i);
        std::optional<QString> valeur;
        // Only the first "=" separates, so "--lien=/tmp/a=b" gives the value "/tmp/a=b". An
        // argument without the leading "--" is kept whole, even when it contains "=".
        if (const qsizetype egal = option.indexOf(QLatin1Char('='));
            option.startsWith(QLatin1String("--")) && egal > 0) {
            valeur = option.mid(egal + 1);
            option.truncate(egal);
        }
        if (Prend_Une_Valeur(option)) {
            if (!valeur) {
                if (m_i + 1 >= m_arguments.size()) {
                    m_analyse.erreur = QStringLiteral("%1 attend une valeur").arg(option);
                    return;
                }
                // The next argument is taken whatever it looks like, so "--intervalle -5" reaches
                // the range check with -5 and gets the message about the range.
                valeur = m_arguments.at(++m_i);
            }
            // Covers both "--lien=" and an empty argument after the option. Verifier_Combinaisons
            // relies on it: there, an empty string means that the option was not given.
            if (valeur->isEmpty()) {
                m_analyse.erreur = QStringLiteral("%1 attend une valeur non vide").arg(option);
                return;
            }
            Option_Avec_Valeur(option, *valeur);
            // Noted by name even when no replay has been asked for yet, because "--rejouer" may
            // come later on the line.
            if (Sans_Effet_Sur_Rejeu.contains(option))
                m_rythme_donne << option;
            return;
        }
        if (valeur)
            m_analyse.erreur = QStringLiteral("%1 ne prend pas de valeur").arg(option);
        else
            Option_Seule(option);
    }

    static bool Prend_Une_Valeur(const QString &option)
    {
        static const QStringList options = {
            QStringLiteral("--peripherique"),
            QStringLiteral("--lien"),
            QStringLiteral("--tcp"),
            QStringLiteral("--udp"),
            QStringLiteral("--vitesse"),
            QStringLiteral("--sequence"),
            QStringLiteral("--fichier"),
            QStringLiteral("--fichier-brut"),
            QStringLiteral("--rejouer"),
            QStringLiteral("--accelerer"),
            QStringLiteral("--graine"),
            QStringLiteral("--intervalle"),
            QStringLiteral("--trames-par-salve"),
            QStringLiteral("--nombre"),
            QStringLiteral("--duree"),
            QStringLiteral("--anomalie"),
            QStringLiteral("--anomalie-une-sur"),
            QStringLiteral("--avec-trames"),
        };
        return options.contains(option);
    }

    void Option_Avec_Valeur(const QString &option, const QString &valeur)
    {
        // Each group answers true when it knows the option, even if it refused the value and set
        // an error. The anomaly group comes last and does not check the name: whatever is not
        // "--anomalie-une-sur" is read there as a list of anomalies.
        if (!Option_De_Ligne(option, valeur) && !Option_De_Motif(option, valeur)
            && !Option_De_Rythme(option, valeur))
            Option_D_Anomalie(option, valeur);
    }

    void Option_Seule(const QString &option)
    {
        Options &o = m_analyse.options;
        if (option == QLatin1String("--balayage"))
            Choisir_Motif(option, Motif::Balayage);
        else if (option == QLatin1String("--aleatoire"))
            Choisir_Motif(option, Motif::Aleatoire);
        else if (option == QLatin1String("--valeurs"))
            Choisir_Motif(option, Motif::Valeurs);
        else if (option == QLatin1String("--en-boucle"))
            o.en_boucle = true;
        else if (option == QLatin1String("--sans-attente"))
            o.attendre_lecteur = false;
        else if (option == QLatin1String("-v") || option == QLatin1String("--verbeux"))
            o.verbeux = true;
        else if (option.startsWith(QLatin1Char('-')))
            m_analyse.erreur = QStringLiteral("option inconnue : %1").arg(Guillemets(option));
        else
            m_analyse.erreur = QStringLiteral("argument inattendu : %1").arg(Guillemets(option));
    }

    // The line itself: which device, under which name, at which speed.
    bool Option_De_Ligne(const QString &option, const QString &v)
    {
        Options &o = m_analyse.options;
        if (option == QLatin1String("--peripherique")) {
            o.peripherique = v;
        } else if (option == QLatin1String("--lien")) {
            o.lien = v;
        } else if (option == QLatin1String("--tcp")) {
            // Port 0 is accepted, and counts as a chosen output in the later checks, which test
            // for `tcp >= 0`.
            if (const auto port = Entier_Option(option, v, 0, 65535))
                o.tcp = int(*port);
        } else if (option == QLatin1String("--udp")) {
            o.udp = v;
        } else if (option == QLatin1String("--vitesse")) {
            bool ok = false;
            const int vitesse = v.toInt(&ok);
            // The list comes from the same table that opens the line, so a speed accepted here is
            // not refused there. The message is built from it too and follows any change to the
            // table.
            if (!ok || !Vitesses_Possibles().contains(vitesse)) {
                QStringList possibles;
                for (int p : Vitesses_Possibles())
                    possibles << QString::number(p);
                m_analyse.erreur = QStringLiteral("%1 : vitesse %2 non prise en charge (possibles : %3)")
                                       .arg(option, Guillemets(v), possibles.join(QStringLiteral(", ")));
            }
            o.vitesse = vitesse;
        } else {
            return false;
        }
        return true;
    }

    // What is sent: bytes given, a file, or a journal to replay, and how fast.
    bool Option_De_Motif(const QString &option, const QString &v)
    {
        Options &o = m_analyse.options;
        if (option == QLatin1String("--sequence")) {
            Choisir_Motif(option, Motif::Octets);
            Lecture_Octets lecture = Lire_Octets_Hexa(v);
            if (!lecture.erreur.isEmpty() && m_analyse.erreur.isEmpty())
                m_analyse.erreur = option + QStringLiteral(" : ") + lecture.erreur;
            o.octets = lecture.octets;
        } else if (option == QLatin1String("--fichier") || option == QLatin1String("--fichier-brut")) {
            Choisir_Motif(option, Motif::Octets);
            o.fichier = v;
            o.fichier_brut = option == QLatin1String("--fichier-brut");
        } else if (option == QLatin1String("--rejouer")) {
            Choisir_Motif(option, Motif::Rejeu);
            o.journal = v;
        } else if (option == QLatin1String("--accelerer")) {
            bool ok = false;
            const double n = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            if (!ok || !(n >= Acceleration_Min) || n > Acceleration_Max)
                m_analyse.erreur =
                    QStringLiteral("%1 attend un nombre d'au moins %2 et d'au plus %3, "
                                   "pas %4")
                        .arg(option)
                        .arg(QString::number(Acceleration_Min).replace(QLatin1Char('.'), QLatin1Char(',')))
                        .arg(Acceleration_Max, 0, 'f', 0)
                        .arg(Guillemets(v));
            else
                o.acceleration = n;
            m_acceleration_donnee = true;
        } else if (option == QLatin1String("--avec-trames")) {
            if (const auto n = Entier_Option(option, v, 1, Trames_Par_Salve_Max))
                o.entre_lignes = int(*n);
            m_avec_trames_donne = true;
        } else {
            return false;
        }
        return true;
    }

    // The pace of the built-in patterns and how long they go on.
    bool Option_De_Rythme(const QString &option, const QString &v)
    {
        Options &o = m_analyse.options;
        if (option == QLatin1String("--graine")) {
            // The range is that of an unsigned 32-bit number, so the cast below keeps the value
            // exactly.
            if (const auto g = Entier_Option(option, v, 0, 0xFFFFFFFF))
                o.graine = quint32(*g);
            m_graine_donnee = true;
        } else if (option == QLatin1String("--intervalle")) {
            if (const auto n = Entier_Option(option, v, 0, Intervalle_Max_Ms))
                o.intervalle_ms = int(*n);
        } else if (option == QLatin1String("--trames-par-salve")) {
            if (const auto n = Entier_Option(option, v, 1, Trames_Par_Salve_Max))
                o.trames_par_salve = int(*n);
        } else if (option == QLatin1String("--nombre")) {
            if (const auto n = Entier_Option(option, v, 1, Nombre_Max))
                o.nombre = *n;
        } else if (option == QLatin1String("--duree")) {
            bool ok = false;
            const double secondes = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            // Zero, negative values and "nan" all fail the first comparison. An accepted value is
            // rounded to the nearest millisecond, with 1 as the minimum: "1,5" gives 1500, while
            // "0,0001" would round to 0 and becomes 1.
            if (!ok || !(secondes > 0) || secondes > Duree_Max_S)
                m_analyse.erreur = QStringLiteral("%1 attend une durée en secondes, plus de 0 et "
                                                  "au plus %2, pas %3")
                                       .arg(option)
                                       .arg(Duree_Max_S, 0, 'f', 0)
                                       .arg(Guillemets(v));
            else
                o.duree_ms = std::max<qint64>(1, qint64(secondes * 1000 + 0.5));
        } else {
            return false;
        }
        return true;
    }

    void Option_D_Anomalie(const QString &option, const QString &v)
    {
        Options &o = m_analyse.options;
        if (option == QLatin1String("--anomalie-une-sur")) {
            if (const auto n = Entier_Option(option, v, 1, 1'000'000))
                o.anomalie_une_sur = int(*n);
            m_une_sur_donne = true;
            return;
        }
        // Several names can be given at once, and a repeated "--anomalie" adds to the earlier
        // ones. Empty parts are skipped, so "ff,,index7" gives two anomalies.
        for (const QString &nom : v.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const auto anomalie = Nom_Anomalie(nom);
            if (!anomalie) {
                m_analyse.erreur = QStringLiteral("%1 : anomalie inconnue %2 (possibles : "
                                                  "coupee, parasites, ff, index7)")
                                       .arg(option, Guillemets(nom));
                return;
            }
            o.anomalies << *anomalie;
        }
        // Reached with an empty list when the value holds nothing but commas, which the check for
        // an empty value lets through.
        if (o.anomalies.isEmpty())
            m_analyse.erreur = option + QStringLiteral(" attend au moins une anomalie");
    }

    // Records the pattern along with the option that asked for it. On a conflict the first choice
    // stays and the error names both options.
    void Choisir_Motif(const QString &option, Motif motif)
    {
        // Options are compared by name, not by pattern: "--sequence" and "--fichier" both lead to
        // Motif::Octets, yet they exclude each other. The same option given twice is accepted, and
        // its last value counts.
        if (!m_motif_choisi.isEmpty() && m_motif_choisi != option) {
            m_analyse.erreur =
                QStringLiteral("un seul motif à la fois : %1 et %2").arg(m_motif_choisi, option);
            return;
        }
        m_motif_choisi = option;
        m_analyse.options.motif = motif;
    }

    // Adds the error message to Entier. The caller stores the value only when there is one, so a
    // refused number leaves the option as it was.
    std::optional<qint64> Entier_Option(const QString &option, const QString &texte, qint64 min, qint64 max)
    {
        const auto valeur = Entier(texte, min, max);
        // The user's text is inserted last, so that a "%1" typed in it is not taken for a place to
        // fill.
        if (!valeur)
            m_analyse.erreur = QStringLiteral("%1 attend un nombre entier de %2 à %3, pas %4")
                                   .arg(option)
                                   .arg(min)
                                   .arg(max)
                                   .arg(Guillemets(texte));
        return valeur;
    }

    // Combinations that would silently do nothing.
    void Verifier_Combinaisons()
    {
        const Options &o = m_analyse.options;
        QString &erreur = m_analyse.erreur;
        const int sorties = int(!o.peripherique.isEmpty()) + int(o.tcp >= 0) + int(!o.udp.isEmpty());
        if (sorties > 1)
            erreur = QStringLiteral("une seule sortie à la fois : --peripherique, --tcp ou --udp");
        else if ((o.tcp >= 0 || !o.udp.isEmpty()) && !o.lien.isEmpty())
            erreur = QStringLiteral("--lien ne sert qu'avec le pseudo-terminal, pas avec --tcp ni --udp");
        else if (!o.udp.isEmpty() && !o.attendre_lecteur)
            erreur = QStringLiteral("--sans-attente ne sert pas avec --udp, qui n'attend personne");
        else if (!o.peripherique.isEmpty() && !o.lien.isEmpty())
            erreur = QStringLiteral("--lien ne sert qu'avec le pseudo-terminal, "
                                    "pas avec --peripherique");
        else if (!o.peripherique.isEmpty() && !o.attendre_lecteur)
            erreur = QStringLiteral("--sans-attente ne sert qu'avec le pseudo-terminal, "
                                    "pas avec --peripherique");
        else if (m_graine_donnee && o.motif != Motif::Aleatoire)
            erreur = QStringLiteral("--graine ne sert qu'avec --aleatoire");
        else if (o.en_boucle && o.motif != Motif::Octets)
            erreur = QStringLiteral("--en-boucle ne sert qu'avec --sequence, --fichier "
                                    "ou --fichier-brut");
        else if (m_une_sur_donne && o.anomalies.isEmpty())
            erreur = QStringLiteral("--anomalie-une-sur ne sert qu'avec --anomalie");
        else if (m_acceleration_donnee && o.motif != Motif::Rejeu)
            erreur = QStringLiteral("--accelerer ne sert qu'avec --rejouer");
        else if (m_avec_trames_donne && o.motif != Motif::Valeurs)
            erreur = QStringLiteral("--avec-trames ne sert qu'avec --valeurs");
        // The other anomalies change bytes of a frame, which would garble a line of text.
        else if (o.motif == Motif::Valeurs
                 && std::any_of(o.anomalies.cbegin(), o.anomalies.cend(),
                                [](Anomalie a) { return a != Anomalie::Coupee; }))
            erreur = QStringLiteral("avec --valeurs, --anomalie ne prend que coupee (une ligne "
                                    "ou une trame coupée en deux salves)");
        else if (o.motif == Motif::Rejeu && !m_rythme_donne.isEmpty())
            erreur = QStringLiteral("%1 ne sert pas avec --rejouer : les blocs partent tels "
                                    "qu'ils ont été lus, aux écarts du journal")
                         .arg(m_rythme_donne.first());
    }

    const QStringList &m_arguments;
    qsizetype m_i = 0;
    Analyse m_analyse;
    QString m_motif_choisi; // the option that chose the pattern, for the conflict message
    bool m_graine_donnee = false;
    bool m_une_sur_donne = false;
    bool m_acceleration_donnee = false;
    bool m_avec_trames_donne = false;
    QStringList m_rythme_donne; // options that have no say over a replay's pace
};

} // namespace

Analyse Analyser_Arguments(const QStringList &arguments)
{
    // The reader is gone at the end of this expression, before `arguments` can be, so the
    // reference it holds stays valid.
    return Analyseur(arguments).Lire();
}

} // namespace Robot

// orvanne-robot: plays the robot's end of the serial line so the Orvanne receiver
// can be tried without a robot. It prints the device to give the receiver, then
// sends one burst of frames per interval (or a journal's blocks with their recorded
// gaps) until its pattern or its limit is over, or until it is asked to stop
// (SIGINT, SIGTERM, SIGHUP).

#include "Ligne.h"
#include "Motifs.h"
#include "Options_Robot.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <utility>

using namespace Robot;
using Horloge = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// A receiver reads 100 ms after the first byte of a burst; a pseudo-terminal closed
// sooner takes the unread bytes with it.
constexpr milliseconds Lecture_Finale(500);

// The first line, "Périphérique : /dev/pts/N", is read by scripts: every line is
// flushed at once.
void Dire(const QString &ligne)
{
    std::fputs((ligne + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

void Dire_Erreur(const QString &message)
{
    std::fputs((QStringLiteral("orvanne-robot : ") + message + QLatin1Char('\n')).toUtf8().constData(),
               stderr);
}

// What the run counts, for its summary: frames, a replay's blocks, or lines (and the
// frames between them).
QString Envois(qint64 nombre, const char *participe, const Options &options)
{
    const QString pluriel = nombre > 1 ? QStringLiteral("s") : QString();
    QString nom = QStringLiteral("trame") + pluriel;
    QString accord = QStringLiteral("e");
    if (options.motif == Motif::Rejeu) {
        nom = QStringLiteral("bloc") + pluriel;
        accord.clear();
    } else if (options.motif == Motif::Valeurs) {
        nom = QStringLiteral("ligne") + pluriel;
        if (options.entre_lignes > 0)
            nom += QStringLiteral(" ou trame") + pluriel;
    }
    return QStringLiteral("%1 %2 %3").arg(nombre).arg(nom, QString::fromUtf8(participe) + accord + pluriel);
}

// Stop signals are read from a descriptor rather than caught, so the wait for the
// next burst is the one place that notices them.
class Signaux_Arret
{
public:
    Signaux_Arret()
    {
        sigemptyset(&m_ensemble);
        for (int signal : {SIGINT, SIGTERM, SIGHUP})
            sigaddset(&m_ensemble, signal);
        sigprocmask(SIG_BLOCK, &m_ensemble, nullptr);
        m_descripteur = signalfd(-1, &m_ensemble, SFD_CLOEXEC | SFD_NONBLOCK);
        std::signal(SIGPIPE, SIG_IGN);
    }
    ~Signaux_Arret() { ::close(m_descripteur); }
    Signaux_Arret(const Signaux_Arret &) = delete;
    Signaux_Arret &operator=(const Signaux_Arret &) = delete;

    bool Valide() const { return m_descripteur >= 0; }
    int Descripteur() const { return m_descripteur; } // readable once a stop signal is waiting

    // Waits until `echeance`; false when a stop signal came first. A signal already
    // waiting is seen even when `echeance` has passed: with no pause between bursts
    // every wait is already over, and this is still the loop's only look at them.
    bool Attendre(Horloge::time_point echeance) const
    {
        for (;;) {
            const auto maintenant = Horloge::now();
            const qint64 reste =
                maintenant >= echeance ? 0 : std::chrono::ceil<milliseconds>(echeance - maintenant).count();
            pollfd attente{m_descripteur, POLLIN, 0};
            if (poll(&attente, 1, int(std::min<qint64>(reste, 60'000))) > 0)
                return false;
            if (reste == 0)
                return true;
        }
    }

private:
    sigset_t m_ensemble{};
    int m_descripteur = -1;
};

// The options, with the file they name read: the bytes to send or the journal to
// replay. `etat` is set when the program stops here (help, version, a mistake).
struct Preparation
{
    Options options;
    std::unique_ptr<Journal_A_Rejouer> journal;
    std::optional<int> etat;
};

Preparation Preparer(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Analyse analyse = Analyser_Arguments(arguments);
    Preparation preparation{analyse.options, {}, {}};
    if (analyse.aide || analyse.version) {
        std::fputs((analyse.aide ? Texte_Utilisation() : Texte_Version()).toUtf8().constData(), stdout);
        preparation.etat = 0;
        return preparation;
    }
    Options &options = preparation.options;
    QString erreur = analyse.erreur;
    if (erreur.isEmpty() && !options.fichier.isEmpty()) {
        const Lecture_Octets lecture = Lire_Fichier_Octets(options.fichier, options.fichier_brut);
        erreur = lecture.erreur;
        options.octets = lecture.octets;
    }
    if (erreur.isEmpty() && options.motif == Motif::Rejeu) {
        QString avertissement;
        preparation.journal = Journal_A_Rejouer::Ouvrir(options.journal, erreur, avertissement);
        if (!avertissement.isEmpty())
            Dire_Erreur(avertissement);
    }
    if (!erreur.isEmpty()) {
        Dire_Erreur(erreur);
        std::fputs("Pour l'aide : orvanne-robot --aide\n", stderr);
        preparation.etat = 2;
    }
    return preparation;
}

// The robot's end of the line and the symbolic link to it, if one was asked for.
struct Bout_De_Ligne
{
    std::unique_ptr<Ligne> ligne;
    std::unique_ptr<Lien_Symbolique> lien;
};

// The line made and announced; nothing when it or its link could not be made.
std::optional<Bout_De_Ligne> Ouvrir_Ligne(const Options &options)
{
    QString erreur;
    Bout_De_Ligne bout;
    if (options.tcp >= 0)
        bout.ligne = Ligne::Servir_Tcp(options.tcp, erreur);
    else if (!options.udp.isEmpty())
        bout.ligne = Ligne::Envoyer_Udp(options.udp, erreur);
    else if (options.peripherique.isEmpty())
        bout.ligne = Ligne::Creer_Pseudo_Terminal(options.vitesse, erreur);
    else
        bout.ligne = Ligne::Ouvrir_Peripherique(options.peripherique, options.vitesse, erreur);
    if (!bout.ligne) {
        Dire_Erreur(erreur);
        return std::nullopt;
    }
    // The link first: once the device line is out, both paths work.
    if (!options.lien.isEmpty()) {
        bout.lien = Lien_Symbolique::Creer(options.lien, bout.ligne->Chemin(), erreur);
        if (!bout.lien) {
            Dire_Erreur(erreur);
            return std::nullopt;
        }
    }
    Dire(QStringLiteral("Périphérique : ") + bout.ligne->Chemin());
    if (bout.lien)
        Dire(QStringLiteral("Lien : %1 -> %2").arg(options.lien, bout.ligne->Chemin()));
    return bout;
}

// The bursts sent at their times until the pattern or --duree is over, a stop signal
// comes or the line fails, and what became of them.
class Emission
{
public:
    // `depart`: when the run began, from which --duree counts.
    Emission(Ligne &ligne, const Signaux_Arret &signaux, const Options &options, Horloge::time_point depart)
        : m_ligne(ligne)
        , m_signaux(signaux)
        , m_options(options)
        , m_fin(options.duree_ms > 0 ? depart + milliseconds(options.duree_ms) : Horloge::time_point::max())
        , m_prochaine(depart)
    {
    }

    // The exit status: 0, or 1 when the line failed.
    int Jouer(Generateur &generateur)
    {
        if (m_options.attendre_lecteur && (m_ligne.Est_Pseudo_Terminal() || m_ligne.Est_Tcp()))
            Attendre_Lecteur();
        while (!m_arrete) {
            // Made before its time comes: a replay reads the journal's lines meanwhile,
            // and the burst leaves on time however long its line is.
            const std::optional<Salve> salve = generateur.Suivante();
            if (!m_signaux.Attendre(std::min(m_prochaine, m_fin))) {
                m_arrete = true;
                break;
            }
            const auto envoi = Horloge::now();
            if (envoi >= m_fin || !salve || !Envoyer(*salve, envoi))
                break;
        }
        if (!m_arrete) {
            m_ligne.Attendre_Emission();
            // The receiver at the other end still has the last burst to read.
            if (m_ligne.Est_Pseudo_Terminal() && m_une_salve_partie)
                m_signaux.Attendre(m_derniere_salve + Lecture_Finale);
        }
        return m_etat;
    }

    QString Resume() const
    {
        QString resume = QStringLiteral("Arrêt : ") + Envois(m_envoyees, "envoyé", m_options);
        if (m_perdues > 0)
            resume += QStringLiteral(", %1 faute de lecteur").arg(Envois(m_perdues, "perdu", m_options));
        return resume + QLatin1Char('.');
    }

private:
    void Attendre_Lecteur()
    {
        if (!m_ligne.Lecteur_Present())
            Dire((m_ligne.Est_Tcp()
                      ? QStringLiteral("En attente qu'un récepteur se connecte à %1 (Ctrl-C pour "
                                       "arrêter)…")
                      : QStringLiteral("En attente qu'un programme ouvre %1 (Ctrl-C pour arrêter)…"))
                     .arg(m_ligne.Chemin()));
        while (!m_arrete && !m_ligne.Lecteur_Present() && Horloge::now() < m_fin)
            m_arrete = !m_signaux.Attendre(std::min(Horloge::now() + milliseconds(20), m_fin));
        Noter_Lecteur(m_ligne.Lecteur_Present());
        // A receiver discards what is waiting just after it opens the line: let
        // it finish opening before the first burst.
        m_prochaine = Horloge::now() + std::max(milliseconds(m_options.intervalle_ms), milliseconds(200));
    }

    void Noter_Lecteur(bool present)
    {
        if (present != m_lecteur && m_ligne.Est_Pseudo_Terminal())
            Dire(present ? QStringLiteral("Le périphérique est ouvert : envoi des trames.")
                         : QStringLiteral("Le périphérique n'est plus ouvert : les trames se "
                                          "perdent jusqu'à sa réouverture."));
        if (present != m_lecteur && m_ligne.Est_Tcp())
            Dire(present ? QStringLiteral("Un récepteur est connecté : envoi des trames.")
                         : QStringLiteral("Le récepteur s'est déconnecté : les trames se perdent "
                                          "jusqu'à la prochaine connexion."));
        m_lecteur = present;
    }

    // One burst, begun at `envoi`; false when the run is over.
    bool Envoyer(const Salve &salve, Horloge::time_point envoi)
    {
        m_ligne.Vider_Entree();
        const Ligne::Envoi resultat = m_ligne.Envoyer(salve.octets, m_signaux.Descripteur(), m_fin);
        if (resultat == Ligne::Envoi::Echec) {
            Dire_Erreur(m_ligne.Message_Erreur());
            m_etat = 1;
            return false;
        }
        if (resultat == Ligne::Envoi::Interrompu) { // by a signal, or the end of --duree
            m_arrete = !m_signaux.Attendre(Horloge::now());
            return false;
        }
        Noter_Lecteur(resultat != Ligne::Envoi::Sans_Lecteur);
        if (resultat == Ligne::Envoi::Envoye) {
            m_derniere_salve = Horloge::now(); // a large burst takes a while to go
            m_une_salve_partie = true;
        }
        if (resultat == Ligne::Envoi::Sature && !std::exchange(m_saturation_signalee, true))
            Dire_Erreur(QStringLiteral("le programme au bout de la ligne ne lit plus : "
                                       "ce qui est envoyé se perd"));
        (resultat == Ligne::Envoi::Envoye ? m_envoyees : m_perdues) += salve.trames;
        if (m_options.verbeux)
            Dire(QStringLiteral("Salve : %1%2")
                     .arg(QString::fromLatin1(salve.octets.toHex(' ').toUpper()),
                          resultat == Ligne::Envoi::Envoye ? QString() : QStringLiteral(" (perdue)")));

        // On a real line the burst takes time to leave (10 bits a byte, 8N1): the
        // silence starts once it has. A replayed gap was measured between the reads
        // at the receiver, which lag the sending by the same time each: it runs from
        // the start of the sending.
        const auto emission =
            !m_ligne.Est_Peripherique()
                ? milliseconds(0)
                : milliseconds((salve.octets.size() * 10'000 + m_options.vitesse - 1) / m_options.vitesse);
        m_prochaine = salve.silence_ms ? envoi + milliseconds(*salve.silence_ms)
                                       : envoi + emission + milliseconds(m_options.intervalle_ms);
        return true;
    }

    Ligne &m_ligne;
    const Signaux_Arret &m_signaux;
    const Options &m_options;
    const Horloge::time_point m_fin; // of --duree
    Horloge::time_point m_prochaine; // when the next burst is due
    bool m_lecteur = false;          // a reader seen on the pseudo-terminal at the last look
    bool m_arrete = false;           // by a signal
    int m_etat = 0;
    // When the last burst to reach a reader was all out, if one did. (Not an optional:
    // GCC 12 at -O2 takes its value for uninitialised.)
    Horloge::time_point m_derniere_salve{};
    bool m_une_salve_partie = false;
    qint64 m_envoyees = 0;
    qint64 m_perdues = 0;
    bool m_saturation_signalee = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, so no thread started later can catch them instead.
    const Signaux_Arret signaux;

    const Preparation preparation = Preparer(argc, argv);
    if (preparation.etat)
        return *preparation.etat;
    if (!signaux.Valide()) {
        Dire_Erreur(QStringLiteral("impossible de surveiller les signaux d'arrêt"));
        return 1;
    }
    const Options &options = preparation.options;
    const auto depart = Horloge::now();
    const std::optional<Bout_De_Ligne> bout = Ouvrir_Ligne(options);
    if (!bout)
        return 1;

    Journal_A_Rejouer *journal = preparation.journal.get();
    Generateur generateur(options,
                          journal ? Source_Blocs([journal] { return journal->Suivant(); }) : Source_Blocs());
    if (options.motif == Motif::Aleatoire && !options.graine)
        Dire(QStringLiteral("Graine du hasard : %1 (pour rejouer ce tirage : --graine %1)")
                 .arg(generateur.Graine()));

    Emission emission(*bout->ligne, signaux, options, depart);
    int etat = emission.Jouer(generateur);
    if (journal && !journal->Erreur().isEmpty()) {
        Dire_Erreur(journal->Erreur());
        etat = 2;
    }
    Dire(emission.Resume());
    return etat;
}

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

QString Trames(qint64 nombre, const char *participe, bool blocs = false)
{
    const QString nom = blocs ? QStringLiteral("bloc") : QStringLiteral("trame");
    const QString accord = blocs ? QString() : QStringLiteral("e");
    return QStringLiteral("%1 %2 %3")
        .arg(nombre)
        .arg(nom + (nombre > 1 ? QStringLiteral("s") : QString()))
        .arg(QString::fromUtf8(participe) + accord + (nombre > 1 ? QStringLiteral("s") : QString()));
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

struct Bilan
{
    qint64 envoyees = 0;
    qint64 perdues = 0;
    bool saturation_signalee = false;
};

} // namespace

int main(int argc, char **argv)
{
    // Before anything else, so no thread started later can catch them instead.
    const Signaux_Arret signaux;

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const Analyse analyse = Analyser_Arguments(arguments);
    if (analyse.aide) {
        std::fputs(Texte_Utilisation().toUtf8().constData(), stdout);
        return 0;
    }
    if (analyse.version) {
        std::fputs(Texte_Version().toUtf8().constData(), stdout);
        return 0;
    }
    Options options = analyse.options;
    QString erreur = analyse.erreur;
    if (erreur.isEmpty() && !options.fichier.isEmpty()) {
        const Lecture_Octets lecture = Lire_Fichier_Octets(options.fichier, options.fichier_brut);
        erreur = lecture.erreur;
        options.octets = lecture.octets;
    }
    std::unique_ptr<Journal_A_Rejouer> journal;
    if (erreur.isEmpty() && options.motif == Motif::Rejeu) {
        QString avertissement;
        journal = Journal_A_Rejouer::Ouvrir(options.journal, erreur, avertissement);
        if (!avertissement.isEmpty())
            Dire_Erreur(avertissement);
    }
    if (!erreur.isEmpty()) {
        Dire_Erreur(erreur);
        std::fputs("Pour l'aide : orvanne-robot --aide\n", stderr);
        return 2;
    }
    if (!signaux.Valide()) {
        Dire_Erreur(QStringLiteral("impossible de surveiller les signaux d'arrêt"));
        return 1;
    }

    const auto depart = Horloge::now();
    const auto fin = options.duree_ms > 0 ? depart + milliseconds(options.duree_ms)
                                          : Horloge::time_point::max();

    std::unique_ptr<Ligne> ligne =
        options.peripherique.isEmpty()
            ? Ligne::Creer_Pseudo_Terminal(options.vitesse, erreur)
            : Ligne::Ouvrir_Peripherique(options.peripherique, options.vitesse, erreur);
    if (!ligne) {
        Dire_Erreur(erreur);
        return 1;
    }
    // The link first: once the device line is out, both paths work.
    std::unique_ptr<Lien_Symbolique> lien;
    if (!options.lien.isEmpty()) {
        lien = Lien_Symbolique::Creer(options.lien, ligne->Chemin(), erreur);
        if (!lien) {
            Dire_Erreur(erreur);
            return 1;
        }
    }
    Dire(QStringLiteral("Périphérique : ") + ligne->Chemin());
    if (lien)
        Dire(QStringLiteral("Lien : %1 -> %2").arg(options.lien, ligne->Chemin()));

    Generateur generateur(options, journal ? Source_Blocs([&journal] { return journal->Suivant(); })
                                           : Source_Blocs());
    if (options.motif == Motif::Aleatoire && !options.graine)
        Dire(QStringLiteral("Graine du hasard : %1 (pour rejouer ce tirage : --graine %1)")
                 .arg(generateur.Graine()));

    const milliseconds intervalle(options.intervalle_ms);
    auto prochaine = depart;
    bool lecteur = false; // a reader seen on the pseudo-terminal at the last look
    auto noter_lecteur = [&lecteur, &ligne](bool present) {
        if (present != lecteur && ligne->Est_Pseudo_Terminal())
            Dire(present ? QStringLiteral("Le périphérique est ouvert : envoi des trames.")
                         : QStringLiteral("Le périphérique n'est plus ouvert : les trames se "
                                          "perdent jusqu'à sa réouverture."));
        lecteur = present;
    };
    bool arrete = false; // by a signal
    if (options.attendre_lecteur && ligne->Est_Pseudo_Terminal()) {
        if (!ligne->Lecteur_Present())
            Dire(QStringLiteral("En attente qu'un programme ouvre %1 (Ctrl-C pour arrêter)…")
                     .arg(ligne->Chemin()));
        while (!arrete && !ligne->Lecteur_Present() && Horloge::now() < fin)
            arrete = !signaux.Attendre(std::min(Horloge::now() + milliseconds(20), fin));
        noter_lecteur(ligne->Lecteur_Present());
        // A receiver discards what is waiting just after it opens the line: let
        // it finish opening before the first burst.
        prochaine = Horloge::now() + std::max(intervalle, milliseconds(200));
    }

    Bilan bilan;
    int etat = 0;
    std::optional<Horloge::time_point> derniere_salve; // when the last to reach a reader was all out
    while (!arrete) {
        if (!signaux.Attendre(std::min(prochaine, fin))) {
            arrete = true;
            break;
        }
        const auto envoi = Horloge::now();
        if (envoi >= fin)
            break;
        const std::optional<Salve> salve = generateur.Suivante();
        if (!salve)
            break;

        ligne->Vider_Entree();
        const Ligne::Envoi resultat = ligne->Envoyer(salve->octets, signaux.Descripteur(), fin);
        if (resultat == Ligne::Envoi::Echec) {
            Dire_Erreur(ligne->Message_Erreur());
            etat = 1;
            break;
        }
        if (resultat == Ligne::Envoi::Interrompu) { // by a signal, or the end of --duree
            arrete = !signaux.Attendre(Horloge::now());
            break;
        }
        noter_lecteur(resultat != Ligne::Envoi::Sans_Lecteur);
        if (resultat == Ligne::Envoi::Envoye)
            derniere_salve = Horloge::now(); // a large burst takes a while to go
        if (resultat == Ligne::Envoi::Sature && !std::exchange(bilan.saturation_signalee, true))
            Dire_Erreur(QStringLiteral("le programme au bout de la ligne ne lit plus : "
                                       "ce qui est envoyé se perd"));
        (resultat == Ligne::Envoi::Envoye ? bilan.envoyees : bilan.perdues) += salve->trames;
        if (options.verbeux)
            Dire(QStringLiteral("Salve : %1%2")
                     .arg(QString::fromLatin1(salve->octets.toHex(' ').toUpper()),
                          resultat == Ligne::Envoi::Envoye ? QString() : QStringLiteral(" (perdue)")));

        // On a real line the burst takes time to leave (10 bits a byte, 8N1): the
        // silence starts once it has. A replayed gap was measured between the reads
        // at the receiver, which lag the sending by the same time each: it runs from
        // the start of the sending.
        const auto emission =
            ligne->Est_Pseudo_Terminal()
                ? milliseconds(0)
                : milliseconds((salve->octets.size() * 10'000 + options.vitesse - 1) / options.vitesse);
        prochaine = salve->silence_ms ? envoi + milliseconds(*salve->silence_ms)
                                      : envoi + emission + intervalle;
    }
    if (!arrete) {
        ligne->Attendre_Emission();
        // The receiver at the other end still has the last burst to read.
        if (ligne->Est_Pseudo_Terminal() && derniere_salve)
            signaux.Attendre(*derniere_salve + Lecture_Finale);
    }
    if (journal && !journal->Erreur().isEmpty()) {
        Dire_Erreur(journal->Erreur());
        etat = 2;
    }

    const bool blocs = options.motif == Motif::Rejeu;
    QString resume = QStringLiteral("Arrêt : ") + Trames(bilan.envoyees, "envoyé", blocs);
    if (bilan.perdues > 0)
        resume += QStringLiteral(", %1 faute de lecteur").arg(Trames(bilan.perdues, "perdu", blocs));
    Dire(resume + QLatin1Char('.'));
    return etat;
}

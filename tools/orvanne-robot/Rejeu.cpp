/*
 * Opens a recorded journal for replay in two passes over one device: a first reader runs to the
 * end to validate it, then the device is rewound and a second reader hands out the blocks. A
 * regular file is read in place, while a pipe is first copied into a memory buffer that can be
 * rewound. Silence_Entre turns two recorded times into the wait between their blocks.
 */
#include "Rejeu.h"

#include "Commun_Robot.h"

#include <algorithm>
#include <cmath>

namespace Robot {

namespace {

// A pipe cannot be read twice, so what comes through it is held in memory, up to this.
constexpr qint64 Taille_Tube_Max = qint64(256) * 1024 * 1024;
// How much of a pipe one read takes.
constexpr qint64 Morceau = 64 * 1024;

} // namespace

std::unique_ptr<Journal_A_Rejouer> Journal_A_Rejouer::Ouvrir(const QString &chemin, QString &erreur,
                                                             QString &avertissement)
{
    // The second reader keeps using the file or buffer after this returns, so both are members of
    // the heap object and live as long as it does.
    std::unique_ptr<Journal_A_Rejouer> journal(new Journal_A_Rejouer);
    journal->m_chemin = chemin;
    QFile &fichier = journal->m_fichier;
    fichier.setFileName(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        erreur = QStringLiteral("impossible de lire %1 : %2").arg(Guillemets(chemin), fichier.errorString());
        return {};
    }
    QIODevice *source = &fichier;
    if (fichier.isSequential()) {
        QByteArray contenu;
        for (QByteArray morceau; !(morceau = fichier.read(Morceau)).isEmpty();) {
            contenu += morceau;
            if (contenu.size() > Taille_Tube_Max) {
                erreur =
                    QStringLiteral("%1 dépasse %2 Mio").arg(Guillemets(chemin)).arg(Taille_Tube_Max >> 20);
                return {};
            }
        }
        journal->m_copie.setData(contenu);
        journal->m_copie.open(QIODevice::ReadOnly);
        source = &journal->m_copie;
    }
    Lecteur_Journal examen(*source);
    bool un_bloc = false;
    while (examen.Suivant())
        un_bloc = true;
    // The reader's error comes first: a journal malformed on its first line also yields no block,
    // and must be reported as malformed.
    const QString probleme = !examen.Erreur().isEmpty() ? examen.Erreur()
                             : un_bloc                  ? QString()
                                                        : QStringLiteral("aucun bloc à rejouer");
    // The rewind is tried only when the check passed, so an empty `probleme` inside this branch
    // means the seek failed.
    if (!probleme.isEmpty() || !source->seek(0)) {
        erreur = Guillemets(chemin) + QStringLiteral(", ")
                 + (probleme.isEmpty() ? source->errorString() : probleme);
        return {};
    }
    if (!examen.Avertissement().isEmpty())
        avertissement = Guillemets(chemin) + QStringLiteral(", ") + examen.Avertissement();
    journal->m_lecteur.emplace(*source, examen.Lus());
    return journal;
}

QString Journal_A_Rejouer::Erreur() const
{
    // `m_lecteur` is set in any journal Ouvrir returns, so it is dereferenced without a test.
    if (m_lecteur->Erreur().isEmpty())
        return {};
    return QStringLiteral("%1, %2 (le fichier a changé depuis le début du rejeu)")
        .arg(Guillemets(m_chemin), m_lecteur->Erreur());
}

qint64 Silence_Entre(qint64 ms, qint64 ms_suivant, double acceleration)
{
    const qint64 ecart = ms_suivant - ms;
    if (ecart <= 0)
        return 0;
    // Bounded while still a double: the quotient may be past what a qint64 holds.
    return qint64(std::floor(std::min(double(ecart) / acceleration, double(Silence_Rejeu_Max_Ms))));
}

} // namespace Robot

#include "Enregistrement_Fichier.h"

#include "Ecriture_Tube.h"
#include "Placement.h"
#include "Sortie_Fichier.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

Enregistrement_Fichier::Choix_Fichier &Choix_Remplace()
{
    static Enregistrement_Fichier::Choix_Fichier choix;
    return choix;
}

// The folder of the last file saved, for the next dialog.
QString &Dernier_Dossier()
{
    static QString dossier = QDir::homePath();
    return dossier;
}

// Qt's save dialog, but a name typed without a dot gets the suffix (".txt") only when
// nothing goes by that name: an existing file, pipe or device is written as typed, never beside it
// under a new name. Replacing what exists is asked in a box of its own that opens
// without a loop of its own (Qt's asks through one, which would hold the receive cycle).
class Dialogue_Enregistrement : public QFileDialog
{
public:
    Dialogue_Enregistrement(QWidget *parent, const QString &titre, const QString &propose,
                            const QString &suffixe)
        : QFileDialog(parent, titre, propose)
        , m_suffixe(suffixe)
    {
        setOption(QFileDialog::DontConfirmOverwrite);
    }

    void accept() override
    {
        if (m_confirme) {
            m_confirme = false;
            QFileDialog::accept();
            return;
        }
        setDefaultSuffix({});
        const QStringList tels = selectedFiles(); // the names as typed or chosen
        if (tels.isEmpty())
            return;
        const QFileInfo tel(tels.first());
        const bool existe = tel.exists() || tel.isSymLink();
        setDefaultSuffix(existe || tel.isDir() ? QString() : m_suffixe);
        const QFileInfo cible(selectedFiles().value(0));
        if (cible.isDir() || !cible.exists()) {
            QFileDialog::accept(); // a folder is opened, a new name saved to
            return;
        }
        Demander_Remplacement(cible);
    }

private:
    void Demander_Remplacement(const QFileInfo &cible)
    {
        auto *question = new QMessageBox(QMessageBox::Warning, windowTitle(), {},
                                         QMessageBox::Yes | QMessageBox::No, this);
        question->setObjectName(QStringLiteral("Question_Remplacer"));
        question->setAttribute(Qt::WA_DeleteOnClose);
        question->setDefaultButton(QMessageBox::No);
        question->setText(
            cible.isFile()
                ? QStringLiteral("« %1 » existe déjà.\nVoulez-vous le remplacer ?").arg(cible.fileName())
                : QStringLiteral("« %1 » n'est pas un fichier ordinaire (un tube ou un périphérique).\n"
                                 "Voulez-vous y écrire ?")
                      .arg(cible.fileName()));
        question->setWindowModality(Qt::WindowModal);
        connect(question, &QMessageBox::finished, this, [this, question](int) {
            if (question->clickedButton() != question->button(QMessageBox::Yes))
                return;
            m_confirme = true;
            accept();
        });
        question->open();
    }

    QString m_suffixe;
    bool m_confirme = false; // replacing what exists was agreed to
};

} // namespace

void Enregistrement_Fichier::Definir_Choix_Fichier(Choix_Fichier choix)
{
    Choix_Remplace() = std::move(choix);
}

void Enregistrement_Fichier::Demander_Fichier(QWidget *contexte, const QString &titre,
                                              const QString &nom_propose,
                                              const std::function<void(const QString &)> &suite)
{
    Demander_Fichier(contexte, titre, nom_propose, suite, QStringLiteral("Fichiers texte (*.txt)"),
                     QStringLiteral("txt"));
}

void Enregistrement_Fichier::Demander_Fichier(QWidget *contexte, const QString &titre,
                                              const QString &nom_propose,
                                              const std::function<void(const QString &)> &suite,
                                              const QString &filtre, const QString &suffixe)
{
    const QString propose = QDir(Dernier_Dossier()).filePath(nom_propose);
    const auto retenir = [suite](const QString &chemin) {
        if (chemin.isEmpty())
            return;
        Dernier_Dossier() = QFileInfo(chemin).absolutePath();
        suite(chemin);
    };
    if (Choix_Remplace()) {
        const QPointer<QWidget> garde(contexte);
        const QString chemin = Choix_Remplace()(titre, propose);
        if (garde)
            retenir(chemin);
        return;
    }
    // Qt's own dialog, so that every label is French whatever the desktop; opened
    // without a loop of its own, so the receive cycle goes on behind it.
    auto *dialogue = new Dialogue_Enregistrement(contexte, titre, propose, suffixe);
    dialogue->setObjectName(QStringLiteral("Dialogue_Enregistrement"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setOption(QFileDialog::DontUseNativeDialog);
    dialogue->setAcceptMode(QFileDialog::AcceptSave);
    dialogue->setFileMode(QFileDialog::AnyFile);
    dialogue->setNameFilters({filtre, QStringLiteral("Tous les fichiers (*)")});
    dialogue->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialogue->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue->setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    dialogue->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    QObject::connect(dialogue, &QFileDialog::fileSelected, contexte, retenir);
    dialogue->open();
}

namespace {

bool Est_Special(const QString &chemin)
{
    const QFileInfo cible(chemin);
    return cible.exists() && !cible.isFile() && !cible.isDir();
}

Echec Echec_Ecriture(Cause cause, const QString &chemin, int numero, const QString &repli)
{
    return {cause, {QDir::toNativeSeparators(chemin), Sortie_Fichier::Raison(numero, repli)}};
}

// A file is replaced only once the new one is complete, so a failure leaves the old
// one whole.
Echec Ecrire_Fichier_Ordinaire(const QString &chemin, const QByteArray &contenu, Cause cause)
{
    QSaveFile remplacant(chemin);
    // Where no temporary file can go beside it (a folder closed to new files), the
    // file is written in place rather than not at all.
    remplacant.setDirectWriteFallback(true);
    errno = 0;
    // Unbuffered, so that a short write (no room left) is seen here and not lost
    // in a later flush.
    if (remplacant.open(QIODevice::WriteOnly | QIODevice::Unbuffered)
        && remplacant.write(contenu) == contenu.size() && remplacant.commit())
        return {};
    const int numero = errno;
    return Echec_Ecriture(cause, chemin, numero, remplacant.errorString());
}

// A device or a pipe under that name is written to, never replaced by a file, and
// opened without waiting for a reader; -1 with the failure in `echec` otherwise.
int Ouvrir_Special(const QString &chemin, Cause cause, Echec &echec)
{
    QFile direct(chemin);
    errno = 0;
    if (!Sortie_Fichier::Ouvrir_Sans_Attendre(direct, QIODevice::WriteOnly | QIODevice::Unbuffered,
                                              Sortie_Fichier::Ecritures::Sans_Attente)) {
        const int numero = errno;
        echec = Echec_Ecriture(cause, chemin, numero, direct.errorString());
        return -1;
    }
    const int descripteur = ::fcntl(direct.handle(), F_DUPFD_CLOEXEC, 0);
    if (descripteur < 0)
        echec = Echec_Ecriture(cause, chemin, errno, direct.errorString());
    return descripteur;
}

} // namespace

Echec Enregistrement_Fichier::Ecrire_Fichier(const QString &chemin, const QByteArray &contenu, Cause cause)
{
    if (const QString refus = Sortie_Fichier::Cible_Refusee(chemin); !refus.isEmpty())
        return {cause, {QDir::toNativeSeparators(chemin), refus}};
    if (!Est_Special(chemin))
        return Ecrire_Fichier_Ordinaire(chemin, contenu, cause);
    Echec echec;
    const int descripteur = Ouvrir_Special(chemin, cause, echec);
    if (descripteur < 0)
        return echec;
    // The reader is waited for, but never for long while it takes nothing.
    QByteArray reste = contenu;
    int numero = 0;
    while ((numero = Ecriture_Tube::Ecrire_Ce_Qui_Passe(descripteur, reste)) == 0 && !reste.isEmpty()) {
        pollfd place{descripteur, POLLOUT, 0};
        const int pret = ::poll(&place, 1, Ecriture_Tube::Attente_Lecteur());
        if (pret == 0)
            numero = EAGAIN;
        else if (pret < 0 && errno != EINTR)
            numero = errno;
        if (numero != 0)
            break;
    }
    ::close(descripteur);
    return numero == 0 ? Echec() : Echec_Ecriture(cause, chemin, numero, {});
}

void Enregistrement_Fichier::Ecrire_Fichier_Puis(QObject *contexte, const QString &chemin,
                                                 QByteArray contenu, Cause cause,
                                                 const std::function<void(const Echec &)> &fin)
{
    if (!Est_Special(chemin) || !Sortie_Fichier::Cible_Refusee(chemin).isEmpty()) {
        fin(Ecrire_Fichier(chemin, contenu, cause));
        return;
    }
    Echec echec;
    const int descripteur = Ouvrir_Special(chemin, cause, echec);
    if (descripteur < 0) {
        fin(echec);
        return;
    }
    // What the pipe takes at once goes now; the rest as its reader takes it.
    if (const int numero = Ecriture_Tube::Ecrire_Ce_Qui_Passe(descripteur, contenu);
        numero != 0 || contenu.isEmpty()) {
        ::close(descripteur);
        fin(numero == 0 ? Echec() : Echec_Ecriture(cause, chemin, numero, {}));
        return;
    }
    new Ecriture_Tube(
        descripteur, std::move(contenu),
        [fin, cause, chemin](int numero) {
            fin(numero == 0 ? Echec() : Echec_Ecriture(cause, chemin, numero, {}));
        },
        contexte);
}

void Enregistrement_Fichier::Signaler_Echec(QWidget *contexte, const QString &nom, const Echec &echec)
{
    // Plain text: the path is the user's, and may look like markup.
    QMessageBox *boite =
        Placement::Avertissement(contexte, nom, contexte->window()->windowTitle(), Qt::WindowModal);
    boite->setText(echec.Message());
    Placement::Montrer_Sur(boite, contexte->window());
}

#include "Fichier_Vidage.h"

#include "Journal_Reception.h"
#include "Placement.h"

#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSaveFile>

#include <cerrno>

namespace {

Fichier_Vidage::Choix_Fichier &Choix_Remplace()
{
    static Fichier_Vidage::Choix_Fichier choix;
    return choix;
}

// The folder of the last file saved, for the next dialog.
QString &Dernier_Dossier()
{
    static QString dossier = QDir::homePath();
    return dossier;
}

constexpr auto Ligne_Debut_Perdu = "# Le début de la réception manque : la zone n'en gardait que la fin.\n";

} // namespace

void Fichier_Vidage::Definir_Choix_Fichier(Choix_Fichier choix)
{
    Choix_Remplace() = std::move(choix);
}

void Fichier_Vidage::Demander_Fichier(QWidget *contexte, const QString &titre, const QString &nom_propose,
                                      const std::function<void(const QString &)> &suite)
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
    auto *dialogue = new QFileDialog(contexte, titre, propose);
    dialogue->setObjectName(QStringLiteral("Dialogue_Enregistrement"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setOption(QFileDialog::DontUseNativeDialog);
    dialogue->setAcceptMode(QFileDialog::AcceptSave);
    dialogue->setFileMode(QFileDialog::AnyFile);
    dialogue->setNameFilters(
        {QStringLiteral("Fichiers texte (*.txt)"), QStringLiteral("Tous les fichiers (*)")});
    dialogue->setDefaultSuffix(QStringLiteral("txt"));
    dialogue->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue->setLabelText(QFileDialog::FileName, QStringLiteral("Nom du fichier :"));
    dialogue->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue->setLabelText(QFileDialog::Accept, QStringLiteral("Enregistrer"));
    dialogue->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    QObject::connect(dialogue, &QFileDialog::fileSelected, contexte, retenir);
    dialogue->open();
}

Echec Fichier_Vidage::Ecrire_Fichier(const QString &chemin, const QByteArray &contenu, Cause cause)
{
    // A file is replaced only once the new one is complete, so a failure leaves the
    // old one whole. A device or a pipe under that name is written to, never
    // replaced by a file.
    const QFileInfo cible(chemin);
    const bool special = cible.exists() && !cible.isFile() && !cible.isDir();
    QSaveFile remplacant(chemin);
    QFile direct(chemin);
    QFileDevice &fichier = special ? static_cast<QFileDevice &>(direct) : remplacant;
    // Where no temporary file can go beside it (a folder closed to new files), the
    // file is written in place rather than not at all.
    remplacant.setDirectWriteFallback(true);
    // Unbuffered, so that a short write (no room left) is seen here and not lost
    // in a later flush.
    constexpr auto mode = QIODevice::WriteOnly | QIODevice::Unbuffered;
    errno = 0;
    // The whole text goes in one write: a reader is waited for as it takes it.
    const auto attente = Journal_Reception::Ecritures::Bloquantes;
    bool ecrit =
        (special ? Journal_Reception::Ouvrir_Sans_Attendre(direct, mode, attente) : remplacant.open(mode))
        && fichier.write(contenu) == contenu.size();
    if (ecrit && !special)
        ecrit = remplacant.commit();
    if (ecrit)
        return {};
    const int numero = errno;
    return {cause,
            {QDir::toNativeSeparators(chemin), Journal_Reception::Raison(numero, fichier.errorString())}};
}

Echec Fichier_Vidage::Ecrire(const QString &chemin, const QString &texte, bool debut_perdu)
{
    const QByteArray contenu = (debut_perdu ? QByteArray(Ligne_Debut_Perdu) : QByteArray()) + texte.toUtf8();
    return Ecrire_Fichier(chemin, contenu, Cause::Vidage_Ecriture_Echouee);
}

void Fichier_Vidage::Enregistrer_Sous(QWidget *contexte, const std::function<Echec(const QString &)> &ecrire)
{
    const QString nom = QStringLiteral("vidage-%1.txt")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
    Demander_Fichier(contexte, QStringLiteral("Enregistrer le vidage sous"), nom,
                     [contexte, ecrire](const QString &chemin) {
                         const Echec echec = ecrire(chemin);
                         if (!echec)
                             return;
                         QMessageBox *boite =
                             Placement::Avertissement(contexte, QStringLiteral("Message_Vidage"),
                                                      QStringLiteral("Kessimo"), Qt::WindowModal);
                         boite->setText(echec.Message());
                         Placement::Montrer_Sur(boite, contexte->window());
                     });
}

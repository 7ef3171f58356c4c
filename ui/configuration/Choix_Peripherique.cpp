#include "Choix_Peripherique.h"

#include "Echec.h"
#include "Liste_Peripheriques.h"
#include "Peripheriques_Recents.h"
#include "Ports_Series.h"

#include <QAbstractFileIconProvider>
#include <QCompleter>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

namespace Choix_Peripherique {

namespace {

Reponse &Reponse_Remplacee()
{
    static Reponse reponse;
    return reponse;
}

// Icons from the kind of entry alone. A provider that guesses a file's type may read
// its first bytes, and reading a serial device opens it.
class Icones_Sans_Lecture : public QAbstractFileIconProvider
{
public:
    // Without this override, the one below would hide the base's overload of the same name.
    QIcon icon(IconType type) const override { return QAbstractFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo &info) const override
    {
        // isDir() follows links, so a link to a folder gets the folder icon; it queries the
        // entry's status and does not open it.
        return QAbstractFileIconProvider::icon(info.isDir() ? Folder : File);
    }
};

// A dialog or model does not take ownership of its icon provider, so this one is static and
// outlives them all.
Icones_Sans_Lecture &Icones()
{
    static Icones_Sans_Lecture icones;
    return icones;
}

// Qt's chooser, but a name that leads nowhere is told in a box that opens without a
// loop of its own: Qt's own says it through one, which would hold the receive cycle.
class Dialogue_Peripherique : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    void accept() override
    {
        const QString choisi = selectedFiles().value(0);
        if (choisi.isEmpty() || QFileInfo(choisi).isDir() || QFileInfo::exists(choisi)) {
            QFileDialog::accept(); // a folder is opened, a device picked
            return;
        }
        if (m_refus)
            m_refus->close();
        m_refus = new QMessageBox(QMessageBox::Warning, windowTitle(),
                                  Echec(Cause::Peripherique_Introuvable, {choisi}).Message(),
                                  QMessageBox::Ok, this);
        m_refus->setObjectName(QStringLiteral("Peripherique_Introuvable"));
        m_refus->setAttribute(Qt::WA_DeleteOnClose);
        m_refus->setTextFormat(Qt::PlainText); // it repeats what was typed
        m_refus->open();
    }

private:
    QPointer<QMessageBox> m_refus;
};

// Devices, links and folders, hidden entries left out.
constexpr QDir::Filters Entrees = QDir::AllEntries | QDir::AllDirs | QDir::System | QDir::NoDotAndDotDot;

} // namespace

QString Dossier_Depart()
{
    return QStringLiteral("/dev");
}

QStringList Cotes()
{
    QStringList cotes{Dossier_Depart()};
    const QStringList autres =
        QStringList{Liste_Peripheriques::Dossier_Liens_Stables()} + Peripheriques_Recents::Dossiers();
    // Duplicates are dropped by exact spelling and the first place wins: a remembered "/dev" adds
    // nothing after the starting folder.
    for (const QString &dossier : autres) {
        if (!cotes.contains(dossier))
            cotes.append(dossier);
    }
    return cotes;
}

void Definir_Reponse(Reponse reponse)
{
    Reponse_Remplacee() = std::move(reponse);
}

void Demander(QWidget *contexte, int port, const std::function<void(const QString &)> &suite)
{
    const auto conclure = [suite](const QString &chemin) {
        if (!chemin.isEmpty())
            suite(chemin);
    };
    if (Reponse_Remplacee()) {
        const QPointer<QWidget> garde(contexte);
        const QString chemin = Reponse_Remplacee()(Dossier_Depart(), Cotes());
        if (garde)
            conclure(chemin);
        return;
    }
    // Qt's own dialog, so that every label is French whatever the desktop; opened
    // without a loop of its own, so the receive cycle goes on behind it.
    auto *dialogue = new Dialogue_Peripherique(
        contexte, QStringLiteral("Périphérique du port Com %1").arg(port), Dossier_Depart());
    dialogue->setObjectName(QStringLiteral("Dialogue_Peripherique"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    // A link is kept as picked: its name is what stays when the adapter comes back. The
    // chooser only picks: no renaming, deleting or new folder among the devices (Qt asks
    // before deleting through a box with a loop of its own, too).
    dialogue->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontResolveSymlinks
                         | QFileDialog::ReadOnly);
    dialogue->setIconProvider(&Icones());
    dialogue->setAcceptMode(QFileDialog::AcceptOpen);
    dialogue->setFileMode(QFileDialog::ExistingFile);
    dialogue->setFilter(Entrees);
    QList<QUrl> cotes;
    for (const QString &dossier : Cotes())
        cotes.append(QUrl::fromLocalFile(dossier));
    dialogue->setSidebarUrls(cotes);
    dialogue->setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue->setLabelText(QFileDialog::FileName, QStringLiteral("Périphérique :"));
    dialogue->setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue->setLabelText(QFileDialog::Accept, QStringLiteral("Choisir"));
    dialogue->setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    dialogue->setNameFilter(QStringLiteral("Tous les périphériques (*)"));
    QObject::connect(dialogue, &QFileDialog::fileSelected, contexte, conclure);
    dialogue->open();
}

void Saisir(QWidget *parent, int port, const QString &actuel,
            const std::function<void(const QString &)> &suite)
{
    auto *dialogue = new QInputDialog(parent);
    dialogue->setObjectName(QStringLiteral("Saisie_Peripherique"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowTitle(QStringLiteral("Autre périphérique"));
    dialogue->setInputMode(QInputDialog::TextInput);
    dialogue->setLabelText(QStringLiteral("Chemin complet du périphérique du port Com %1 (par exemple %2) :")
                               .arg(port)
                               .arg(Ports_Series::Exemple_Peripherique()));
    dialogue->setTextValue(actuel);
    if (auto *champ = dialogue->findChild<QLineEdit *>()) {
        auto *completion = new QCompleter(dialogue);
        auto *modele = new QFileSystemModel(completion);
        modele->setIconProvider(&Icones());
        modele->setFilter(Entrees);
        modele->setRootPath(QString());
        completion->setModel(modele);
        champ->setCompleter(completion);
    }
    QObject::connect(dialogue, &QInputDialog::textValueSelected, parent, suite);
    // Not exec(): a receive cycle waiting when the dialog opens reads on time behind it.
    dialogue->open();
}

} // namespace Choix_Peripherique

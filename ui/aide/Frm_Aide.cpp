#include "Frm_Aide.h"

#include "Accessibilite.h"
#include "Placement.h"
#include "Texte_Aide.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>

#include <algorithm>

namespace {

// Where MS Sans Serif is missing (everywhere but Windows), Liberation Sans, which the
// package installs: its widths are Arial's, close to MS Sans Serif's, so the help text
// keeps about the line lengths it was written for. Left to itself, the system would
// take its default sans face, much wider.
QFont Police_MS_Sans_Serif(double points, bool gras)
{
    QFont police;
    police.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Microsoft Sans Serif"),
                        QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    police.setStyleHint(QFont::SansSerif);
    police.setPointSizeF(points);
    police.setBold(gras);
    return police;
}

} // namespace

Frm_Aide::Frm_Aide(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Frm_Aide"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Aide"));
    setFont(Police_MS_Sans_Serif(9.75, false));
    resize(Twips::Taille(9210, 6600));

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(Police_MS_Sans_Serif(12, true));
    m_text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setGeometry(Twips::Rectangle(120, 120, 9015, 6495));
    Rendre_Accessible();

    Form_Load();
}

Frm_Aide::~Frm_Aide() = default;

void Frm_Aide::Form_Load()
{
    const Contenu contenu = Charger_Aide();
    // The file's lines are shown as they are, with a scroll bar for the long ones; a
    // message is wrapped to the window, so that it can be read without scrolling.
    m_text1->setLineWrapMode(contenu.message ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    m_text1->setPlainText(contenu.texte);
}

QStringList Frm_Aide::Emplacements_Fichier_Aide()
{
    const QString nom = QString::fromLatin1(Nom_Fichier);
    QStringList emplacements{QDir::cleanPath(QDir::current().absoluteFilePath(nom))};
    const QString du_programme =
        QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(nom));
    if (du_programme != emplacements.first())
        emplacements.append(du_programme);
    // Where an installation puts it: <prefix>/share/orvanne beside <prefix>/bin.
    emplacements.append(QDir::cleanPath(QCoreApplication::applicationDirPath()
                                        + QStringLiteral("/../share/orvanne/") + nom));
    return emplacements;
}

QString Frm_Aide::Chemin_Fichier_Aide()
{
    const QStringList emplacements = Emplacements_Fichier_Aide();
    const auto trouve = std::find_if(emplacements.begin(), emplacements.end(),
                                     [](const QString &chemin) { return QFileInfo(chemin).isFile(); });
    return trouve == emplacements.end() ? QString() : *trouve;
}

Frm_Aide::Contenu Frm_Aide::Charger_Aide()
{
    const auto echec = [](Echec e) { return Contenu{e.Message(), true, e}; };
    const QString chemin = Chemin_Fichier_Aide();
    if (chemin.isEmpty()) {
        // Something under the file's name that is not a file (a folder, a pipe) is what
        // the user has to move out of the way: say so beside its place.
        QStringList lignes;
        for (const QString &emplacement : Emplacements_Fichier_Aide()) {
            const QFileInfo info(emplacement);
            lignes << (info.exists() && !info.isFile()
                           ? Echec(Cause::Aide_Pas_Un_Fichier, {emplacement}).Message()
                           : emplacement);
        }
        return echec({Cause::Aide_Introuvable,
                      {QString::fromLatin1(Nom_Fichier), lignes.join(QStringLiteral("\n    "))}});
    }
    // Checked again: the file may have been replaced since it was found, and a pipe or
    // a device under that name would block the window.
    const QFileInfo info(chemin);
    if (!info.isFile())
        return echec({Cause::Aide_Illisible_Type, {chemin}});
    if (info.size() > Taille_Maximale) {
        return echec({Cause::Aide_Trop_Grosse,
                      {chemin, QString::number(info.size()), QString::number(Taille_Maximale)}});
    }

    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return echec({Cause::Aide_Illisible, {chemin, fichier.errorString()}});
    const QByteArray contenu = fichier.read(Taille_Maximale);
    if (fichier.error() != QFileDevice::NoError)
        return echec({Cause::Aide_Illisible, {chemin, fichier.errorString()}});
    return {Texte_Aide::Texte_Boite(contenu), false, {}};
}

// The box follows the window, keeping 300 twips of margin in width and 500 in height.
// The margins are taken from the inside of the window, not its outer frame: the frame
// differs from one window manager to the next (and is unknown before the window is
// first shown), and counting it would push the bottom scroll bar out of sight.
void Frm_Aide::Ajuster_Text1()
{
    const int largeur = std::max(0, width() - Twips::En_Pixels(300));
    const int hauteur = std::max(0, height() - Twips::En_Pixels(500));
    m_text1->setGeometry(m_text1->x(), m_text1->y(), largeur, hauteur);
}

void Frm_Aide::resizeEvent(QResizeEvent *event)
{
    Ajuster_Text1();
    QWidget::resizeEvent(event);
}

// The window opens where the platform puts new windows; only when that place (or its
// size, on a small screen) would leave part of it out of reach is it brought inside.
void Frm_Aide::showEvent(QShowEvent *event)
{
    Placement::Placer_Au_Premier_Affichage(this, false);
    QWidget::showEvent(event);
}

void Frm_Aide::Rendre_Accessible()
{
    Accessibilite::Appliquer(
        this, {
                  {"Text1", "Texte de l'aide",
                   "Le contenu du fichier d'aide ; ce qui y est modifié n'est pas enregistré"},
              });
    Accessibilite::Nommer_Defilement(this, "Text1", QStringLiteral("l'aide"));
}

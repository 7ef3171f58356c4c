#include "Frm_Aide.h"

#include "Accessibilite.h"
#include "Placement.h"
#include "Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QStringDecoder>

#include <algorithm>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80 to 0x9F. The five codes it leaves
// undefined keep their own value, as Windows does.
constexpr char16_t Windows_1252_80_9F[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString Depuis_Windows_1252(const QByteArray &octets)
{
    QString texte(octets.size(), Qt::Uninitialized);
    QChar *sortie = texte.data();
    for (const char c : octets) {
        const auto octet = static_cast<unsigned char>(c);
        *sortie++ = (octet >= 0x80 && octet <= 0x9F) ? QChar(Windows_1252_80_9F[octet - 0x80]) : QChar(octet);
    }
    return texte;
}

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

Frm_Aide::Frm_Aide(QWidget *parent)
    : QWidget(parent, Qt::Window)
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
    Accessibilite::Aide(this);

    Form_Load();
}

Frm_Aide::~Frm_Aide() = default;

void Frm_Aide::Form_Load()
{
    m_text1->setPlainText(Charger_Aide());
}

QString Frm_Aide::Decoder(const QByteArray &octets)
{
    // Stateless: a sequence cut off at the end of the file counts as an error too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString texte = utf8.decode(octets);
    if (!utf8.hasError())
        return texte;
    return Depuis_Windows_1252(octets);
}

QString Frm_Aide::Texte_Aide(const QByteArray &contenu)
{
    const QString texte = Decoder(contenu);
    QString resultat;
    resultat.reserve(texte.size() + 1);
    qsizetype debut = 0;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        if (c != u'\r' && c != u'\n')
            continue;
        resultat += u'\n';
        resultat += QStringView(texte).mid(debut, i - debut);
        if (c == u'\r' && i + 1 < texte.size() && texte.at(i + 1) == u'\n')
            ++i;
        debut = i + 1;
    }
    // The last line need not end with a line end.
    if (debut < texte.size()) {
        resultat += u'\n';
        resultat += QStringView(texte).mid(debut);
    }
    return resultat;
}

QStringList Frm_Aide::Emplacements_Fichier_Aide()
{
    const QString nom = QString::fromLatin1(Nom_Fichier);
    QStringList emplacements{QDir::cleanPath(QDir::current().absoluteFilePath(nom))};
    const QString du_programme = QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(nom));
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
                                     [](const QString &chemin) { return QFileInfo::exists(chemin); });
    return trouve == emplacements.end() ? QString() : *trouve;
}

QString Frm_Aide::Charger_Aide()
{
    const QString nom = QString::fromLatin1(Nom_Fichier);
    const QString chemin = Chemin_Fichier_Aide();
    if (chemin.isEmpty()) {
        return QStringLiteral("Le fichier d'aide %1 est introuvable. Il a été cherché ici :\n\n    %2\n\n"
                              "Placez-le dans le dossier courant ou dans celui du programme.")
            .arg(nom, Emplacements_Fichier_Aide().join(QStringLiteral("\n    ")));
    }
    // Only a plain file: a pipe or a device under that name would block the window.
    const QFileInfo info(chemin);
    if (!info.isFile())
        return QStringLiteral("Le fichier d'aide %1 ne peut pas être lu : ce n'est pas un fichier ordinaire.")
            .arg(chemin);
    if (info.size() > Taille_Maximale)
        return QStringLiteral("Le fichier d'aide %1 est trop gros pour être affiché (%2 octets, %3 au plus).")
            .arg(chemin)
            .arg(info.size())
            .arg(Taille_Maximale);

    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return QStringLiteral("Le fichier d'aide %1 ne peut pas être lu : %2.").arg(chemin, fichier.errorString());
    const QByteArray contenu = fichier.read(Taille_Maximale);
    if (fichier.error() != QFileDevice::NoError)
        return QStringLiteral("Le fichier d'aide %1 ne peut pas être lu : %2.").arg(chemin, fichier.errorString());
    return Texte_Aide(contenu);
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
    if (!m_deja_montree) {
        m_deja_montree = true;
        Placement::Garder_Dans_Ecran(this);
    }
    QWidget::showEvent(event);
}

#include "Menu_Peripheriques.h"

#include "Controle_Peripherique.h"
#include "Echec.h"
#include "Liste_Peripheriques.h"
#include "Ports_Series.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QRadioButton>

namespace {

// The same device, whatever names lead to it.
bool Meme_Peripherique(const QString &a, const QString &b)
{
    if (a == b)
        return true;
    const QString reel_a = QFileInfo(a).canonicalFilePath();
    return !reel_a.isEmpty() && reel_a == QFileInfo(b).canonicalFilePath();
}

std::optional<QString> Demander_Chemin(QWidget *parent, int port, const QString &actuel)
{
    bool ok = false;
    const QString chemin = QInputDialog::getText(
        parent, QStringLiteral("Autre périphérique"),
        QStringLiteral("Chemin complet du périphérique du port Com %1 (par exemple %2) :")
            .arg(port)
            .arg(Ports_Series::Exemple_Peripherique()),
        QLineEdit::Normal, actuel, &ok);
    if (!ok)
        return std::nullopt;
    return chemin;
}

} // namespace

Menu_Peripheriques *Menu_Peripheriques::Installer(QWidget *fenetre,
                                                  const std::array<QRadioButton *, 4> &boutons,
                                                  std::function<void()> apres_choix,
                                                  Signaler_Message signaler)
{
    return new Menu_Peripheriques(fenetre, boutons, std::move(apres_choix), std::move(signaler));
}

Menu_Peripheriques::Menu_Peripheriques(QWidget *fenetre, const std::array<QRadioButton *, 4> &boutons,
                                       std::function<void()> apres_choix, Signaler_Message signaler)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_boutons(boutons)
    , m_apres_choix(std::move(apres_choix))
    , m_signaler(std::move(signaler))
    , m_saisie(Demander_Chemin)
{
    setObjectName(QStringLiteral("Menu_Peripheriques"));
    for (QRadioButton *bouton : m_boutons)
        bouton->installEventFilter(this);
}

void Menu_Peripheriques::Changer_Saisie(Saisie_Chemin saisie)
{
    m_saisie = saisie ? std::move(saisie) : Saisie_Chemin(Demander_Chemin);
}

bool Menu_Peripheriques::eventFilter(QObject *objet, QEvent *evenement)
{
    for (int i = 0; i < int(m_boutons.size()); ++i) {
        QRadioButton *bouton = m_boutons[i];
        if (objet != bouton)
            continue;
        const QPoint sous_le_bouton = bouton->mapToGlobal(QPoint(0, bouton->height()));
        if (evenement->type() == QEvent::ContextMenu) {
            const auto *demande = static_cast<QContextMenuEvent *>(evenement);
            Ouvrir(Ports_Series::Premier_Port + i,
                   demande->reason() == QContextMenuEvent::Mouse ? demande->globalPos() : sous_le_bouton);
            return true;
        }
        // Some systems turn these keys into a context-menu request, others do not.
        if (evenement->type() == QEvent::KeyPress) {
            const auto *touche = static_cast<QKeyEvent *>(evenement);
            const bool menu = touche->key() == Qt::Key_Menu && touche->modifiers() == Qt::NoModifier;
            const bool maj_f10 = touche->key() == Qt::Key_F10 && touche->modifiers() == Qt::ShiftModifier;
            if (menu || maj_f10) {
                Ouvrir(Ports_Series::Premier_Port + i, sous_le_bouton);
                return true;
            }
        }
    }
    return QObject::eventFilter(objet, evenement);
}

QMenu *Menu_Peripheriques::Ouvrir(int port, const QPoint &ou)
{
    if (m_menu)
        m_menu->close();
    auto *menu = new QMenu(m_fenetre);
    menu->setObjectName(QStringLiteral("Menu_Peripheriques_Com%1").arg(port));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setToolTipsVisible(true);
    m_menu = menu;

    const Ports_Series::Correspondance actuelle = Ports_Series::Peripherique(port);
    bool actuelle_listee = !actuelle.configure;
    const QList<Liste_Peripheriques::Peripherique> presents = Liste_Peripheriques::Presents();
    for (const Liste_Peripheriques::Peripherique &p : presents) {
        QString texte = Liste_Peripheriques::Texte(p);
        if (!p.lien_stable.isEmpty())
            texte += QStringLiteral(" (%1)").arg(p.lien_stable);
        QAction *action = menu->addAction(texte);
        action->setCheckable(true);
        const bool choisie = actuelle.configure && Meme_Peripherique(actuelle.chemin, p.chemin);
        action->setChecked(choisie);
        actuelle_listee = actuelle_listee || choisie;
        const QString nom = p.lien_stable.isEmpty() ? p.chemin : p.lien_stable;
        connect(action, &QAction::triggered, this,
                [this, port, nom] { Conclure(port, Ports_Series::Associer(port, nom)); });
    }
    if (presents.isEmpty())
        menu->addAction(Echec(Cause::Aucun_Peripherique_Present).Message())->setEnabled(false);
    if (!actuelle_listee) {
        // The port's device is not among those listed: the menu still says which it is.
        const bool present = Controle_Peripherique::Est_Present(actuelle.chemin);
        QAction *action = menu->addAction(
            present ? actuelle.chemin : QStringLiteral("%1 (absent en ce moment)").arg(actuelle.chemin));
        action->setCheckable(true);
        action->setChecked(true);
        action->setEnabled(false);
    }
    menu->addSeparator();
    QAction *autre = menu->addAction(QStringLiteral("Autre périphérique…"));
    connect(autre, &QAction::triggered, this, [this, port] { Autre_Peripherique(port); });
    QAction *defaut =
        menu->addAction(QStringLiteral("Périphérique par défaut (%1)").arg(Ports_Series::Par_Defaut(port)));
    defaut->setCheckable(true);
    defaut->setChecked(!actuelle.configure);
    connect(defaut, &QAction::triggered, this,
            [this, port] { Conclure(port, Ports_Series::Retirer(port)); });

    menu->popup(ou);
    return menu;
}

void Menu_Peripheriques::Conclure(int port, const Echec &echec)
{
    if (echec)
        m_signaler(echec.Message());
    else
        m_boutons[port - Ports_Series::Premier_Port]->setChecked(true);
    if (m_apres_choix)
        m_apres_choix();
}

void Menu_Peripheriques::Autre_Peripherique(int port)
{
    const Ports_Series::Correspondance actuelle = Ports_Series::Peripherique(port);
    const std::optional<QString> saisi =
        m_saisie(m_fenetre, port, actuelle.configure ? actuelle.chemin : QString());
    if (!saisi)
        return;
    // Only a complete path is looked up: a relative one would be read from
    // wherever the program happens to run, and is refused as it stands.
    const QString chemin = saisi->trimmed();
    const QString nom = QDir::isAbsolutePath(chemin) ? Liste_Peripheriques::Nom_A_Garder(chemin) : *saisi;
    Conclure(port, Ports_Series::Associer(port, nom));
}

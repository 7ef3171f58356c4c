#include "Menu_Vitesse.h"

#include "Echec.h"
#include "Stockage.h"
#include "Variable.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>

Menu_Vitesse::Menu_Vitesse(QWidget *fenetre, QComboBox *liste, Signaler_Message signaler)
    : QObject(fenetre)
    , m_fenetre(fenetre)
    , m_liste(liste)
    , m_boite(liste->lineEdit())
    , m_signaler(std::move(signaler))
{
    setObjectName(QStringLiteral("Menu_Vitesse"));
    // The box of an editable list takes the clicks and keys over most of its width.
    m_liste->installEventFilter(this);
    m_boite->installEventFilter(this);
    // A speed picked in the list's drop-down is the list's speed again.
    connect(m_liste, &QComboBox::activated, this, [this] {
        if (Variable::Vitesse_Autre > 0)
            Choisir(0);
    });
}

bool Menu_Vitesse::eventFilter(QObject *objet, QEvent *evenement)
{
    // Compared by address only: the list may be going away, its box after it.
    if (objet != m_liste && objet != m_boite)
        return QObject::eventFilter(objet, evenement);
    // A lambda, so that the list is used only for an event that opens the menu, not for those that
    // arrive while it is being destroyed.
    const auto sous_la_liste = [this] { return m_liste->mapToGlobal(QPoint(0, m_liste->height())); };
    if (evenement->type() == QEvent::ContextMenu) {
        const auto *demande = static_cast<QContextMenuEvent *>(evenement);
        Ouvrir(demande->reason() == QContextMenuEvent::Mouse ? demande->globalPos() : sous_la_liste());
        // Consumed here, or the text box would open its own standard menu as well.
        return true;
    }
    // Some systems turn these keys into a context-menu request, others do not.
    if (evenement->type() == QEvent::KeyPress) {
        const auto *touche = static_cast<QKeyEvent *>(evenement);
        const bool menu = touche->key() == Qt::Key_Menu && touche->modifiers() == Qt::NoModifier;
        const bool maj_f10 = touche->key() == Qt::Key_F10 && touche->modifiers() == Qt::ShiftModifier;
        if (menu || maj_f10) {
            Ouvrir(sous_la_liste());
            return true;
        }
    }
    return QObject::eventFilter(objet, evenement);
}

QMenu *Menu_Vitesse::Ouvrir(const QPoint &ou)
{
    if (m_menu)
        m_menu->close();
    // The box's own editing entries (copy, paste…) stay first, as on any text box.
    QMenu *menu = m_boite->createStandardContextMenu();
    menu->setObjectName(QStringLiteral("Menu_Vitesse_Combo1"));
    // createStandardContextMenu hands the menu over to its caller; deleting it on close is what
    // frees it, submenu included.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu = menu;
    menu->addSeparator();

    QMenu *autres = menu->addMenu(QStringLiteral("Autre vitesse…"));
    autres->setObjectName(QStringLiteral("Menu_Autre_Vitesse"));
    bool proposee = false;
    for (const qint32 vitesse : Variable::Vitesses_Autres_Proposees) {
        QAction *action = autres->addAction(QString::number(vitesse));
        action->setCheckable(true);
        action->setChecked(vitesse == Variable::Vitesse_Autre);
        // Remembers whether the speed in force is among those proposed; if not, it was set another
        // way and the typing entry has to show it.
        proposee = proposee || vitesse == Variable::Vitesse_Autre;
        connect(action, &QAction::triggered, this, [this, vitesse] { Choisir(vitesse); });
    }
    autres->addSeparator();
    QAction *saisir = autres->addAction(QStringLiteral("Saisir une vitesse…"));
    // A typed speed in force shows checked here, with its number.
    if (Variable::Vitesse_Autre > 0 && !proposee) {
        saisir->setText(QStringLiteral("Saisir une vitesse… (%1)").arg(Variable::Vitesse_Autre));
        saisir->setCheckable(true);
        saisir->setChecked(true);
    }
    connect(saisir, &QAction::triggered, this, [this] { Saisir(); });

    QAction *liste = menu->addAction(QStringLiteral("Vitesse de la liste"));
    liste->setCheckable(true);
    liste->setChecked(Variable::Vitesse_Autre <= 0);
    connect(liste, &QAction::triggered, this, [this] { Choisir(0); });

    menu->popup(ou);
    return menu;
}

void Menu_Vitesse::Saisir()
{
    if (m_saisie && m_saisie->isVisible()) {
        m_saisie->raise();
        m_saisie->activateWindow();
        return;
    }
    auto *dialogue = new QInputDialog(m_fenetre);
    dialogue->setObjectName(QStringLiteral("Saisie_Vitesse"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowTitle(QStringLiteral("Autre vitesse"));
    dialogue->setInputMode(QInputDialog::TextInput);
    dialogue->setLabelText(QStringLiteral("Vitesse de la ligne, en bit/s (un nombre entier de %1 à %2) :")
                               .arg(Variable::Vitesse_Autre_Minimale)
                               .arg(Variable::Vitesse_Autre_Maximale));
    dialogue->setTextValue(Variable::Vitesse_Autre > 0 ? QString::number(Variable::Vitesse_Autre)
                                                       : QString());
    connect(dialogue, &QInputDialog::textValueSelected, this, &Menu_Vitesse::Juger_Saisie);
    m_saisie = dialogue;
    // Not exec(): a receive cycle waiting when the dialog opens reads on time behind it.
    dialogue->open();
}

void Menu_Vitesse::Juger_Saisie(const QString &saisie)
{
    Echec refus;
    const std::optional<qint32> vitesse = Variable::Lire_Vitesse_Autre(saisie, &refus);
    if (!vitesse) {
        m_signaler(refus.Message() + QStringLiteral(" Rien n'a été changé."));
        return;
    }
    Choisir(*vitesse);
}

void Menu_Vitesse::Choisir(qint32 vitesse)
{
    // Negative values become 0, so the variable holds either a real speed or 0, as the "> 0" tests
    // elsewhere expect.
    Variable::Vitesse_Autre = vitesse > 0 ? vitesse : 0;
    const Echec echec = Stockage::Enregistrer_Vitesse_Autre(Variable::Vitesse_Autre);
    // The box is updated before the store's failure is told, because the speed is in force either
    // way.
    Afficher();
    if (echec)
        m_signaler(Echec(Cause::Vitesse_Autre_Non_Retenue, {echec.Message()}).Message());
}

void Menu_Vitesse::Afficher()
{
    if (Variable::Vitesse_Autre > 0) {
        // Keeps the exact text put in the box, so that a later call can tell this number from
        // something the user typed.
        m_montree = QString::number(Variable::Vitesse_Autre);
        // Changes the text only: the list's current index stays where it was, ready for the way
        // back.
        m_liste->setEditText(m_montree);
        m_liste->setToolTip(
            QStringLiteral("Vitesse hors de la liste : %1 bauds. Clic droit : Vitesse de la liste")
                .arg(Variable::Vitesse_Autre));
        return;
    }
    m_liste->setToolTip(QString());
    // Only a box that still shows a speed beside the list goes back to the list's entry;
    // a text the user typed stays for leaving the window to judge.
    const int position = m_liste->currentIndex();
    // Say the list stands at 9600 and the box was given 250000. Back at speed 0, a box still
    // showing 250000 returns to 9600, but one where the user typed 1234 is left alone. With no
    // current entry (-1) there is nothing to go back to.
    if (position >= 0 && !m_montree.isEmpty() && m_liste->currentText() == m_montree)
        m_liste->setEditText(m_liste->itemText(position));
    // Forgotten once handled, so calling again with no other speed set does not touch the box's
    // text.
    m_montree.clear();
}

void Menu_Vitesse::Montrer_Vitesse_En_Vigueur()
{
    if (Variable::Vitesse_Autre > 0) {
        Afficher();
        return;
    }
    const int position = m_liste->currentIndex();
    if (position >= 0)
        m_liste->setEditText(m_liste->itemText(position));
}

bool Menu_Vitesse::Montre_Vitesse_Autre() const
{
    // Spaces around the number are ignored; any other edit means the user has replaced the speed.
    return Variable::Vitesse_Autre > 0
           && m_liste->currentText().trimmed() == QString::number(Variable::Vitesse_Autre);
}

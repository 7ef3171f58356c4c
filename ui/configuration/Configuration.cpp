#include "Configuration.h"

#include "Champs.h"
#include "Echec.h"
#include "Menu_Peripheriques.h"
#include "Menu_Vitesse.h"
#include "Nombres.h"
#include "Placement.h"
#include "Ports_Series.h"
#include "Stockage.h"
#include "Textes_Port.h"
#include "Twips.h"
#include "Variable.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

namespace {

// The entry a typed text names: the exact spelling first, then regardless of case
// and of blanks around it ("9600", " n " for "N").
int Index_Dans_Liste(const QComboBox *liste, const QString &texte)
{
    const int exact = liste->findText(texte, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    return liste->findText(texte.trimmed(), Qt::MatchFixedString);
}

} // namespace

Configuration::Configuration(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Configuration"));
    setWindowTitle(QStringLiteral("Brelune Port Série"));
    setWindowIcon(Placement::Icone_Programme());
    setFixedSize(Twips::Taille(5295, 5805));
    Creer_Controles();
    Ajuster_Polices();
    Ordonner_Tabulations();
    Menu_Peripheriques *menu_ports = Menu_Peripheriques::Installer(
        this, m_option, [this] { Actualiser_Bulles_Ports(); },
        [this](const QString &message) { Signaler(message); });
    // Options 1 and 2 show only their round button: "Com 1" and "Com 2" beside them are
    // where the user points at the port.
    menu_ports->Ajouter_Legende(m_etiquette_com1, Ports_Series::Premier_Port);
    menu_ports->Ajouter_Legende(m_etiquette_com2, Ports_Series::Premier_Port + 1);
    m_menu_vitesse =
        new Menu_Vitesse(this, m_combo[0], [this](const QString &message) { Signaler(message); });
    Rendre_Accessible();
    // A screen reader hears which device each port reaches from the start; the
    // tooltips say it once the window is shown.
    for (int i = 0; i < int(m_option.size()); ++i)
        m_option[i]->setAccessibleDescription(Textes_Port::Description(Ports_Series::Premier_Port + i));
}

Configuration::~Configuration() = default;

void Configuration::Remplir_Listes()
{
    for (qsizetype i = 0; i < m_combo.size(); ++i) {
        m_combo[i]->clear();
        m_combo[i]->addItems(*Champ_Liste(i).table);
        m_combo[i]->setCurrentIndex(-1);
    }
}

void Configuration::Affiche_Parametres()
{
    const Variable::Parametres &p = Variable::Parametres_Port;
    for (qsizetype i = 0; i < m_combo.size(); ++i) {
        // A position beyond the list leaves the box empty; leaving the window then says so.
        const qint16 position = p.*Champ_Liste(i).membre;
        const bool dans_la_liste = position >= 0 && position < m_combo[i]->count();
        m_combo[i]->setCurrentIndex(dans_la_liste ? position : -1);
    }

    // Any port number other than the first ones shows as the last port.
    using Ports_Series::Dernier_Port, Ports_Series::Premier_Port;
    const int option = (p.Port >= Premier_Port && p.Port < Dernier_Port) ? p.Port - Premier_Port
                                                                         : Dernier_Port - Premier_Port;
    m_option[option]->setChecked(true);

    // With its sign: a negative time-out must not come back positive.
    m_text1->setText(QString::number(p.Time_Out_Debut));
    m_text2->setText(QString::number(p.Time_Out_Fin));
    m_menu_vitesse->Afficher();
}

bool Configuration::Lire_Formulaire()
{
    QList<Echec> refus;
    QList<int> positions;
    // A speed beside the list stands over the list's position, which is kept.
    const bool vitesse_autre = m_menu_vitesse->Montre_Vitesse_Autre();
    bool vitesse_refusee = false;
    for (qsizetype i = 0; i < m_combo.size(); ++i) {
        const QString texte = m_combo[i]->currentText();
        if (vitesse_autre && Champ_Liste(i).membre == &Variable::Parametres::Vitesse
            && m_combo[i]->currentIndex() >= 0) {
            positions.append(m_combo[i]->currentIndex());
            continue;
        }
        positions.append(Index_Dans_Liste(m_combo[i], texte));
        if (positions.back() >= 0)
            continue;
        const bool vitesse = Champ_Liste(i).membre == &Variable::Parametres::Vitesse;
        vitesse_refusee = vitesse_refusee || vitesse;
        if (texte.trimmed().isEmpty())
            refus.append({Cause::Liste_Sans_Choix, {Champ_Liste(i).Nom()}});
        else
            refus.append({vitesse ? Cause::Vitesse_Hors_Liste : Cause::Liste_Hors_Choix,
                          {Champ_Liste(i).Nom(), texte}});
    }

    const auto lire_duree = [&](const QLineEdit *champ, qint16 Variable::Parametres::*membre) -> qint16 {
        const auto duree = Nombres::Arrondi_Inferieur_16(Nombres::Lecture_Nombre(champ->text()));
        if (!duree)
            refus.append({Cause::Duree_Hors_Limites, {Variable::Champ_De(membre).Nom(), champ->text()}});
        return duree.value_or(0);
    };
    const qint16 debut = lire_duree(m_text1, &Variable::Parametres::Time_Out_Debut);
    const qint16 fin = lire_duree(m_text2, &Variable::Parametres::Time_Out_Fin);

    if (!refus.isEmpty()) {
        // The speed's box shows the speed in force again, as its menu and the receiver do;
        // the message repeats what was typed.
        if (vitesse_refusee)
            m_menu_vitesse->Montrer_Vitesse_En_Vigueur();
        QStringList lignes;
        for (const Echec &e : refus)
            lignes << e.Message();
        Signaler(Echec(Cause::Reglages_Refuses, {lignes.join(u'\n')}).Message());
        return false;
    }

    // A typed entry becomes the list's own choice, as if it had been picked.
    Variable::Parametres lus = Variable::Parametres_Port;
    for (qsizetype i = 0; i < m_combo.size(); ++i) {
        m_combo[i]->setCurrentIndex(positions[i]);
        lus.*Champ_Liste(i).membre = static_cast<qint16>(positions[i]);
    }
    lus.Port = m_option[0]->isChecked()   ? 1
               : m_option[1]->isChecked() ? 2
               : m_option[2]->isChecked() ? 3
                                          : 4;
    lus.Time_Out_Debut = debut;
    lus.Time_Out_Fin = fin;
    Variable::Parametres_Port = lus;
    // The user put a speed of the list in the box in place of the other one.
    if (Variable::Vitesse_Autre > 0 && !vitesse_autre)
        m_menu_vitesse->Choisir(0);
    else
        m_menu_vitesse->Afficher();
    return true;
}

void Configuration::Analyse_Bas_Niveau_Click()
{
    if (!Lire_Formulaire())
        return;
    hide();
    Q_EMIT Reception_Demandee();
}

void Configuration::Quitter_Click()
{
    Analyse_Bas_Niveau_Click();
}

void Configuration::Sauver_Parametres_Click()
{
    if (!Lire_Formulaire())
        return;
    if (const Echec echec = Stockage::Enregistrer_Parametres())
        Signaler(echec.Message());
}

void Configuration::Parametres_Defaut_Click()
{
    Variable::Appliquer_Parametres_Marzine();
    Affiche_Parametres();
}

void Configuration::A_Propos_De_Click()
{
    if (m_a_propos && m_a_propos->isVisible()) {
        m_a_propos->raise();
        m_a_propos->activateWindow();
        return;
    }
    const QStringList lignes{
        QStringLiteral("    "),
        QStringLiteral("         -----------------------------"),
        QStringLiteral("Communication via le port série."),
        QString(),
        QStringLiteral("           "),
        QStringLiteral("        "),
        QStringLiteral("    "),
    };
    auto *boite = new QMessageBox(QMessageBox::Information, QStringLiteral("A propos d'Orvanne"),
                                  lignes.join(u'\n'), QMessageBox::Ok, this);
    boite->setObjectName(QStringLiteral("A_Propos"));
    boite->setTextFormat(Qt::PlainText);
    // The text is mostly blanks and a rule: a screen reader hears what the box is about.
    boite->setAccessibleDescription(
        QStringLiteral("Orvanne, un programme de communication via le port série : il reçoit ce "
                       "qu'envoie un robot et le montre."));
    boite->setAttribute(Qt::WA_DeleteOnClose);
    m_a_propos = boite;
    // Modal to this window only, and without a loop of its own: a receive cycle waiting
    // when the box opens goes on behind it.
    boite->open();
}

// Names the device behind each port number as it stands now, so the user can see
// which device "Com 1" reaches on this machine and how to change it.
void Configuration::Actualiser_Bulles_Ports()
{
    const QString fichier = Ports_Series::Fichier_Stockage();
    for (int i = 0; i < int(m_option.size()); ++i) {
        const Textes_Port::Textes textes = Textes_Port::Decrire(Ports_Series::Premier_Port + i, fichier);
        m_option[i]->setToolTip(textes.bulle);
        m_option[i]->setAccessibleDescription(textes.description);
        if (i == 0)
            m_etiquette_com1->setToolTip(textes.bulle);
        if (i == 1)
            m_etiquette_com2->setToolTip(textes.bulle);
    }
}

// One message at a time, window-modal and not blocking the caller.
void Configuration::Signaler(const QString &message)
{
    if (m_message)
        m_message->close();
    m_message = Placement::Avertissement(this, QStringLiteral("Message_Configuration"), windowTitle(),
                                         Qt::WindowModal);
    m_message->setText(message);
    Placement::Montrer_Sur(m_message, this);
}

void Configuration::closeEvent(QCloseEvent *event)
{
    Q_EMIT Fermee();
    if (m_message)
        m_message->close();
    if (m_a_propos)
        m_a_propos->close();
    event->accept();
}

void Configuration::showEvent(QShowEvent *event)
{
    Placement::Placer_Au_Premier_Affichage(this);
    Actualiser_Bulles_Ports();
    QWidget::showEvent(event);
}

bool Configuration::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == m_a_propos_de && evenement->type() == QEvent::MouseButtonRelease) {
        const auto *souris = static_cast<QMouseEvent *>(evenement);
        if (souris->button() == Qt::LeftButton
            && m_a_propos_de->rect().contains(souris->position().toPoint())) {
            A_Propos_De_Click();
            return true;
        }
    }
    // A device may have been plugged in since the window was shown.
    if (evenement->type() == QEvent::ToolTip && objet != m_a_propos_de)
        Actualiser_Bulles_Ports();
    return QWidget::eventFilter(objet, evenement);
}

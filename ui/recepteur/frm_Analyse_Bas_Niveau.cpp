#include "frm_Analyse_Bas_Niveau.h"

#include "Alertes_Barres.h"
#include "Barre_Trame.h"
#include "Champs.h"
#include "Controles.h"
#include "Echec_Port.h"
#include "Frm_Aide.h"
#include "Frm_Historique_Barres.h"
#include "Journal_Reception.h"
#include "Liste_Alertes.h"
#include "Offre_Peripheriques.h"
#include "Placement.h"
#include "Police.h"
#include "Ports_Series.h"
#include "Session_Reception.h"
#include "Suivi_Barres.h"
#include "Suivi_Sante.h"
#include "Suivi_Texte.h"
#include "Suivi_Valeurs.h"
#include "Tenue_Decodage.h"
#include "Tenue_Journal.h"
#include "Twips.h"
#include "Variable.h"
#include "Vue_Liaison.h"
#include "Zone_Reception.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

namespace {

using Controles::Bouton;

QLabel *Etiquette(QWidget *parent, const char *nom, QRect place)
{
    return Controles::Etiquette(parent, nom, {}, place);
}

// Where the setting labels may end: each runs on to the next column (or the
// window's edge), where there is room, rather than cut a setting.
constexpr int Bord_Colonne_Gauche = 2280 - 60;
constexpr int Bord_Colonne_Droite = 5130 - 60;

// Which setting each label of the settings block shows.
constexpr struct
{
    const char *etiquette;
    qint16 Variable::Parametres::*champ;
} Etiquettes_Reglages[] = {
    {"Label2", &Variable::Parametres::Port},      {"Label3", &Variable::Parametres::Vitesse},
    {"Label4", &Variable::Parametres::Parite},    {"Label5", &Variable::Parametres::Bit_Donnee},
    {"Label6", &Variable::Parametres::Bit_Arret}, {"Label9", &Variable::Parametres::Flux},
};

} // namespace

frm_Analyse_Bas_Niveau::frm_Analyse_Bas_Niveau(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
    , m_session(new Session_Reception(this))
{
    setObjectName(QStringLiteral("frm_Analyse_Bas_Niveau"));
    setWindowTitle(QStringLiteral("Kessimo"));
    setWindowIcon(Placement::Icone_Programme());
    setFixedSize(Twips::Taille(5130, 7980));

    Creer_Controles();
    Ajuster_Polices();
    Ordonner_Tabulation();
    Rendre_Accessible();

    connect(Bouton_Nomme("Command1"), &QPushButton::clicked, m_text2, &Zone_Reception::clear);
    connect(Bouton_Nomme("Command2"), &QPushButton::clicked, this, &frm_Analyse_Bas_Niveau::Afficher_Aide);
    connect(Bouton_Nomme("Command4"), &QPushButton::clicked, this,
            &frm_Analyse_Bas_Niveau::Configuration_Demandee);
    connect(Bouton_Nomme("Command5"), &QPushButton::clicked, this, &frm_Analyse_Bas_Niveau::Quitter_Demande);
    Suivre_Session();

    m_vue_liaison = new Vue_Liaison(
        *findChild<QLabel *>(QStringLiteral("Label2"), Qt::FindDirectChildrenOnly), *m_text2, *m_session);
    m_tenue_journal = new Tenue_Journal(this, *m_session, *m_text2);
    new Tenue_Decodage(this, *m_session, *m_text2); // the stored choice of frame scan, and the menu's
    m_suivi_barres = new Suivi_Barres(this, *m_session, *m_text2, m_hscroll1);
    m_suivi_texte = new Suivi_Texte(this, *m_session);
    connect(m_text2, &Zone_Reception::Texte_Recu_Demande, m_suivi_texte, &Suivi_Texte::Afficher_Texte);
    m_suivi_sante = new Suivi_Sante(this, *m_session);
    connect(m_text2, &Zone_Reception::Sante_Demandee, m_suivi_sante, &Suivi_Sante::Afficher_Sante);
    connect(m_suivi_barres, &Suivi_Barres::Sante_Demandee, m_suivi_sante, &Suivi_Sante::Afficher_Sante);
    m_suivi_valeurs = new Suivi_Valeurs(this, *m_session);
    connect(m_text2, &Zone_Reception::Valeurs_Demandees, m_suivi_valeurs, &Suivi_Valeurs::Afficher_Valeurs);
    connect(m_suivi_barres, &Suivi_Barres::Valeurs_Demandees, m_suivi_valeurs,
            &Suivi_Valeurs::Afficher_Valeurs);
    m_suivi_sante->Suivre_Valeurs(&m_suivi_valeurs->Valeurs());
    connect(m_suivi_barres, &Suivi_Barres::Historique_Ouvert, m_suivi_valeurs,
            [this](Frm_Historique_Barres *historique) {
                m_suivi_valeurs->Alimenter(historique->Valeurs());
                if (Liste_Alertes *alertes = historique->Alertes_Declenchees())
                    m_suivi_valeurs->Signaler_Alertes(*alertes);
            });
}

QPushButton *frm_Analyse_Bas_Niveau::Bouton_Nomme(const char *nom) const
{
    return findChild<QPushButton *>(QLatin1String(nom), Qt::FindDirectChildrenOnly);
}

void frm_Analyse_Bas_Niveau::Creer_Controles()
{
    auto *label1 = Etiquette(this, "Label1", Twips::Rectangle(1320, 0, 2655, 615));
    label1->setText(QStringLiteral(" Robot receiver"));
    label1->setAlignment(Qt::AlignCenter);
    QPalette violet = label1->palette();
    violet.setColor(QPalette::WindowText, QColor(0x40, 0x00, 0x40));
    label1->setPalette(violet);

    Bouton(this, "Command2", QStringLiteral("Aide"), Twips::Rectangle(0, 120, 1095, 255));
    Bouton(this, "Command5", QStringLiteral("Quitter l'application"), Twips::Rectangle(0, 480, 2175, 375),
           QStringLiteral("Quitter l'application"));
    Bouton(this, "Command4", QStringLiteral("Retour à l'écran de paramètrage"),
           Twips::Rectangle(2400, 480, 2535, 375),
           QStringLiteral("Revenir à la fenêtre précédente afin de configurer le port série"));

    Etiquette(this, "Label2", Twips::Rectangle(120, 960, Bord_Colonne_Gauche - 120, 255));
    Etiquette(this, "Label3", Twips::Rectangle(120, 1200, Bord_Colonne_Gauche - 120, 255));
    Etiquette(this, "Label4", Twips::Rectangle(120, 1440, Bord_Colonne_Gauche - 120, 255));
    Etiquette(this, "Label6", Twips::Rectangle(2280, 960, Bord_Colonne_Droite - 2280, 255));
    Etiquette(this, "Label5", Twips::Rectangle(2280, 1200, Bord_Colonne_Droite - 2280, 255));
    Etiquette(this, "Label9", Twips::Rectangle(2280, 1440, Bord_Colonne_Droite - 2280, 255));

    Bouton(this, "Command1", QStringLiteral("Effacement de la zone de réception"),
           Twips::Rectangle(120, 1920, 4455, 255),
           QStringLiteral("Effacement complet de la zone de réception"));

    auto *frame1 = new QGroupBox(QStringLiteral("Zone de réception (Code ASCII)"), this);
    frame1->setObjectName(QStringLiteral("Frame1"));
    frame1->setGeometry(Twips::Rectangle(120, 2280, 4815, 2655));
    m_text2 = new Zone_Reception(frame1);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(Twips::Rectangle(360, 240, 4215, 2295));
    // The area's scroll bar follows each read: it repaints only around its thumb, and not
    // the frame behind it. The area takes it over with the old one's settings.
    m_text2->setVerticalScrollBar(new Barre_Trame(Qt::Vertical, m_text2));

    for (int i = 0; i < int(m_hscroll1.size()); ++i) {
        auto *barre = new Barre_Trame(this);
        barre->setObjectName(QStringLiteral("HScroll1_%1").arg(i));
        barre->setGeometry(Twips::Rectangle(240, 5040 + 360 * i, 4575, 255));
        barre->setRange(0, 255);
        barre->setFocusPolicy(Qt::StrongFocus);
        m_hscroll1[i] = barre;
    }
}

// Fonts: the window's own, sized so that every caption, and the longest text each
// setting label can take, fits its place; the title in its serif face, sized on its own.
void frm_Analyse_Bas_Niveau::Ajuster_Polices()
{
    const QFont base = Police::Police_De_Base();
    QList<Police::Texte_A_Placer> textes;
    const int marge_bouton = 2 * style()->pixelMetric(QStyle::PM_ButtonMargin) + 4;
    for (const char *nom : {"Command1", "Command2", "Command4", "Command5"}) {
        const QPushButton *b = Bouton_Nomme(nom);
        textes.append({b->text(), b->width() - marge_bouton, base});
    }
    for (const auto &e : Etiquettes_Reglages) {
        const int largeur =
            findChild<QLabel *>(QLatin1String(e.etiquette), Qt::FindDirectChildrenOnly)->width();
        for (const QString &texte : Variable::Textes_Etiquette_Possibles(Variable::Champ_De(e.champ)))
            textes.append({texte, largeur, base});
    }
    const auto *frame1 = findChild<QGroupBox *>(QStringLiteral("Frame1"), Qt::FindDirectChildrenOnly);
    textes.append({frame1->title(), frame1->width() - 16, base});
    setFont(Police::Ajuster(base, textes));

    auto *label1 = findChild<QLabel *>(QStringLiteral("Label1"), Qt::FindDirectChildrenOnly);
    QFont titre(QStringLiteral("Times New Roman"), 18, QFont::Bold);
    titre.setStyleHint(QFont::Serif);
    titre.setUnderline(true);
    label1->setFont(Police::Ajuster_Titre(titre, label1->text(), label1->width()));
}

void frm_Analyse_Bas_Niveau::Ordonner_Tabulation()
{
    setTabOrder(Bouton_Nomme("Command1"), Bouton_Nomme("Command4"));
    setTabOrder(Bouton_Nomme("Command4"), Bouton_Nomme("Command5"));
    setTabOrder(Bouton_Nomme("Command5"), m_text2);
    setTabOrder(m_text2, m_hscroll1[0]);
    for (int i = 1; i < int(m_hscroll1.size()); ++i)
        setTabOrder(m_hscroll1[i - 1], m_hscroll1[i]);
    setTabOrder(m_hscroll1.back(), Bouton_Nomme("Command2"));
    // The first control of the tab order has the focus when the window comes up.
    Bouton_Nomme("Command1")->setFocus();
}

// What the session says, shown: each read in the dump, its frames marked, then the bars
// they moved (Suivi_Barres pairs them with their marks); the link's losses and returns.
void frm_Analyse_Bas_Niveau::Suivre_Session()
{
    connect(m_session, &Session_Reception::Lu, this, &frm_Analyse_Bas_Niveau::Montrer_Lecture);
    // A read that waited long is noted with what the user had open then.
    m_session->Decrire_Ouvert_Par([this] {
        QStringList ouverts;
        for (const QWidget *fenetre : QApplication::topLevelWidgets()) {
            if (fenetre != this && fenetre->isVisible() && !fenetre->windowTitle().isEmpty())
                ouverts << QStringLiteral("« %1 »").arg(fenetre->windowTitle());
        }
        if (QApplication::activePopupWidget())
            ouverts << QStringLiteral("un menu");
        return ouverts.join(QStringLiteral(", "));
    });
    connect(m_session, &Session_Reception::Perdue, this, [this](const Echec &echec, bool reprise) {
        Signaler(Echec_Port::Perte(m_session->Port(), m_session->Peripherique(), echec, reprise).Message());
    });
    // The device is back and open again: reception goes on where it was, nothing cleared.
    connect(m_session, &Session_Reception::Retablie, this, [this] {
        m_message.clear();
        // A box the user has seen says so; one still waiting to be shown has nothing left to say.
        if (m_boite_message && m_boite_message->isVisible()) {
            Offre_Peripheriques::Retirer(m_boite_message);
            m_boite_message->setIcon(QMessageBox::Information);
            m_boite_message->setText(QStringLiteral("Liaison rétablie"));
            // Nothing to answer: it goes by itself, unless it has something else to say by then.
            const QPointer<QMessageBox> boite = m_boite_message;
            QTimer::singleShot(Duree_Liaison_Retablie_Ms, boite, [boite] {
                if (boite && boite->text() == QStringLiteral("Liaison rétablie"))
                    boite->close();
            });
        } else if (m_boite_message) {
            m_boite_message->close();
        }
    });
    connect(m_session, &Session_Reception::Refusee, this, [this](const Echec &echec) {
        const qint16 port = m_session->Port();
        Signaler(Echec_Port::Ouverture(port, echec).Message());
        // What now answers to the port's name is opened only if the user says so.
        if (echec.cause == Cause::Autre_Peripherique) {
            Offre_Peripheriques::Proposer_Nom(
                m_boite_message, port, echec.valeurs.value(0), echec.valeurs.value(1), this,
                [this, port](const QString &nom) { Associer_Et_Entrer(port, nom); });
        }
    });
}

void frm_Analyse_Bas_Niveau::Montrer_Lecture(const Lecture &lecture)
{
    if (!lecture.octets.isEmpty())
        m_text2->Ajouter_Lecture(lecture.hexa, lecture.octets.Instant(0), lecture.trames);
    m_suivi_barres->Recevoir(lecture);
}

frm_Analyse_Bas_Niveau::~frm_Analyse_Bas_Niveau()
{
    m_session->Arreter();
    // The help window has no parent (it is a window of its own) but goes with this one.
    delete m_aide;
}

void frm_Analyse_Bas_Niveau::Initialisation_Affichage_Page()
{
    using Variable::Parametres_Port;
    for (const auto &e : Etiquettes_Reglages) {
        const qint16 valeur = Parametres_Port.*e.champ;
        findChild<QLabel *>(QLatin1String(e.etiquette), Qt::FindDirectChildrenOnly)
            ->setText(e.champ == &Variable::Parametres::Vitesse
                          ? Variable::Texte_Etiquette_Vitesse(valeur, Variable::Vitesse_Autre)
                          : Variable::Texte_Etiquette(Variable::Champ_De(e.champ), valeur));
    }
    m_text2->clear();

    const Session_Reception::Issue issue = m_session->Entrer(Parametres_Port, Variable::Vitesse_Autre);
    m_vue_liaison->Actualiser();
    const qint16 port = m_session->Port();
    switch (issue) {
    case Session_Reception::Issue::Ouverte:
    case Session_Reception::Issue::En_Connexion: // a network source: said if it fails
        m_message.clear();
        if (m_boite_message)
            m_boite_message->close();
        // A settings file that could not be read is told even when the port opened.
        if (m_echec_demarrage)
            Signaler(QString());
        break;
    case Session_Reception::Issue::Reglage_Refuse:
        Signaler(m_session->Echec_Liaison().Message()
                 + QStringLiteral("\nLe port série n'a pas été ouvert."));
        break;
    case Session_Reception::Issue::Absent_Attendu:
    case Session_Reception::Issue::Absent:
        // The devices present are offered in its place.
        Signaler(Echec_Port::Ouverture(port, m_session->Echec_Liaison(),
                                       issue == Session_Reception::Issue::Absent_Attendu)
                     .Message());
        Offre_Peripheriques::Proposer(m_boite_message, port, this,
                                      [this, port](const QString &nom) { Associer_Et_Entrer(port, nom); });
        break;
    case Session_Reception::Issue::Refusee:
        Signaler(Echec_Port::Ouverture(port, m_session->Echec_Liaison()).Message());
        break;
    }
}

void frm_Analyse_Bas_Niveau::Prevenir_Au_Demarrage(const Echec &echec)
{
    m_echec_demarrage = echec;
}

void frm_Analyse_Bas_Niveau::Arreter_Reception()
{
    m_session->Arreter(); // the watch and a waiting cycle end, then Fermer_Port
}

void frm_Analyse_Bas_Niveau::closeEvent(QCloseEvent *event)
{
    Q_EMIT Fermee();
    Arreter_Reception();
    if (m_boite_message)
        m_boite_message->close();
    event->accept();
}

void frm_Analyse_Bas_Niveau::showEvent(QShowEvent *event)
{
    Placement::Placer_Au_Premier_Affichage(this);
    QWidget::showEvent(event);
    // A message raised while the window was hidden (a port that would not open at
    // start-up) comes up once the window is on screen and placed, over it.
    if (m_boite_message && !m_boite_message->isVisible())
        QTimer::singleShot(0, this, &frm_Analyse_Bas_Niveau::Montrer_Message);
}

void frm_Analyse_Bas_Niveau::Afficher_Aide()
{
    if (!m_aide)
        m_aide = new Frm_Aide;
    m_aide->show();
    m_aide->raise();
    m_aide->activateWindow();
}

void frm_Analyse_Bas_Niveau::Signaler(const QString &message)
{
    // What went wrong with the settings file comes first, once: it explains what follows.
    m_message = message;
    if (m_echec_demarrage) {
        const QString avant = m_echec_demarrage.Message();
        m_message = message.isEmpty() ? avant : avant + QStringLiteral("\n\n") + message;
        m_echec_demarrage = {};
    }
    // One box at a time, never blocking the event loop: reception goes on behind it.
    if (!m_boite_message) {
        m_boite_message =
            Placement::Avertissement(this, QStringLiteral("Message_Liaison"), windowTitle(), Qt::NonModal);
        // Once answered (a click on one of its buttons), the box is on its way out: the
        // next message takes a new one.
        QMessageBox *boite = m_boite_message;
        connect(boite, &QDialog::finished, this, [this, boite] {
            if (m_boite_message == boite)
                m_boite_message = nullptr;
        });
    }
    Offre_Peripheriques::Retirer(m_boite_message);
    m_boite_message->setIcon(QMessageBox::Warning);
    m_boite_message->setText(m_message);
    // Shown now, before the window has its place, the box would open in a corner of
    // the screen, under the window: it waits for the window's show.
    if (isVisible())
        Montrer_Message();
}

void frm_Analyse_Bas_Niveau::Montrer_Message()
{
    if (m_boite_message && isVisible())
        Placement::Montrer_Sur(m_boite_message, this);
}

// The user's pick in an offer: the port maps to `nom`, and reception begins on it.
void frm_Analyse_Bas_Niveau::Associer_Et_Entrer(qint16 port, const QString &nom)
{
    if (const Echec refus = Ports_Series::Associer(port, nom))
        Signaler(refus.Message());
    else
        Initialisation_Affichage_Page();
}

QString frm_Analyse_Bas_Niveau::Message_Liaison() const
{
    return m_message;
}

Session_Reception &frm_Analyse_Bas_Niveau::Session()
{
    return *m_session;
}

Zone_Reception &frm_Analyse_Bas_Niveau::Zone()
{
    return *m_text2;
}

// The journal and the bars' history, handed on to the objects that keep them.

Echec frm_Analyse_Bas_Niveau::Demarrer_Journal(const QString &chemin)
{
    return m_tenue_journal->Demarrer(chemin);
}

Echec frm_Analyse_Bas_Niveau::Demarrer_Journal_Demande(const QString &chemin)
{
    return m_tenue_journal->Demarrer_Et_Dire(chemin);
}

void frm_Analyse_Bas_Niveau::Arreter_Journal()
{
    m_tenue_journal->Arreter();
}

Historique_Barres &frm_Analyse_Bas_Niveau::Historique()
{
    return m_suivi_barres->Historique();
}

Alertes_Barres &frm_Analyse_Bas_Niveau::Alertes()
{
    return m_suivi_barres->Alertes();
}

void frm_Analyse_Bas_Niveau::Afficher_Historique()
{
    m_suivi_barres->Afficher_Historique();
}

Frm_Historique_Barres *frm_Analyse_Bas_Niveau::Fenetre_Historique() const
{
    return m_suivi_barres->Fenetre_Historique();
}

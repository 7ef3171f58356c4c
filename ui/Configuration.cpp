/*
 * Builds the serial-port settings window and moves values between its controls and
 * Variable::Parametres_Port, the shared record. Affiche_Parametres copies the record into the
 * controls; Lire_Formulaire checks the controls and then either writes the record in one step or
 * leaves it alone and tells the user why. Both leaving for reception and saving begin with that
 * check and stop if it fails. Remplir_Listes has to run before Affiche_Parametres, since a line
 * setting is held as a position in its list. A close by the user also closes the linked receiver.
 */
#include "Configuration.h"

#include "Nombres.h"
#include "Police.h"
#include "Ports_Series.h"
#include "Stockage.h"
#include "Twips.h"
#include "Variable.h"
#include "frm_Analyse_Bas_Niveau.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

// The icon lives in this static library; without this call a program that links it
// would drop the resource, as nothing else refers to it.
static void Initialiser_Ressources()
{
    // The macro declares an external function, so it has to stand outside any namespace; in the
    // anonymous namespace below, it would name a different function.
    Q_INIT_RESOURCE(ressources);
}

namespace {

// The five lists, in the order of Combo1 to Combo5, with the names the user knows them by.
struct Liste
{
    // UTF-8 text ending in a blank and a colon; Nom_Liste relies on those two characters being
    // there.
    const char *etiquette;
    const char *nom_etiquette;
    QRect place_etiquette;
    const char *nom_liste;
    QRect place_liste;
    // Holds the table's address, not a copy: the entries are read when the window needs them, so
    // this array does not depend on the tables being constructed first.
    const QStringList *table;
};

// The row number is the link between a setting and its control: m_combo, m_etiquettes_listes and
// the position arrays in Affiche_Parametres and Lire_Formulaire use the same order. Moving a row
// here means moving it there too, or a speed would be stored as a parity.
const Liste Listes[] = {
    {"Vitesse :", "Label2", Twips::Rectangle(120, 360, 615, 255), "Combo1",
     Twips::Rectangle(960, 360, 975, 315), &Variable::Table_Vitesse},
    {"Parité :", "Label3", Twips::Rectangle(120, 840, 495, 255), "Combo2",
     Twips::Rectangle(1440, 840, 495, 315), &Variable::Table_Parite},
    {"Bits de données :", "Label4", Twips::Rectangle(120, 1320, 1335, 255), "Combo3",
     Twips::Rectangle(1440, 1320, 510, 315), &Variable::Table_Bit_Donnee},
    {"Bits d'arrêt :", "Label5", Twips::Rectangle(120, 1800, 855, 255), "Combo4",
     Twips::Rectangle(1320, 1800, 615, 315), &Variable::Table_Bit_Arret},
    {"Flux :", "Label10", Twips::Rectangle(120, 2280, 855, 255), "Combo5",
     Twips::Rectangle(600, 2280, 1335, 315), &Variable::Table_Flux},
};

// Gives the name used in refusal messages: "Parité :" becomes "Parité". The text is decoded before
// it is cut, so the two units removed are characters and not bytes of an accent.
QString Nom_Liste(int i)
{
    QString nom = QString::fromUtf8(Listes[i].etiquette);
    nom.chop(2); // " :"
    return nom;
}

// The entry a typed text names: the exact spelling first, then regardless of case
// and of blanks around it ("9600", " n " for "N").
int Index_Dans_Liste(const QComboBox *liste, const QString &texte)
{
    // MatchFixedString alone ignores case, hence the added flag. Trying the exact spelling first
    // keeps apart two entries that differ only in case.
    const int exact = liste->findText(texte, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (exact >= 0)
        return exact;
    // Gives -1 when nothing matches, which Lire_Formulaire turns into a refusal.
    return liste->findText(texte.trimmed(), Qt::MatchFixedString);
}

// The parent owns the label, and the place is counted from the parent's corner, so labels in a
// frame use the frame's coordinates.
QLabel *Etiquette(QWidget *parent, const char *nom, const QString &texte, QRect place)
{
    auto *label = new QLabel(texte, parent);
    label->setObjectName(QLatin1String(nom));
    label->setGeometry(place);
    return label;
}

} // namespace

// The order of the calls matters: the resources must be registered before the icon is loaded, and
// Ajuster_Polices measures the window and controls, so the fixed size and the controls come before
// it.
Configuration::Configuration(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    Initialiser_Ressources();
    setObjectName(QStringLiteral("Configuration"));
    setWindowTitle(QStringLiteral("Brelune Port Série"));
    setWindowIcon(QIcon(QStringLiteral(":/icones/orvanne.png")));
    setFixedSize(Twips::Taille(5295, 5805));
    Creer_Controles();
    Ajuster_Polices();
    Ordonner_Tabulations();
}

// The controls are children of the window, so QWidget's destructor deletes them.
Configuration::~Configuration() = default;

void Configuration::Creer_Controles()
{
    m_label1 = Etiquette(this, "Label1", QStringLiteral("Configuration du port série"),
                         Twips::Rectangle(120, 240, 4935, 615));
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The heading sits on the colour of a window's frame, in the usual window text colour;
    // Qt has no frame colour, so the window's own background stands in for it.
    m_label1->setAutoFillBackground(true);
    m_label1->setBackgroundRole(QPalette::Window);
    m_label1->setForegroundRole(QPalette::WindowText);

    m_frame1 = new QGroupBox(QStringLiteral("Paramètres"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(Twips::Rectangle(360, 1080, 2055, 2655));
    for (int i = 0; i < 5; ++i) {
        const Liste &l = Listes[i];
        m_etiquettes_listes[i] = Etiquette(m_frame1, l.nom_etiquette, QString::fromUtf8(l.etiquette),
                                           l.place_etiquette);
        auto *liste = new QComboBox(m_frame1);
        liste->setObjectName(QLatin1String(l.nom_liste));
        // The user can type as well as pick, so the text of a box may be absent from its list
        // until Lire_Formulaire has checked it.
        liste->setEditable(true);
        // Without this, pressing Enter would add the typed text to the list, and a value outside
        // the option table would then be accepted as a valid position.
        liste->setInsertPolicy(QComboBox::NoInsert);
        liste->setGeometry(l.place_liste);
        m_combo[i] = liste;
    }

    m_frame2 = new QGroupBox(QStringLiteral("Sélection du port"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    m_frame2->setGeometry(Twips::Rectangle(2880, 1080, 2055, 1095));
    // Options 1 and 2 are only 255 twips wide: their own captions are hidden on
    // purpose, and the labels beside them name the ports.
    const struct
    {
        const char *nom;
        const char *texte;
        QRect place;
    } options[] = {
        {"Option1", "Option1", Twips::Rectangle(120, 360, 255, 255)},
        {"Option2", "Option2", Twips::Rectangle(1080, 360, 255, 255)},
        {"Option3", "Com 3", Twips::Rectangle(120, 720, 975, 255)},
        {"Option4", "Com4", Twips::Rectangle(1080, 720, 855, 255)},
    };
    // The four buttons share one parent, which makes them exclusive: checking one unchecks the
    // others. Button i stands for port i + 1.
    for (int i = 0; i < 4; ++i) {
        m_option[i] = new QRadioButton(QLatin1String(options[i].texte), m_frame2);
        m_option[i]->setObjectName(QLatin1String(options[i].nom));
        m_option[i]->setGeometry(options[i].place);
        // The filter sees the tooltip request before the button does, which lets eventFilter
        // refresh the text first.
        m_option[i]->installEventFilter(this);
    }
    m_label6 = Etiquette(m_frame2, "Label6", QStringLiteral("Com 1"), Twips::Rectangle(360, 360, 615, 255));
    m_label7 = Etiquette(m_frame2, "Label7", QStringLiteral("Com 2"), Twips::Rectangle(1320, 360, 495, 255));
    m_label6->installEventFilter(this);
    m_label7->installEventFilter(this);

    m_quitter = new QPushButton(QStringLiteral("&Quitter"), this);
    m_quitter->setObjectName(QStringLiteral("Quitter"));
    m_quitter->setToolTip(QStringLiteral("Au revoir..."));
    m_quitter->setGeometry(Twips::Rectangle(2880, 2280, 1935, 615));
    connect(m_quitter, &QPushButton::clicked, this, &Configuration::Quitter_Click);

    m_a_propos_de = new QLabel(this);
    m_a_propos_de->setObjectName(QStringLiteral("A_Propos_De"));
    m_a_propos_de->setToolTip(QStringLiteral("A propos de..."));
    m_a_propos_de->setGeometry(Twips::Rectangle(3600, 3360, 480, 480));
    m_a_propos_de->setPixmap(QPixmap(QStringLiteral(":/icones/orvanne.png")));
    m_a_propos_de->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal; eventFilter turns a left-button release on the icon into a
    // call to A_Propos_De_Click.
    m_a_propos_de->installEventFilter(this);

    m_frame3 = new QGroupBox(QStringLiteral("Time Out"), this);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setGeometry(Twips::Rectangle(360, 4080, 4575, 1095));
    m_label8 = Etiquette(m_frame3, "Label8", QStringLiteral("Durée du time out début en seconde :"),
                         Twips::Rectangle(360, 360, 2895, 255));
    m_label9 = Etiquette(m_frame3, "Label9", QStringLiteral("Durée du time out fin en seconde :"),
                         Twips::Rectangle(360, 720, 2895, 255));
    m_text1 = new QLineEdit(m_frame3);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(Twips::Rectangle(3360, 360, 855, 285));
    m_text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_text2 = new QLineEdit(m_frame3);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(Twips::Rectangle(3360, 720, 855, 285));
    m_text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_sauver_parametres = new QPushButton(QStringLiteral("&Sauvegarder les paramètres"), this);
    m_sauver_parametres->setObjectName(QStringLiteral("Sauver_Parametres"));
    m_sauver_parametres->setToolTip(
        QStringLiteral("Enregistre la configuration du port série dans la base de registres"));
    m_sauver_parametres->setGeometry(Twips::Rectangle(360, 5400, 2415, 255));
    connect(m_sauver_parametres, &QPushButton::clicked, this, &Configuration::Sauver_Parametres_Click);

    // Reaches 120 twips beyond the window's right edge, so it shows cut off there.
    m_parametres_defaut = new QPushButton(QStringLiteral("&Paramètres Marzine"), this);
    m_parametres_defaut->setObjectName(QStringLiteral("Parametres_Defaut"));
    m_parametres_defaut->setToolTip(QStringLiteral("Restaure la configuration par défaut du port série"));
    m_parametres_defaut->setGeometry(Twips::Rectangle(3000, 5400, 2415, 255));
    connect(m_parametres_defaut, &QPushButton::clicked, this, &Configuration::Parametres_Defaut_Click);
}

// The layout was drawn for a narrow 8-point face: take the largest size of the
// system's sans-serif at which every caption fits the room its control leaves it.
void Configuration::Ajuster_Polices()
{
    const QFont base = Police::Police_De_Base();
    QList<Police::Texte_A_Placer> textes;
    // Collects the captions with the width each may take; the font is chosen once at the end, from
    // the whole collection.
    const auto ajouter = [&](const QString &texte, int largeur) { textes.append({texte, largeur, base}); };

    for (QLabel *label : {m_etiquettes_listes[0], m_etiquettes_listes[1], m_etiquettes_listes[2],
                          m_etiquettes_listes[3], m_etiquettes_listes[4], m_label6, m_label7, m_label8,
                          m_label9})
        ajouter(label->text(), label->width());

    for (QPushButton *bouton : {m_quitter, m_sauver_parametres, m_parametres_defaut}) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        QRect zone = style()->subElementRect(QStyle::SE_PushButtonContents, &option, bouton);
        // Only the part inside the window shows; the caption is centred on the whole button.
        const int bord_droit = width() - bouton->x();
        if (bord_droit < bouton->width()) {
            // Shrinks the zone evenly around its centre until its right side meets the window's
            // edge. With 152 pixels visible and a centre at 80, moitie is 72, and the zone becomes
            // 144 wide, from 8 to 152.
            const int moitie = bord_droit - zone.center().x();
            zone = QRect(zone.center().x() - moitie, zone.y(), 2 * moitie, zone.height());
        }
        ajouter(bouton->text(), zone.width() - 4);
    }

    // Options 1 and 2 are left out: their captions are hidden, and measuring them against so
    // narrow a button would shrink the font for nothing.
    for (QRadioButton *bouton : {m_option[2], m_option[3]}) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        ajouter(bouton->text(), style()->subElementRect(QStyle::SE_RadioButtonContents, &option, bouton).width());
    }

    for (QGroupBox *cadre : {m_frame1, m_frame2, m_frame3})
        ajouter(cadre->title(), cadre->width() - 16);

    // Each list's box must show its longest entry whole once it is chosen.
    for (int i = 0; i < 5; ++i) {
        QStyleOptionComboBox option;
        option.initFrom(m_combo[i]);
        // initFrom copies only the general widget state, so the style must be told that the box is
        // editable to return the right field.
        option.editable = true;
        const QRect champ =
            style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo[i]);
        // Entries come from the table, not from the combo box, which is still empty when the
        // constructor gets here.
        for (const QString &entree : *Listes[i].table)
            ajouter(entree, champ.width() - 4);
    }

    // Set on the window, the font passes down to the child controls that have none of their own;
    // the heading receives its own just after.
    setFont(Police::Ajuster(base, textes));

    QFont titre(QStringLiteral("Times New Roman"));
    // Lets Qt pick another serif face where the named one is not installed.
    titre.setStyleHint(QFont::Serif);
    titre.setPointSizeF(18);
    titre.setBold(true);
    titre.setUnderline(true);
    m_label1->setFont(Police::Ajuster_Titre(titre, m_label1->text(), m_label1->width()));
}

void Configuration::Ordonner_Tabulations()
{
    // Options 3 and 4 come last, after the three buttons, and not beside options 1 and 2.
    QWidget *const ordre[] = {m_combo[0],  m_combo[1], m_combo[2],          m_combo[3],
                              m_combo[4],  m_text1,    m_text2,             m_option[0],
                              m_option[1], m_sauver_parametres, m_parametres_defaut, m_quitter,
                              m_option[2], m_option[3]};
    // Starts at 1 because each pass links an entry to the one before it. The pairs must be chained
    // in this order, as a later call can undo an earlier one.
    for (std::size_t i = 1; i < std::size(ordre); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

// Until this is called, leaving the window only hides it and closing it affects no other window.
void Configuration::Lier_Recepteur(frm_Analyse_Bas_Niveau *recepteur)
{
    m_recepteur = recepteur;
}

void Configuration::Remplir_Listes()
{
    for (int i = 0; i < 5; ++i) {
        // Emptying first lets the method run again without doubling the entries.
        m_combo[i]->clear();
        m_combo[i]->addItems(*Listes[i].table);
        // Adding entries to an empty combo box selects the first one; -1 clears that, so no value
        // appears chosen before Affiche_Parametres runs.
        m_combo[i]->setCurrentIndex(-1);
    }
}

void Configuration::Affiche_Parametres()
{
    const Variable::Parametres &p = Variable::Parametres_Port;
    // Same order as Listes.
    const qint16 positions[] = {p.Vitesse, p.Parite, p.Bit_Donnee, p.Bit_Arret, p.Flux};
    for (int i = 0; i < 5; ++i) {
        // A position beyond the list leaves the box empty; leaving the window then says so.
        const bool dans_la_liste = positions[i] >= 0 && positions[i] < m_combo[i]->count();
        m_combo[i]->setCurrentIndex(dans_la_liste ? positions[i] : -1);
    }

    // Any port number other than 1, 2 or 3 shows as port 4.
    const int option = (p.Port >= 1 && p.Port <= 3) ? p.Port - 1 : 3;
    m_option[option]->setChecked(true);

    // With its sign: a negative time-out must not come back positive.
    m_text1->setText(QString::number(p.Time_Out_Debut));
    m_text2->setText(QString::number(p.Time_Out_Fin));
}

// Gathers every refusal before deciding, so one message names them together. Returns true only
// once the shared record has been written.
bool Configuration::Lire_Formulaire()
{
    QStringList refus;
    std::array<int, 5> positions{};
    for (int i = 0; i < 5; ++i) {
        // For an editable box this is the text in the field, whether typed or picked.
        const QString texte = m_combo[i]->currentText();
        positions[i] = Index_Dans_Liste(m_combo[i], texte);
        if (positions[i] >= 0)
            continue;
        // An empty box and an unknown text get different messages. The two-argument arg() fills
        // both markers in one pass, so a typed "%1" is shown as it stands.
        if (texte.trimmed().isEmpty())
            refus << QStringLiteral("« %1 » : aucune valeur n'est choisie.").arg(Nom_Liste(i));
        else
            refus << QStringLiteral("« %1 » : « %2 » ne fait pas partie de la liste.").arg(Nom_Liste(i), texte);
    }

    const auto lire_duree = [&](const QLineEdit *champ, const QString &nom) -> qint16 {
        const auto duree = Nombres::Arrondi_Inferieur_16(Nombres::Lecture_Nombre(champ->text()));
        if (!duree)
            refus << QStringLiteral("« %1 » : « %2 » sort des valeurs possibles (de -32768 à 32767 secondes).")
                         .arg(nom, champ->text());
        // The 0 given for a refused duration never reaches the record: the refusal just added
        // makes the method return before the copy.
        return duree.value_or(0);
    };
    const qint16 debut = lire_duree(m_text1, QStringLiteral("Durée du time out début"));
    const qint16 fin = lire_duree(m_text2, QStringLiteral("Durée du time out fin"));

    // Leaves here before touching the boxes or the record, so the typed text is still there to be
    // corrected.
    if (!refus.isEmpty()) {
        Signaler(QStringLiteral("Ces réglages ne peuvent pas être pris en compte :\n\n") + refus.join(u'\n')
                 + QStringLiteral("\n\nRien n'a été appliqué ni enregistré."));
        return false;
    }

    // A typed entry becomes the list's own choice, as if it had been picked.
    for (int i = 0; i < 5; ++i)
        m_combo[i]->setCurrentIndex(positions[i]);

    // Starting from a copy keeps any field this window does not set, and assigning it back whole
    // means the record is never left half updated by this method.
    Variable::Parametres lus = Variable::Parametres_Port;
    lus.Vitesse = static_cast<qint16>(positions[0]);
    lus.Parite = static_cast<qint16>(positions[1]);
    lus.Bit_Donnee = static_cast<qint16>(positions[2]);
    lus.Bit_Arret = static_cast<qint16>(positions[3]);
    lus.Flux = static_cast<qint16>(positions[4]);
    // Port 4 is what remains when none of the first three is checked. A record holding port 7 is
    // shown as 4, and so becomes 4 once the form is read.
    lus.Port = m_option[0]->isChecked() ? 1 : m_option[1]->isChecked() ? 2 : m_option[2]->isChecked() ? 3 : 4;
    lus.Time_Out_Debut = debut;
    lus.Time_Out_Fin = fin;
    Variable::Parametres_Port = lus;
    return true;
}

// A refused form keeps this window open and the receiver as it was.
void Configuration::Analyse_Bas_Niveau_Click()
{
    if (!Lire_Formulaire())
        return;
    // Hiding sends no close event; close() would run closeEvent and take the receiver down with
    // it.
    hide();
    if (m_recepteur) {
        // Runs before show(), so the page is set up by the time the receiver appears.
        m_recepteur->Initialisation_Affichage_Page();
        m_recepteur->show();
    }
}

// Despite its caption, the button does not end the program: it applies the settings and goes back
// to reception.
void Configuration::Quitter_Click()
{
    Analyse_Bas_Niveau_Click();
}

// The storage call takes no argument, so the form must reach the shared record first. If storing
// fails, the record keeps the new values, and the window stays open either way.
void Configuration::Sauver_Parametres_Click()
{
    if (!Lire_Formulaire())
        return;
    const Stockage::Resultat_Enregistrement resultat = Stockage::Enregistrer_Parametres();
    if (!resultat.reussi)
        Signaler(resultat.message.isEmpty() ? QStringLiteral("Les paramètres n'ont pas été enregistrés.")
                                            : resultat.message);
}

// Changes the shared record without reading the form, so edits not yet applied are overwritten in
// the controls. Nothing here stores the preset; that takes Sauver_Parametres_Click.
void Configuration::Parametres_Defaut_Click()
{
    Variable::Appliquer_Parametres_Marzine();
    Affiche_Parametres();
}

void Configuration::A_Propos_De_Click()
{
    const QStringList lignes{
        QStringLiteral("    "),
        QStringLiteral("         -----------------------------"),
        QStringLiteral("Communication via le port série."),
        QString(),
        QStringLiteral("           "),
        QStringLiteral("        "),
        QStringLiteral("    "),
    };
    QMessageBox boite(QMessageBox::Information, QStringLiteral("A propos d'Orvanne"), lignes.join(u'\n'),
                      QMessageBox::Ok, this);
    boite.setObjectName(QStringLiteral("A_Propos"));
    boite.setTextFormat(Qt::PlainText);
    // Returns only when the box is closed, which is why it can live on the stack, unlike the one
    // in Signaler.
    boite.exec();
}

// Names the device behind each port number as it stands now, so the user can see
// which device "Com 1" reaches on this machine and where to change it.
void Configuration::Actualiser_Bulles_Ports()
{
    const QString fichier = Ports_Series::Fichier_Stockage();
    for (int i = 0; i < 4; ++i) {
        // Ports are numbered from 1, the buttons from 0.
        const Ports_Series::Correspondance c = Ports_Series::Peripherique(i + 1);
        const QString numero = QString::number(i + 1);
        QString bulle;
        if (!c.valide)
            bulle = QStringLiteral("Com %1 : « %2 » ne désigne pas un périphérique utilisable.").arg(numero, c.chemin);
        else
            bulle = QStringLiteral("Com %1 : %2, %3.")
                        .arg(numero, c.chemin,
                             c.present ? QStringLiteral("présent") : QStringLiteral("absent en ce moment"));
        // arg() applies to the chosen sentence before it is appended, so a percent sign in the
        // device path above is not taken for a marker.
        bulle += (c.configure ? QStringLiteral("\nChoisi par Com%1= dans la section [Ports] de %2.")
                              : QStringLiteral("\nPar défaut ; Com%1= dans la section [Ports] de %2 le change."))
                     .arg(numero, fichier);
        m_option[i]->setToolTip(bulle);
        // The labels beside options 1 and 2 are separate widgets and need the same tooltip as
        // their button.
        if (i == 0)
            m_label6->setToolTip(bulle);
        if (i == 1)
            m_label7->setToolTip(bulle);
    }
}

// One message at a time, window-modal and not blocking the caller.
void Configuration::Signaler(const QString &message)
{
    if (m_message)
        m_message->close();
    auto *boite = new QMessageBox(QMessageBox::Warning, windowTitle(), message, QMessageBox::Ok, this);
    boite->setObjectName(QStringLiteral("Message_Configuration"));
    // The box frees itself when dismissed, so the tests on m_message depend on that pointer
    // becoming null on its own.
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setTextFormat(Qt::PlainText);
    boite->setWindowModality(Qt::WindowModal);
    m_message = boite;
    boite->show();
}

// close() delivers the close event before it returns, so the flag is set exactly while closeEvent
// runs. Without it, two linked windows would keep closing each other.
void Configuration::Fermer_Par_Programme()
{
    m_fermeture_par_programme = true;
    close();
    m_fermeture_par_programme = false;
}

// The close is always accepted and the form is not read, so edits not yet applied are not copied
// to the record.
void Configuration::closeEvent(QCloseEvent *event)
{
    // Closed by the user or the session: the receiver goes too, told not to close this one back.
    if (!m_fermeture_par_programme && m_recepteur)
        m_recepteur->Fermer_Par_Programme();
    if (m_message)
        m_message->close();
    event->accept();
}

void Configuration::showEvent(QShowEvent *event)
{
    // Centres the window on its first showing only; later it reappears where the user left it.
    if (!m_deja_montree) {
        m_deja_montree = true;
        if (const QScreen *ecran = screen()) {
            // move() places the frame's corner, so the size used includes the title bar and
            // borders. A 360 by 420 frame in a free area of 1920 by 1040 starting at 0, 0 goes to
            // 780, 310.
            QRect cadre(QPoint(), frameGeometry().size());
            cadre.moveCenter(ecran->availableGeometry().center());
            move(cadre.topLeft());
        }
    }
    Actualiser_Bulles_Ports();
    QWidget::showEvent(event);
}

bool Configuration::eventFilter(QObject *objet, QEvent *evenement)
{
    if (objet == m_a_propos_de && evenement->type() == QEvent::MouseButtonRelease) {
        const auto *souris = static_cast<QMouseEvent *>(evenement);
        // A release outside the icon does nothing, so the user can press, slide away and give up,
        // as with a button.
        if (souris->button() == Qt::LeftButton && m_a_propos_de->rect().contains(souris->position().toPoint())) {
            A_Propos_De_Click();
            return true;
        }
    }
    // A device may have been plugged in since the window was shown.
    if (evenement->type() == QEvent::ToolTip && objet != m_a_propos_de)
        Actualiser_Bulles_Ports();
    // Lets the event continue to the control, which then shows the tooltip just refreshed.
    return QWidget::eventFilter(objet, evenement);
}

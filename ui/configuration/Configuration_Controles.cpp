// How the configuration window is built: its controls in their places, their
// fonts and the tab order. What the controls do is in Configuration.cpp.

#include "Configuration.h"

#include "Champs.h"
#include "Controles.h"
#include "Police.h"
#include "Twips.h"
#include "Variable.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>

namespace {

using Variable::Parametres;

// The lists, in the order of Combo1 to Combo5: where each one and its label stand,
// and the setting field it chooses (its caption is the field's name).
struct Liste
{
    qint16 Parametres::*champ;
    const char *nom_etiquette;
    QRect place_etiquette;
    const char *nom_liste;
    QRect place_liste;
};

constexpr Liste Listes[] = {
    {&Parametres::Vitesse, "Label2", Twips::Rectangle(120, 360, 615, 255), "Combo1",
     Twips::Rectangle(960, 360, 975, 315)},
    {&Parametres::Parite, "Label3", Twips::Rectangle(120, 840, 495, 255), "Combo2",
     Twips::Rectangle(1440, 840, 495, 315)},
    {&Parametres::Bit_Donnee, "Label4", Twips::Rectangle(120, 1320, 1335, 255), "Combo3",
     Twips::Rectangle(1440, 1320, 510, 315)},
    {&Parametres::Bit_Arret, "Label5", Twips::Rectangle(120, 1800, 855, 255), "Combo4",
     Twips::Rectangle(1320, 1800, 615, 315)},
    {&Parametres::Flux, "Label10", Twips::Rectangle(120, 2280, 855, 255), "Combo5",
     Twips::Rectangle(600, 2280, 1335, 315)},
};

// The lists are narrow (Combo2 is 33 pixels wide): a slimmer drop-down button than
// the usual style's leaves their box room for the entry they show.
class Style_Listes : public QProxyStyle
{
public:
    static constexpr int Largeur_Bouton = 14;

    QRect subControlRect(ComplexControl controle, const QStyleOptionComplex *option, SubControl partie,
                         const QWidget *widget) const override
    {
        if (controle == CC_ComboBox && (partie == SC_ComboBoxArrow || partie == SC_ComboBoxEditField)) {
            const QRect r = option->rect;
            const QRect zone =
                partie == SC_ComboBoxArrow
                    ? QRect(r.right() + 1 - Largeur_Bouton, r.top(), Largeur_Bouton, r.height())
                    : QRect(r.left() + 2, r.top() + 2, r.width() - Largeur_Bouton - 4, r.height() - 4);
            return visualRect(option->direction, r, zone);
        }
        return QProxyStyle::subControlRect(controle, option, partie, widget);
    }
};

using Controles::Etiquette;

} // namespace

const Variable::Champ &Configuration::Champ_Liste(qsizetype i)
{
    return Variable::Champ_De(Listes[i].champ);
}

void Configuration::Creer_Controles()
{
    Creer_Listes();
    Creer_Ports();
    Creer_Boutons();
    Creer_Time_Out();
}

// The heading and the five lists of the line settings.
void Configuration::Creer_Listes()
{
    m_titre = Etiquette(this, "Label1", QStringLiteral("Configuration du port série"),
                        Twips::Rectangle(120, 240, 4935, 615));
    m_titre->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The heading sits on the colour of a window's frame, in the usual window text colour;
    // Qt has no frame colour, so the window's own background stands in for it.
    m_titre->setAutoFillBackground(true);
    m_titre->setBackgroundRole(QPalette::Window);
    m_titre->setForegroundRole(QPalette::WindowText);

    m_frame1 = new QGroupBox(QStringLiteral("Paramètres"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    m_frame1->setGeometry(Twips::Rectangle(360, 1080, 2055, 2655));
    auto *style_listes = new Style_Listes;
    style_listes->setParent(this);
    for (const Liste &l : Listes) {
        m_etiquettes_listes.append(Etiquette(m_frame1, l.nom_etiquette,
                                             Variable::Champ_De(l.champ).Nom() + QStringLiteral(" :"),
                                             l.place_etiquette));
        auto *liste = new QComboBox(m_frame1);
        liste->setObjectName(QLatin1String(l.nom_liste));
        liste->setEditable(true);
        liste->setInsertPolicy(QComboBox::NoInsert);
        liste->setStyle(style_listes);
        liste->setGeometry(l.place_liste);
        m_combo.append(liste);
    }
}

void Configuration::Creer_Ports()
{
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
    for (std::size_t i = 0; i < m_option.size(); ++i) {
        m_option[i] = new QRadioButton(QLatin1String(options[i].texte), m_frame2);
        m_option[i]->setObjectName(QLatin1String(options[i].nom));
        m_option[i]->setGeometry(options[i].place);
        m_option[i]->installEventFilter(this);
    }
    m_etiquette_com1 =
        Etiquette(m_frame2, "Label6", QStringLiteral("Com 1"), Twips::Rectangle(360, 360, 615, 255));
    m_etiquette_com2 =
        Etiquette(m_frame2, "Label7", QStringLiteral("Com 2"), Twips::Rectangle(1320, 360, 495, 255));
    m_etiquette_com1->installEventFilter(this);
    m_etiquette_com2->installEventFilter(this);
}

void Configuration::Creer_Boutons()
{
    m_quitter = new QPushButton(QStringLiteral("&Quitter"), this);
    m_quitter->setObjectName(QStringLiteral("Quitter"));
    m_quitter->setToolTip(QStringLiteral("Au revoir..."));
    m_quitter->setGeometry(Twips::Rectangle(2880, 2280, 1935, 615));
    connect(m_quitter, &QPushButton::clicked, this, &Configuration::Quitter_Click);

    m_a_propos_de = new QLabel(this);
    m_a_propos_de->setObjectName(QStringLiteral("A_Propos_De"));
    m_a_propos_de->setToolTip(QStringLiteral("A propos de..."));
    m_a_propos_de->setGeometry(Twips::Rectangle(3600, 3360, 480, 480));
    m_a_propos_de->setPixmap(QPixmap(QStringLiteral(":/icones/orvanne.png"))); // loaded by Icone_Programme
    m_a_propos_de->setCursor(Qt::PointingHandCursor);
    m_a_propos_de->installEventFilter(this);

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

void Configuration::Creer_Time_Out()
{
    m_frame3 = new QGroupBox(QStringLiteral("Time Out"), this);
    m_frame3->setObjectName(QStringLiteral("Frame3"));
    m_frame3->setGeometry(Twips::Rectangle(360, 4080, 4575, 1095));
    m_etiquette_time_out_debut = Etiquette(m_frame3, "Label8",
                                           QStringLiteral("Durée du time out début en seconde :"),
                                           Twips::Rectangle(360, 360, 2895, 255));
    m_etiquette_time_out_fin = Etiquette(m_frame3, "Label9",
                                         QStringLiteral("Durée du time out fin en seconde :"),
                                         Twips::Rectangle(360, 720, 2895, 255));
    m_text1 = new QLineEdit(m_frame3);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(Twips::Rectangle(3360, 360, 855, 285));
    m_text1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_text2 = new QLineEdit(m_frame3);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setGeometry(Twips::Rectangle(3360, 720, 855, 285));
    m_text2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// The layout was drawn for a narrow 8-point face: take the largest size of the
// system's sans-serif at which every caption fits the room its control leaves it.
void Configuration::Ajuster_Polices()
{
    const QFont base = Police::Police_De_Base();
    QList<Police::Texte_A_Placer> textes;
    const auto ajouter = [&](const QString &texte, int largeur) { textes.append({texte, largeur, base}); };

    for (QLabel *label : m_etiquettes_listes
                             + QList<QLabel *>{m_etiquette_com1, m_etiquette_com2,
                                               m_etiquette_time_out_debut, m_etiquette_time_out_fin})
        ajouter(label->text(), label->width());

    for (QPushButton *bouton : {m_quitter, m_sauver_parametres, m_parametres_defaut}) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        QRect zone = style()->subElementRect(QStyle::SE_PushButtonContents, &option, bouton);
        // Only the part inside the window shows; the caption is centred on the whole button.
        const int bord_droit = width() - bouton->x();
        if (bord_droit < bouton->width()) {
            const int moitie = bord_droit - zone.center().x();
            zone = QRect(zone.center().x() - moitie, zone.y(), 2 * moitie, zone.height());
        }
        ajouter(bouton->text(), zone.width() - 4);
    }

    for (QRadioButton *bouton : {m_option[2], m_option[3]}) {
        QStyleOptionButton option;
        option.initFrom(bouton);
        ajouter(bouton->text(),
                style()->subElementRect(QStyle::SE_RadioButtonContents, &option, bouton).width());
    }

    for (QGroupBox *cadre : {m_frame1, m_frame2, m_frame3})
        ajouter(cadre->title(), cadre->width() - 16);

    setFont(Police::Ajuster(base, textes));

    // The lists' boxes are narrower still: they share a font of their own, so that a
    // short box does not make every caption of the window smaller.
    QList<Police::Texte_A_Placer> entrees;
    for (qsizetype i = 0; i < m_combo.size(); ++i) {
        QStyleOptionComboBox option;
        option.initFrom(m_combo[i]);
        option.editable = true;
        const QRect champ = m_combo[i]->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                                QStyle::SC_ComboBoxEditField, m_combo[i]);
        for (const QString &entree : *Champ_Liste(i).table)
            entrees.append({entree, champ.width() - 4, base}); // the box's own margins
    }
    const QFont police_listes = Police::Ajuster(base, entrees);
    for (QComboBox *liste : m_combo)
        liste->setFont(police_listes);

    QFont titre(QStringLiteral("Times New Roman"));
    titre.setStyleHint(QFont::Serif);
    titre.setPointSizeF(18);
    titre.setBold(true);
    titre.setUnderline(true);
    m_titre->setFont(Police::Ajuster_Titre(titre, m_titre->text(), m_titre->width()));
}

void Configuration::Ordonner_Tabulations()
{
    QList<QWidget *> ordre(m_combo.cbegin(), m_combo.cend());
    ordre << m_text1 << m_text2 << m_option[0] << m_option[1] << m_sauver_parametres << m_parametres_defaut
          << m_quitter << m_option[2] << m_option[3];
    for (qsizetype i = 1; i < ordre.size(); ++i)
        setTabOrder(ordre[i - 1], ordre[i]);
}

#include "Accessibilite.h"

#include "Configuration.h"
#include "Zone_Reception_Accessible.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

namespace Accessibilite {

namespace {

struct Texte_Accessible
{
    const char *objet;       // the control's object name
    const char *nom;         // empty: the control's own caption or text is its name
    const char *description; // empty: the tooltip, if any, stands for it
};

void Appliquer(QWidget *fenetre, std::initializer_list<Texte_Accessible> textes)
{
    for (const Texte_Accessible &t : textes) {
        auto *controle = fenetre->findChild<QWidget *>(QLatin1String(t.objet));
        if (!controle)
            continue;
        if (*t.nom) {
            controle->setAccessibleName(QString::fromUtf8(t.nom));
            // An editable list's text box is an object of its own to a screen reader.
            if (auto *liste = qobject_cast<QComboBox *>(controle); liste && liste->lineEdit())
                liste->lineEdit()->setAccessibleName(QString::fromUtf8(t.nom));
        }
        if (*t.description)
            controle->setAccessibleDescription(QString::fromUtf8(t.description));
    }
}

// The windows are plain widgets, which Qt reports as a "client" area (a
// filler to a screen reader); a window is what a screen reader lists and names.
QAccessibleInterface *Fabrique_Fenetres(const QString &classe, QObject *objet)
{
    static const QStringList fenetres{QStringLiteral("Configuration"),
                                      QStringLiteral("frm_Analyse_Bas_Niveau"), QStringLiteral("Frm_Aide"),
                                      QStringLiteral("Frm_Historique_Barres")};
    if (objet && objet->isWidgetType() && fenetres.contains(classe))
        return new QAccessibleWidget(static_cast<QWidget *>(objet), QAccessible::Window);
    return nullptr;
}

// The about picture answers a mouse click only; to a screen reader it is a button
// that can be pressed. Pressed later, from the event loop: the about box is modal,
// and the request that pressed it must get its answer first.
class Image_A_Propos : public QAccessibleWidget
{
public:
    explicit Image_A_Propos(QWidget *image) : QAccessibleWidget(image, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        auto *fenetre = qobject_cast<::Configuration *>(widget()->window());
        if (action == pressAction() && fenetre)
            QMetaObject::invokeMethod(fenetre, &::Configuration::A_Propos_De_Click, Qt::QueuedConnection);
    }
};

QAccessibleInterface *Fabrique_Image(const QString &classe, QObject *objet)
{
    if (classe != QLatin1String("QLabel") || objet->objectName() != QLatin1String("A_Propos_De"))
        return nullptr;
    auto *image = static_cast<QWidget *>(objet);
    return qobject_cast<::Configuration *>(image->window()) ? new Image_A_Propos(image) : nullptr;
}

void Installer_Fabriques()
{
    static bool installees = false;
    if (installees)
        return;
    installees = true;
    QAccessible::installFactory(Fabrique_Fenetres);
    QAccessible::installFactory(Fabrique_Image);
    Zone_Reception_Accessible::Installer();
}

// A scroll area's own bars, which the windows do not name.
void Nommer_Defilement(QWidget *fenetre, const char *objet, const QString &de_quoi)
{
    auto *zone = fenetre->findChild<QAbstractScrollArea *>(QLatin1String(objet));
    if (!zone)
        return;
    zone->verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement vertical de ") + de_quoi);
    zone->horizontalScrollBar()->setAccessibleName(QStringLiteral("Défilement horizontal de ") + de_quoi);
}

} // namespace

void Configuration(QWidget *fenetre)
{
    Installer_Fabriques();
    Appliquer(
        fenetre,
        {
            {"Combo1", "Vitesse", "Vitesse de la ligne, en bauds"},
            {"Combo2", "Parité", "E paire, M marque, N aucune, O impaire, S espace"},
            {"Combo3", "Bits de données", "Nombre de bits de données par caractère"},
            {"Combo4", "Bits d'arrêt", "Nombre de bits d'arrêt par caractère"},
            {"Combo5", "Flux", "Contrôle de flux de la ligne"},
            {"Option1", "Com 1", ""},
            {"Option2", "Com 2", ""},
            {"Option3", "Com 3", ""},
            {"Option4", "Com 4", ""},
            {"Text1", "Durée du time out début en seconde", ""},
            {"Text2", "Durée du time out fin en seconde", ""},
            {"Quitter", "Quitter", "Applique ces réglages, ferme cette fenêtre et reprend la réception"},
            {"Sauver_Parametres", "Sauvegarder les paramètres", ""},
            {"Parametres_Defaut", "Paramètres Marzine", ""},
            {"A_Propos_De", "A propos d'Orvanne", "Montre la version et la description du programme"},
        });
}

void Recepteur(QWidget *fenetre)
{
    Installer_Fabriques();
    Appliquer(fenetre,
              {
                  {"Command1", "Effacement de la zone de réception", ""},
                  {"Command2", "Aide", "Ouvre la fenêtre d'aide"},
                  {"Command4", "Retour à l'écran de paramètrage", ""},
                  {"Command5", "Quitter l'application", "Ferme le port et toutes les fenêtres"},
                  {"Text2", "Zone de réception", "Chaque octet reçu, en hexadécimal, suivi d'un blanc"},
                  {"HScroll1_0", "Barre 0", ""},
                  {"HScroll1_1", "Barre 1", ""},
                  {"HScroll1_2", "Barre 2", ""},
                  {"HScroll1_3", "Barre 3", ""},
                  {"HScroll1_4", "Barre 4", ""},
                  {"HScroll1_5", "Barre 5", ""},
                  {"HScroll1_6", "Barre 6", ""},
                  {"HScroll1_7", "Barre 7", ""},
              });
    Nommer_Defilement(fenetre, "Text2", QStringLiteral("la zone de réception"));
}

void Aide(QWidget *fenetre)
{
    Installer_Fabriques();
    Appliquer(fenetre, {
                           {"Text1", "Texte de l'aide",
                            "Le contenu du fichier d'aide ; ce qui y est modifié n'est pas enregistré"},
                       });
    Nommer_Defilement(fenetre, "Text1", QStringLiteral("l'aide"));
}

} // namespace Accessibilite

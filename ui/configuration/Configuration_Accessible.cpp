// What a screen reader says of the configuration window's controls, and its about
// picture, which a screen reader can press like a button.

#include "Configuration.h"

#include "Accessibilite.h"

#include <QAccessibleWidget>

namespace {

// The about picture answers a mouse click only; to a screen reader it is a button
// that can be pressed. Pressed later, from the event loop: the request that pressed it
// gets its answer before the modal box takes the focus.
class Image_A_Propos : public QAccessibleWidget
{
public:
    explicit Image_A_Propos(QWidget *image) : QAccessibleWidget(image, QAccessible::Button) {}

    QStringList actionNames() const override { return {pressAction()}; }

    void doAction(const QString &action) override
    {
        auto *fenetre = qobject_cast<Configuration *>(widget()->window());
        if (action == pressAction() && fenetre)
            QMetaObject::invokeMethod(fenetre, &Configuration::A_Propos_De_Click, Qt::QueuedConnection);
    }
};

QAccessibleInterface *Fabrique_Image(const QString &classe, QObject *objet)
{
    if (classe != QLatin1String("QLabel") || objet->objectName() != QLatin1String("A_Propos_De"))
        return nullptr;
    auto *image = static_cast<QWidget *>(objet);
    return qobject_cast<Configuration *>(image->window()) ? new Image_A_Propos(image) : nullptr;
}

} // namespace

void Configuration::Rendre_Accessible()
{
    Accessibilite::Installer_Fabrique(Fabrique_Image);

    Accessibilite::Appliquer(
        this,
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

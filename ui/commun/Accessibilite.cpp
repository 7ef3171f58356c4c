#include "Accessibilite.h"

#include <QAbstractScrollArea>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QScrollBar>
#include <QWidget>

namespace Accessibilite {

namespace {

// The windows are plain widgets, which Qt reports as a "client" area (a
// filler to a screen reader); a window is what a screen reader lists and names.
QAccessibleInterface *Fabrique_Fenetres(const QString &classe, QObject *objet)
{
    static const QStringList fenetres{QStringLiteral("Configuration"),
                                      QStringLiteral("frm_Analyse_Bas_Niveau"), QStringLiteral("Frm_Aide"),
                                      QStringLiteral("Frm_Historique_Barres"),
                                      QStringLiteral("Frm_Sante_Liaison")};
    if (objet && objet->isWidgetType() && fenetres.contains(classe))
        return new QAccessibleWidget(static_cast<QWidget *>(objet), QAccessible::Window);
    return nullptr;
}

} // namespace

void Installer_Fabrique(QAccessible::InterfaceFactory fabrique)
{
    static QList<QAccessible::InterfaceFactory> installees;
    for (QAccessible::InterfaceFactory f : {QAccessible::InterfaceFactory(Fabrique_Fenetres), fabrique}) {
        if (f && !installees.contains(f)) {
            installees.append(f);
            QAccessible::installFactory(f);
        }
    }
}

void Appliquer(QWidget *fenetre, std::initializer_list<Texte_Accessible> textes)
{
    Installer_Fabrique(nullptr);
    for (const Texte_Accessible &t : textes) {
        auto *controle = fenetre->findChild<QWidget *>(QString::fromUtf8(t.objet));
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

void Nommer_Defilement(QWidget *fenetre, const char *objet, const QString &de_quoi)
{
    auto *zone = fenetre->findChild<QAbstractScrollArea *>(QLatin1String(objet));
    if (!zone)
        return;
    zone->verticalScrollBar()->setAccessibleName(QStringLiteral("Défilement vertical de ") + de_quoi);
    zone->horizontalScrollBar()->setAccessibleName(QStringLiteral("Défilement horizontal de ") + de_quoi);
}

} // namespace Accessibilite

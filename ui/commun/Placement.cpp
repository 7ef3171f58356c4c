#include "Placement.h"

#include <QIcon>

#include <QMessageBox>
#include <QScreen>
#include <QWidget>

#include <algorithm>

// The icon lives in this static library; without this call a program that links it
// would drop the resource, as nothing else refers to it.
static void Initialiser_Ressources()
{
    Q_INIT_RESOURCE(ressources);
}

namespace Placement {

QIcon Icone_Programme()
{
    static const bool chargees = (Initialiser_Ressources(), true);
    Q_UNUSED(chargees);
    return QIcon(QStringLiteral(":/icones/orvanne.png"));
}

namespace {

QRect Zone_Disponible(const QWidget *fenetre, const QRect &sinon)
{
    const QScreen *ecran = fenetre->screen();
    return ecran ? ecran->availableGeometry() : sinon;
}

} // namespace

QRect Dans_Zone(QRect cadre, const QRect &zone)
{
    // Right and bottom first, so that a frame larger than the zone ends with its
    // top-left corner in it.
    if (cadre.right() > zone.right())
        cadre.moveRight(zone.right());
    if (cadre.bottom() > zone.bottom())
        cadre.moveBottom(zone.bottom());
    if (cadre.left() < zone.left())
        cadre.moveLeft(zone.left());
    if (cadre.top() < zone.top())
        cadre.moveTop(zone.top());
    return cadre;
}

QRect Centre_Sur(QSize taille, QPoint centre, const QRect &zone)
{
    QRect cadre(QPoint(), taille);
    cadre.moveCenter(centre);
    return Dans_Zone(cadre, zone);
}

void Placer_Au_Premier_Affichage(QWidget *fenetre, bool centrer)
{
    static constexpr char Deja_Place[] = "orvanne_deja_place";
    if (fenetre->property(Deja_Place).toBool())
        return;
    fenetre->setProperty(Deja_Place, true);
    if (centrer)
        Centrer_Sur_Ecran(fenetre);
    else
        Garder_Dans_Ecran(fenetre);
}

void Centrer_Sur_Ecran(QWidget *fenetre)
{
    const QScreen *ecran = fenetre->screen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    fenetre->move(Centre_Sur(fenetre->frameGeometry().size(), zone.center(), zone).topLeft());
}

void Montrer_Sur(QWidget *boite, const QWidget *fenetre)
{
    const bool deja_visible = boite->isVisible();
    // A message box only takes its final size when shown.
    boite->show();
    if (deja_visible) {
        // Perhaps behind its window by now: a new message brings it back up.
        boite->raise();
        return;
    }
    const QRect sur = fenetre->frameGeometry();
    const QRect zone = Zone_Disponible(fenetre, sur);
    boite->move(Centre_Sur(boite->frameGeometry().size(), sur.center(), zone).topLeft());
}

QMessageBox *Avertissement(QWidget *fenetre, const QString &nom, const QString &titre,
                           Qt::WindowModality modalite)
{
    auto *boite = new QMessageBox(QMessageBox::Warning, titre, QString(), QMessageBox::Ok, fenetre);
    boite->setObjectName(nom);
    boite->setAttribute(Qt::WA_DeleteOnClose);
    boite->setTextFormat(Qt::PlainText);
    boite->setWindowModality(modalite);
    return boite;
}

void Garder_Dans_Ecran(QWidget *fenetre)
{
    const QScreen *ecran = fenetre->screen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    QRect cadre = fenetre->frameGeometry();
    if (zone.contains(cadre))
        return;
    if (fenetre->minimumSize() != fenetre->maximumSize()) {
        // The frame around the client area stays as it is; only the client area shrinks.
        const QSize bordure = cadre.size() - fenetre->size();
        const QSize client =
            fenetre->size().boundedTo(zone.size() - bordure).expandedTo(fenetre->minimumSize());
        if (client != fenetre->size()) {
            fenetre->resize(client);
            cadre.setSize(client + bordure);
        }
    }
    const QRect place = Dans_Zone(cadre, zone);
    if (place.topLeft() != cadre.topLeft())
        fenetre->move(place.topLeft());
}

} // namespace Placement

/*
 * Fills a message box with buttons that each offer a serial device for a port, and passes the
 * chosen name to a callback. Both kinds of offer first clear the previous one, then build their
 * buttons through the same helper. The helper gives each button a common object name, by which
 * removal tells these buttons from the box's others.
 */
#include "Offre_Peripheriques.h"

#include <QMessageBox>
#include <QPushButton>

namespace Offre_Peripheriques {

namespace {

const auto Nom_Bouton = QStringLiteral("Offre_Peripherique");

// A button that maps `nom` to port `port` once clicked.
void Ajouter_Bouton(QMessageBox *boite, int port, const QString &affiche, const QString &bulle,
                    const QString &nom, QObject *contexte,
                    const std::function<void(const QString &)> &choisi)
{
    // Both values go into a single arg() call, so a "%2" inside the device's name would not be
    // taken for a placeholder.
    QPushButton *bouton =
        boite->addButton(QStringLiteral("Utiliser %1 pour Com %2").arg(affiche, QString::number(port)),
                         QMessageBox::ActionRole);
    bouton->setObjectName(Nom_Bouton);
    bouton->setToolTip(bulle);
    // The box closes on the click; the choice re-enters reception, which may
    // show a box of its own, so it waits until this one is done.
    QObject::connect(bouton, &QPushButton::clicked, contexte, [contexte, choisi, nom] {
        // The name and callback are copied again because the button, and this lambda with it, may
        // be gone when the queued call runs.
        QMetaObject::invokeMethod(
            contexte, [choisi, nom] { choisi(nom); }, Qt::QueuedConnection);
    });
}

} // namespace

QList<Liste_Peripheriques::Peripherique> A_Proposer()
{
    QList<Liste_Peripheriques::Peripherique> offerts;
    const QList<Liste_Peripheriques::Peripherique> presents = Liste_Peripheriques::Presents();
    for (const Liste_Peripheriques::Peripherique &p : presents) {
        // The order of Presents() decides who is kept: of six suitable devices, the first four are
        // offered.
        if (offerts.size() < Nombre_Max && !Liste_Peripheriques::Est_Integre(p.chemin))
            offerts.append(p);
    }
    return offerts;
}

void Proposer(QMessageBox *boite, int port, QObject *contexte, std::function<void(const QString &)> choisi)
{
    if (!boite)
        return;
    Retirer(boite);
    const QList<Liste_Peripheriques::Peripherique> offerts = A_Proposer();
    for (const Liste_Peripheriques::Peripherique &p : offerts) {
        Ajouter_Bouton(boite, port, p.chemin, Liste_Peripheriques::Texte(p),
                       p.lien_stable.isEmpty() ? p.chemin : p.lien_stable, contexte, choisi);
    }
}

void Proposer_Nom(QMessageBox *boite, int port, const QString &nom, const QString &description,
                  QObject *contexte, std::function<void(const QString &)> choisi)
{
    if (!boite)
        return;
    Retirer(boite);
    Ajouter_Bouton(boite, port, nom, description, nom, contexte, choisi);
}

void Retirer(QMessageBox *boite)
{
    if (!boite)
        return;
    // This list is separate from the box's own, so removing buttons does not disturb the loop.
    const QList<QAbstractButton *> boutons = boite->buttons();
    for (QAbstractButton *bouton : boutons) {
        if (bouton->objectName() == Nom_Bouton) {
            boite->removeButton(bouton);
            // removeButton() leaves the button alive; deletion waits for the event loop in case
            // one of its signals is still being delivered.
            bouton->deleteLater();
        }
    }
}

} // namespace Offre_Peripheriques

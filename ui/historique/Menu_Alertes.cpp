/*
 * Adds a bar's alert entries to a context menu and carries the choices to the Alertes_Barres it is
 * given. Ajouter builds one ticked or unticked entry per line of the Entrees table, from the
 * limits set at that moment. Choosing one opens a dialog through Demander_Seuil, and the limit
 * accepted there goes to Definir. The result of each change passes through Signaler, which shows a
 * failure. Since the slots run later, they reach the alerts through a QPointer and do nothing once
 * these are gone.
 */
#include "Menu_Alertes.h"

#include "Alertes_Barres.h"
#include "Enregistrement_Fichier.h"

#include <QInputDialog>
#include <QMenu>
#include <QPointer>

#include <algorithm>

using Alertes::Genre;

namespace {

struct Entree_Alerte
{
    Genre genre;
    const char *nom;    // the action's objectName
    const char *texte;  // the entry
    const char *invite; // the dialog's question, %1 the bar
    int defaut;
};

// The menu follows the order of this table. The slots in Ajouter keep references to its lines, so
// it must keep static storage.
constexpr Entree_Alerte Entrees[] = {
    {Genre::Depasse, "Alerte_Depasse", "Alerter si la valeur dépasse…",
     "Alerter quand la barre %1 dépasse la valeur (0 à 255) :", 200},
    {Genre::Passe_Sous, "Alerte_Sous", "Alerter si la valeur passe sous…",
     "Alerter quand la barre %1 passe sous la valeur (0 à 255) :", 50},
    {Genre::Silence, "Alerte_Silence", "Alerter si aucune trame pendant N ms…",
     "Alerter quand aucune trame ne règle la barre %1 pendant (en ms) :", 2000},
};

void Signaler(QWidget *fenetre, const Echec &echec)
{
    // Silent when there is no failure, so callers hand over each result without testing it.
    if (echec)
        Enregistrement_Fichier::Signaler_Echec(fenetre, QStringLiteral("Message_Alertes"), echec);
}

// Not exec(): reception goes on, and the window may close while the dialog is open.
void Demander_Seuil(Alertes_Barres &alertes, int barre, const Entree_Alerte &entree, QWidget *fenetre)
{
    auto *dialogue = new QInputDialog(fenetre);
    dialogue->setObjectName(QStringLiteral("Dialogue_Alerte"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowTitle(QStringLiteral("Alerte sur la barre %1").arg(barre));
    dialogue->setLabelText(QString::fromUtf8(entree.invite).arg(barre));
    dialogue->setInputMode(QInputDialog::IntInput);
    // The bounds are the constants that Regles_Alertes::Definir checks, so the dialog offers no
    // limit that it would refuse.
    if (entree.genre == Genre::Silence)
        dialogue->setIntRange(Alertes::Silence_Minimal, Alertes::Silence_Maximal);
    else
        dialogue->setIntRange(0, Alertes::Valeur_Maximale);
    // Starts from the limit already set, so that it can be adjusted, or else from the table's
    // default: 200 for a first alert above a value.
    dialogue->setIntValue(alertes.Regles().Seuil(barre, entree.genre).value_or(entree.defaut));
    dialogue->setOkButtonText(QStringLiteral("Alerter"));
    dialogue->setCancelButtonText(QStringLiteral("Annuler"));
    const QPointer<Alertes_Barres> cible(&alertes);
    const Genre genre = entree.genre;
    // The dialog is the context, so the connection ends with it. As `fenetre` is the dialog's
    // parent, it outlives the dialog and can still be used here for the message. Cancelling emits
    // no value, so the rules stay as they were.
    QObject::connect(dialogue, &QInputDialog::intValueSelected, dialogue,
                     [cible, barre, genre, fenetre](int seuil) {
                         if (cible)
                             Signaler(fenetre, cible->Definir(barre, genre, seuil));
                     });
    dialogue->open();
}

} // namespace

namespace Menu_Alertes {

void Ajouter(QMenu &menu, Alertes_Barres &alertes, int barre, QWidget *fenetre)
{
    const QPointer<Alertes_Barres> cible(&alertes);
    for (const Entree_Alerte &entree : Entrees) {
        const auto seuil = alertes.Regles().Seuil(barre, entree.genre);
        QString texte = QString::fromUtf8(entree.texte);
        // Shows the present limit in the entry, as "(dépasse 200)". It is read once, when the menu
        // is built.
        if (seuil)
            texte += QStringLiteral(" (%1)").arg(Alertes::Texte(entree.genre, *seuil));
        QAction *action = menu.addAction(texte);
        action->setObjectName(QLatin1String(entree.nom));
        action->setCheckable(true);
        action->setChecked(seuil.has_value());
        // Connected to triggered, so the dialog opens at each choice, whether or not the entry was
        // ticked: choosing a ticked one changes its limit and does not remove it. With `fenetre`
        // as the context, the slot cannot run after the window is gone.
        QObject::connect(action, &QAction::triggered, fenetre, [cible, barre, &entree, fenetre] {
            if (cible)
                Demander_Seuil(*cible, barre, entree, fenetre);
        });
    }
    QAction *effacer = menu.addAction(QStringLiteral("Effacer les alertes de la barre %1").arg(barre));
    effacer->setObjectName(QStringLiteral("Alertes_Effacer"));
    // Enabled only when the bar has at least one limit to clear.
    effacer->setEnabled(std::any_of(Alertes::Genres.begin(), Alertes::Genres.end(), [&](Genre genre) {
        return alertes.Regles().Seuil(barre, genre).has_value();
    }));
    QObject::connect(effacer, &QAction::triggered, fenetre, [cible, barre, fenetre] {
        if (cible)
            Signaler(fenetre, cible->Retirer_Barre(barre));
    });
    QAction *cloche = menu.addAction(QStringLiteral("Sonner à chaque alerte"));
    cloche->setObjectName(QStringLiteral("Alertes_Cloche"));
    cloche->setCheckable(true);
    cloche->setChecked(alertes.Cloche());
    // Connected after setChecked(), so that showing the present state of the bell is not taken for
    // a change by the user.
    QObject::connect(cloche, &QAction::toggled, fenetre, [cible, fenetre](bool sonner) {
        if (cible)
            Signaler(fenetre, cible->Definir_Cloche(sonner));
    });
}

} // namespace Menu_Alertes

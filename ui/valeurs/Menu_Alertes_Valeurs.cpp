/*
 * Turns a fixed table of alert kinds into checkable menu entries, followed by one that clears the
 * series. Ticks and limits come from the rules as they stand when the menu is built. Choosing an
 * alert kind opens a dialog and returns at once; its answer reaches the alerts later through a
 * callback, and a failure they report is shown over the window. The alerts may be gone by then, so
 * the callbacks hold them through a QPointer and do nothing once it is null.
 */
#include "Menu_Alertes_Valeurs.h"

#include "Alertes_Valeurs.h"
#include "Enregistrement_Fichier.h"

#include <QInputDialog>
#include <QMenu>
#include <QPointer>

#include <limits>

using Alertes_Valeurs::Genre;

namespace {

struct Entree_Alerte
{
    Genre genre;
    const char *nom;    // the action's objectName
    const char *texte;  // the entry
    const char *invite; // the dialog's question, %1 the series
};

// The menu's callbacks keep references to these elements after Ajouter has returned, so the table
// must have static storage.
constexpr Entree_Alerte Entrees[] = {
    {Genre::Depasse, "Alerte_Depasse", "Alerter si la valeur dépasse…",
     "Alerter quand « %1 » dépasse la valeur :"},
    {Genre::Passe_Sous, "Alerte_Sous", "Alerter si la valeur passe sous…",
     "Alerter quand « %1 » passe sous la valeur :"},
    {Genre::Silence, "Alerte_Silence", "Alerter si aucune valeur pendant N ms…",
     "Alerter quand « %1 » ne reçoit aucune valeur pendant (en ms) :"},
};

void Signaler(QWidget *fenetre, const Echec &echec)
{
    if (echec)
        Enregistrement_Fichier::Signaler_Echec(fenetre, QStringLiteral("Message_Alertes"), echec);
}

// Not exec(): reception goes on, and the window may close while the dialog is open.
void Demander_Seuil(Alertes_Series &alertes, const QString &serie, const Entree_Alerte &entree,
                    QWidget *fenetre)
{
    auto *dialogue = new QInputDialog(fenetre);
    dialogue->setObjectName(QStringLiteral("Dialogue_Alerte"));
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    dialogue->setWindowTitle(QStringLiteral("Alerte sur « %1 »").arg(serie));
    dialogue->setLabelText(QString::fromUtf8(entree.invite).arg(serie));
    const auto seuil = alertes.Regles().Seuil(serie, entree.genre);
    if (entree.genre == Genre::Silence) {
        dialogue->setInputMode(QInputDialog::IntInput);
        dialogue->setIntRange(int(Alertes_Valeurs::Silence_Minimal), int(Alertes_Valeurs::Silence_Maximal));
        // With no silence alert set, the dialog opens on 2000 ms. The longest silence, 24 * 3600 *
        // 1000 = 86400000 ms, fits an int.
        dialogue->setIntValue(int(seuil.value_or(2000)));
    } else {
        dialogue->setInputMode(QInputDialog::DoubleInput);
        dialogue->setDoubleRange(-std::numeric_limits<double>::max(), std::numeric_limits<double>::max());
        // Set before the value: a spin box rounds what it is given to its current decimals, two by
        // default, so a limit of 0.125 set first would be changed.
        dialogue->setDoubleDecimals(6);
        dialogue->setDoubleValue(seuil.value_or(0));
    }
    dialogue->setOkButtonText(QStringLiteral("Alerter"));
    dialogue->setCancelButtonText(QStringLiteral("Annuler"));
    const QPointer<Alertes_Series> cible(&alertes);
    const Genre genre = entree.genre;
    // The window can be held as a plain pointer: it is the dialog's parent, and both connections
    // below end with the dialog.
    const auto definir = [cible, serie, genre, fenetre](double valeur) {
        if (cible)
            Signaler(fenetre, cible->Definir(serie, genre, valeur));
    };
    // Accepting emits only the signal of the current input mode, so one answer sets one alert;
    // cancelling emits neither.
    QObject::connect(dialogue, &QInputDialog::intValueSelected, dialogue, [definir](int v) { definir(v); });
    QObject::connect(dialogue, &QInputDialog::doubleValueSelected, dialogue, definir);
    dialogue->open();
}

} // namespace

namespace Menu_Alertes_Valeurs {

void Ajouter(QMenu &menu, Alertes_Series &alertes, const QString &serie, QWidget *fenetre)
{
    const QPointer<Alertes_Series> cible(&alertes);
    bool une = false;
    for (const Entree_Alerte &entree : Entrees) {
        const auto seuil = alertes.Regles().Seuil(serie, entree.genre);
        une = une || seuil.has_value();
        QString texte = QString::fromUtf8(entree.texte);
        if (seuil)
            texte += QStringLiteral(" (%1)").arg(Alertes_Valeurs::Texte(entree.genre, *seuil));
        QAction *action = menu.addAction(texte);
        action->setObjectName(QLatin1String(entree.nom));
        action->setCheckable(true);
        action->setChecked(seuil.has_value());
        // An entry already ticked opens the dialog again on its present limit; it does not remove
        // the alert.
        QObject::connect(action, &QAction::triggered, fenetre, [cible, serie, &entree, fenetre] {
            if (cible)
                Demander_Seuil(*cible, serie, entree, fenetre);
        });
    }
    QAction *effacer = menu.addAction(QStringLiteral("Effacer les alertes de « %1 »").arg(serie));
    effacer->setObjectName(QStringLiteral("Alertes_Effacer"));
    effacer->setEnabled(une);
    QObject::connect(effacer, &QAction::triggered, fenetre, [cible, serie, fenetre] {
        if (cible)
            Signaler(fenetre, cible->Retirer_Serie(serie));
    });
}

} // namespace Menu_Alertes_Valeurs

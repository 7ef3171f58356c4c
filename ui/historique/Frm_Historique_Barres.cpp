#include "Frm_Historique_Barres.h"

#include "Couleurs_Barres.h"
#include "Enregistrement_Fichier.h"
#include "Graphique_Barres.h"
#include "Historique_Barres.h"
#include "Placement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

struct Duree_Proposee
{
    const char *texte;
    qint64 duree;
};

constexpr Duree_Proposee Durees[] = {
    {"Dernière minute", 60'000},
    {"5 dernières minutes", 5 * 60'000},
    {"15 dernières minutes", 15 * 60'000},
};

} // namespace

Frm_Historique_Barres::Frm_Historique_Barres(const Historique_Barres &historique, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_historique(historique)
{
    setObjectName(QStringLiteral("Frm_Historique_Barres"));
    setWindowTitle(QStringLiteral("Historique des barres"));
    setWindowIcon(Placement::Icone_Programme());
    setAttribute(Qt::WA_DeleteOnClose);

    m_graphique = new Graphique_Barres(historique, this);
    m_graphique->setObjectName(QStringLiteral("Graphique"));
    m_graphique->setAccessibleName(QStringLiteral("Graphique des barres 0 à 6 dans le temps"));

    m_duree = new QComboBox(this);
    m_duree->setObjectName(QStringLiteral("Duree"));
    for (const Duree_Proposee &d : Durees)
        m_duree->addItem(QString::fromUtf8(d.texte), d.duree);
    m_pause = new QPushButton(QStringLiteral("Pause"), this);
    m_pause->setObjectName(QStringLiteral("Pause"));
    auto *exporter = new QPushButton(QStringLiteral("Exporter en CSV…"), this);
    exporter->setObjectName(QStringLiteral("Exporter_Csv"));

    auto *commandes = new QHBoxLayout;
    commandes->addWidget(m_duree);
    commandes->addStretch();
    commandes->addWidget(m_pause);
    commandes->addWidget(exporter);

    m_valeur_souris = new QLabel(this);
    m_valeur_souris->setObjectName(QStringLiteral("Valeur_Souris"));
    m_valeur_souris->setText(QStringLiteral("Passer la souris sur le graphique pour lire les valeurs"));
    // A long reading is cut rather than widen the window under the mouse.
    m_valeur_souris->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_valeur_souris->setMinimumWidth(1);

    // Closed from the keyboard as a secondary window is: Escape, Ctrl+W, and Ctrl+H,
    // which opened it from the receiver.
    for (const QKeySequence &touche : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W),
                                       QKeySequence(Qt::CTRL | Qt::Key_H)}) {
        auto *fermer = new QShortcut(touche, this);
        connect(fermer, &QShortcut::activated, this, &QWidget::close);
    }

    auto *colonne = new QVBoxLayout(this);
    colonne->addLayout(commandes);
    colonne->addWidget(m_graphique, 1);
    colonne->addLayout(Creer_Legende());
    colonne->addWidget(m_valeur_souris);

    connect(m_duree, &QComboBox::currentIndexChanged, m_graphique,
            [this](int) { m_graphique->Definir_Duree(m_duree->currentData().toLongLong()); });
    connect(m_graphique, &Graphique_Barres::Survol, m_valeur_souris, [this](const QString &description) {
        m_valeur_souris->setText(
            description.isEmpty() ? QStringLiteral("Passer la souris sur le graphique pour lire les valeurs")
                                  : description);
    });
    connect(m_pause, &QPushButton::clicked, this, &Frm_Historique_Barres::Pause_Click);
    connect(exporter, &QPushButton::clicked, this, &Frm_Historique_Barres::Exporter_Click);
    m_graphique->Definir_Duree(m_duree->currentData().toLongLong());
}

// The legend: each entry in its bar's colour, unticked to hide the bar.
QHBoxLayout *Frm_Historique_Barres::Creer_Legende()
{
    auto *legende = new QHBoxLayout;
    for (int barre = 0; barre < int(m_legende.size()); ++barre) {
        auto *entree = new QCheckBox(QStringLiteral("Barre %1").arg(barre), this);
        entree->setObjectName(QStringLiteral("Legende_%1").arg(barre));
        entree->setChecked(true);
        QPalette teinte = entree->palette();
        teinte.setColor(QPalette::WindowText, Couleurs_Barres::Couleur(barre));
        entree->setPalette(teinte);
        entree->setToolTip(QStringLiteral("Montrer ou cacher la barre %1").arg(barre));
        connect(entree, &QCheckBox::toggled, m_graphique,
                [this, barre](bool montree) { m_graphique->Montrer_Barre(barre, montree); });
        legende->addWidget(entree);
        m_legende[size_t(barre)] = entree;
    }
    legende->addStretch();

    return legende;
}

void Frm_Historique_Barres::Pause_Click()
{
    m_graphique->Figer(!m_graphique->Est_Fige());
    m_pause->setText(m_graphique->Est_Fige() ? QStringLiteral("Reprendre") : QStringLiteral("Pause"));
}

Echec Frm_Historique_Barres::Exporter_Csv(const QString &chemin) const
{
    return Enregistrement_Fichier::Ecrire_Fichier(chemin, m_historique.Texte_Csv().toUtf8(),
                                                  Cause::Historique_Export_Echoue);
}

void Frm_Historique_Barres::Exporter_Click()
{
    const QString chemin =
        QFileDialog::getSaveFileName(this, QStringLiteral("Exporter en CSV"),
                                     QDir::home().filePath(QStringLiteral("historique_barres.csv")),
                                     QStringLiteral("Fichiers CSV (*.csv)"));
    if (chemin.isEmpty())
        return;
    Enregistrement_Fichier::Ecrire_Fichier_Puis(
        this, chemin, m_historique.Texte_Csv().toUtf8(), Cause::Historique_Export_Echoue,
        [this](const Echec &echec) {
            if (echec)
                Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Historique"), echec);
        });
}

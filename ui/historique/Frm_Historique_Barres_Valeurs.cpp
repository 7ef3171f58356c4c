// The history window's part for the series read in the text lines: their legend, which
// says each one's last value, and the export of their values.

#include "Enregistrement_Fichier.h"
#include "Frm_Historique_Barres.h"
#include "Graphique_Barres.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>

namespace {

// How often the legend's last values are shown anew, while the window is shown.
constexpr int Intervalle_Legende_Ms = 500;

} // namespace

QWidget *Frm_Historique_Barres::Creer_Legende_Valeurs()
{
    m_legende_valeurs = new QWidget(this);
    m_legende_valeurs->setObjectName(QStringLiteral("Legende_Valeurs"));
    auto *ligne = new QHBoxLayout(m_legende_valeurs);
    ligne->setContentsMargins(0, 0, 0, 0);
    m_entrees_valeurs = new QHBoxLayout;
    ligne->addLayout(m_entrees_valeurs);
    ligne->addStretch();
    auto *exporter = new QPushButton(QStringLiteral("Exporter les valeurs en CSV…"), m_legende_valeurs);
    exporter->setObjectName(QStringLiteral("Exporter_Valeurs_Csv"));
    exporter->setToolTip(QStringLiteral("Les valeurs lues dans le texte, une colonne par série"));
    ligne->addWidget(exporter);
    m_legende_valeurs->hide();

    m_graphique->Definir_Valeurs(m_valeurs);
    connect(m_valeurs, &Historique_Valeurs::Serie_Ajoutee, this,
            &Frm_Historique_Barres::Ajouter_Entree_Serie);
    connect(exporter, &QPushButton::clicked, this, &Frm_Historique_Barres::Exporter_Valeurs_Click);
    // Its clock runs from the first series on: a window without any costs nothing more.
    auto *minuteur = new QTimer(m_legende_valeurs);
    minuteur->setObjectName(QStringLiteral("Minuteur_Legende_Valeurs"));
    minuteur->setInterval(Intervalle_Legende_Ms);
    connect(minuteur, &QTimer::timeout, this, &Frm_Historique_Barres::Actualiser_Legende_Valeurs);
    connect(m_valeurs, &Historique_Valeurs::Serie_Ajoutee, minuteur, [minuteur] {
        if (!minuteur->isActive())
            minuteur->start();
    });
    return m_legende_valeurs;
}

// Each entry in its series' colour, unticked to hide the series.
void Frm_Historique_Barres::Ajouter_Entree_Serie(int serie)
{
    auto *entree = new QCheckBox(m_legende_valeurs);
    entree->setObjectName(QStringLiteral("Legende_Valeur_%1").arg(serie));
    entree->setChecked(true);
    QPalette teinte = entree->palette();
    teinte.setColor(QPalette::WindowText, Graphique_Barres::Couleur_Serie(serie));
    entree->setPalette(teinte);
    entree->setToolTip(
        QStringLiteral("Montrer ou cacher la série %1").arg(m_valeurs->Series()[size_t(serie)].nom));
    connect(entree, &QCheckBox::toggled, m_graphique,
            [this, serie](bool montree) { m_graphique->Montrer_Serie(serie, montree); });
    m_entrees_valeurs->addWidget(entree);
    m_legende_series.push_back(entree);
    m_legende_valeurs->show();
    Actualiser_Legende_Valeurs();
}

void Frm_Historique_Barres::Actualiser_Legende_Valeurs()
{
    for (int s = 0; s < int(m_legende_series.size()); ++s) {
        const Historique_Valeurs::Serie &serie = m_valeurs->Series()[size_t(s)];
        const QString texte =
            serie.points.empty() ? serie.nom
                                 : serie.nom + QStringLiteral(" : ")
                                       + Historique_Valeurs::Nombre(serie.points.back().valeur, serie.unite);
        if (m_legende_series[size_t(s)]->text() != texte)
            m_legende_series[size_t(s)]->setText(texte);
    }
}

Echec Frm_Historique_Barres::Exporter_Valeurs_Csv(const QString &chemin) const
{
    return Enregistrement_Fichier::Ecrire_Fichier(chemin, m_valeurs->Texte_Csv().toUtf8(),
                                                  Cause::Historique_Export_Echoue);
}

void Frm_Historique_Barres::Exporter_Valeurs_Click()
{
    // The program's save dialog, as for the bars' export: opened without a loop of its
    // own, so that reception and the chart go on behind it.
    Enregistrement_Fichier::Demander_Fichier(
        this, QStringLiteral("Exporter les valeurs en CSV"), QStringLiteral("valeurs_texte.csv"),
        [this](const QString &chemin) {
            if (chemin.isEmpty())
                return;
            Enregistrement_Fichier::Ecrire_Fichier_Puis(
                this, chemin, m_valeurs->Texte_Csv().toUtf8(), Cause::Historique_Export_Echoue,
                [this](const Echec &echec) {
                    if (echec)
                        Enregistrement_Fichier::Signaler_Echec(this, QStringLiteral("Message_Historique"),
                                                               echec);
                });
        },
        QStringLiteral("Fichiers CSV (*.csv)"), QStringLiteral("csv"));
}

#pragma once
// The strip chart of the history window: bars 0 to 6 over the last minutes, value 0 to
// 255 against time, each in its bar's colour, painted with QPainter from the history.
// While shown and running it repaints at most every Intervalle_Minimal ms, and only when
// a value changed in its span or a curve has a change to scroll; with nothing to move its
// clock stops, so an idle chart costs nothing. Its time axis is relative ("−1 min" to
// "maintenant"); the pointer's readout gives the time of day. The grid is drawn once.

#include "Decodeur.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

class Historique_Barres;

class Graphique_Barres : public QWidget
{
    Q_OBJECT

public:
    static constexpr int Barres_Tracees = Decodeur::Barres_Adressables; // the bars frames reach
    static constexpr int Intervalle_Minimal = 400;                      // ms between scrolling repaints

    explicit Graphique_Barres(const Historique_Barres &historique, QWidget *parent = nullptr);

    void Definir_Duree(qint64 duree); // the span shown, in ms
    qint64 Duree() const { return m_duree; }
    void Montrer_Barre(int barre, bool visible);
    bool Barre_Montree(int barre) const;

    // Paused, the span stops where it is; the history goes on filling.
    void Figer(bool fige);
    bool Est_Fige() const { return m_fin_figee.has_value(); }

    qint64 Fin() const;                                            // the instant at the right edge
    bool En_Defilement() const { return m_defilement.isActive(); } // its clock runs
    QRectF Zone_Trace() const;
    QPointF Point_Pour(qint64 instant, int valeur) const;
    // "14:33:05,123 — Barre 0 : 12 · Barre 3 : 64", the values shown at that abscissa.
    QString Decrire_Abscisse(qreal x) const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void Survol(const QString &description); // empty when the pointer leaves the chart

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Valeur_Changee(qint64 instant);
    void Regler_Defilement();
    void Dessiner_Fond();
    bool Courbe_A_Defiler() const;

    const Historique_Barres &m_historique;
    qint64 m_duree = 60'000;
    std::array<bool, Barres_Tracees> m_montrees;
    std::optional<qint64> m_fin_figee;
    std::optional<qreal> m_souris_x;
    QBasicTimer m_defilement;
    bool m_change_a_montrer = false;
    bool m_defilait = false; // a curve was still scrolling at the last step
    int m_intervalle = 0;
    QPixmap m_fond; // background, grid, value labels, frame
};

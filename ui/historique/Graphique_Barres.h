#pragma once
// The strip chart of the history window: bars 0 to 6 over the last minutes, value 0 to
// 255 against time, each in its bar's colour, painted with QPainter from the history.
// While shown and running it repaints at most every Intervalle_Minimal ms, and only when
// a value changed in its span or a curve has a change to scroll; with nothing to move its
// clock stops, so an idle chart costs nothing. Its time axis is relative ("−1 min" to
// "maintenant"), or the times of day at its edges once paused; the pointer's readout
// gives the time of day. The grid is drawn once.
// The wheel zooms time about the pointer and a drag moves it (both pause the span where
// they leave it, until Tout_Voir); from the keyboard, + and − zoom about the middle and
// the arrows move the span by a tenth; a click places a cursor that reads every bar shown,
// Maj+clic a second one, and the two give the time and the values between them. A
// double-click on a bar's curve asks for the frame that set the value there. The
// alerts that fired are drawn as upright lines in the alert colour.

#include "Decodeur.h"
#include "Fenetre_Temps.h"
#include "Historique_Barres.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

#include <array>
#include <optional>

class Alertes_Barres;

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
    // The same at that instant; `blanc` between the words of each bar's value.
    QString Decrire_Instant(qint64 instant, QChar blanc = u' ') const;
    qreal Abscisse(qint64 instant) const;
    qint64 Instant_Sous(qreal x) const;

    Fenetre_Temps Fenetre() const { return {Fin(), m_duree}; }
    // `facteur` times the span about the instant at abscissa `x`, paused there.
    void Zoomer(qreal x, qreal facteur);
    // The span moved so that the instant at abscissa `de` comes to `a`, paused there.
    void Deplacer(qreal de, qreal a);
    // Back to the last `duree` up to now, running.
    void Tout_Voir(qint64 duree);
    // The span as long as it is, centred on `instant`, paused there.
    void Centrer_Sur(qint64 instant);

    // Cursor 0 (a click) and cursor 1 (Maj+clic), at instants.
    static constexpr int Nombre_Curseurs = 2;
    std::optional<qint64> Curseur(int rang) const;
    void Placer_Curseur(int rang, qint64 instant);
    // "Curseur : 14:33:05,123 — Barre 0 : 12", then on a line of its own the second
    // cursor's, then on another "Δt = +1,250 s · Δ barre 0 = +5"; empty with no cursor.
    // Each value's words are held together by no-break spaces, so that a line too long
    // for its label wraps between values, never inside one.
    QString Decrire_Curseurs() const;

    // The change in effect at `point` on the bar whose curve is nearest it, a few pixels
    // at most.
    struct Point_Barre
    {
        int barre;
        Historique_Barres::Point point;
    };
    std::optional<Point_Barre> Point_Sous(QPointF point) const;

    // The alerts whose marks are drawn; none by default.
    void Definir_Alertes(const Alertes_Barres *alertes);

    QSize sizeHint() const override;

Q_SIGNALS:
    void Survol(const QString &description); // empty when the pointer leaves the chart
    void Vue_Changee();                      // zoomed, moved, paused, resumed
    void Curseurs_Changes(const QString &description);
    void Point_Choisi(int barre, const Historique_Barres::Point &point);

protected:
    void paintEvent(QPaintEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void timerEvent(QTimerEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void Valeur_Changee(qint64 instant);
    void Regler_Defilement();
    void Dessiner_Fond();
    bool Courbe_A_Defiler() const;
    void Montrer_Fenetre(const Fenetre_Temps &fenetre);
    void Dessiner_Reperes(QPainter &peintre, const QRectF &zone);
    qreal Fraction(qreal x) const;

    const Historique_Barres &m_historique;
    qint64 m_duree = 60'000;
    std::array<bool, Barres_Tracees> m_montrees;
    std::optional<qint64> m_fin_figee;
    std::optional<qreal> m_souris_x;
    std::array<std::optional<qint64>, Nombre_Curseurs> m_curseurs;
    struct Appui
    {
        qreal x;
        Fenetre_Temps fenetre;
        bool deplace;
    };
    std::optional<Appui> m_appui; // the left button is down
    const Alertes_Barres *m_alertes = nullptr;
    QBasicTimer m_defilement;
    bool m_change_a_montrer = false;
    bool m_defilait = false; // a curve was still scrolling at the last step
    int m_intervalle = 0;
    QPixmap m_fond; // background, grid, value labels, frame
};

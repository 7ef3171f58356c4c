#pragma once
// A scroll bar that moves often: the receiver's bars (HScroll1), which the frames move
// about ten times a second, and the reception area's own, which follows each read. A move
// repaints only where the thumb was and where it is now (and the arrows when the value
// reaches or leaves an end), and, where the style paints every pixel of the bar itself,
// nothing behind it is painted first. What the bar shows, and how it answers the mouse,
// the keys and a screen reader, are those of any scroll bar.

#include <QScrollBar>
#include <QStyle>

class Barre_Trame : public QScrollBar
{
    Q_OBJECT

public:
    explicit Barre_Trame(QWidget *parent = nullptr); // horizontal
    Barre_Trame(Qt::Orientation sens, QWidget *parent);

    // Marks `barre` as painting all of itself when its style does so at its present size
    // and state (checked once by drawing it off screen), so that a repaint of the bar
    // leaves what lies behind it alone. Checked again after a change of style, palette
    // or size.
    static void Rendre_Opaque_Si_Possible(QScrollBar &barre);

protected:
    void sliderChange(SliderChange change) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect Place(QStyle::SubControl partie) const;

    QRect m_curseur;        // where the thumb was last drawn
    bool m_au_bout = false; // the value was then at an end of the range
    bool m_vide = false;    // the range was empty
    bool m_opacite_connue = false;
};

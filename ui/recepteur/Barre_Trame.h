#pragma once
// One of the receiver's bars (HScroll1): a plain horizontal scroll bar that the frames
// move about ten times a second. A move repaints only where the thumb was and where it
// is now, and, where the style paints every pixel of the bar itself, nothing behind it
// is painted first. What the bar shows, and how it answers the mouse, the keys and a
// screen reader, are those of any scroll bar.

#include <QScrollBar>

class Barre_Trame : public QScrollBar
{
    Q_OBJECT

public:
    explicit Barre_Trame(QWidget *parent = nullptr);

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
    QRect Place_Curseur() const;

    QRect m_curseur; // where the thumb was last drawn
    bool m_opacite_connue = false;
};

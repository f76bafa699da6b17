// A panel whose drawing persists until it is cleared: pictures are painted
// into a backing image at the screen's pixel density and the widget repaints
// from it, so nothing is decoded or stretched again on a repaint.
#pragma once

#include "core/Picture.h"

#include <QColor>
#include <QImage>
#include <QWidget>

class PicturePanel : public QWidget {
    Q_OBJECT
public:
    PicturePanel(const QString& name, QWidget* parent);

    QColor backColor() const { return back_; }
    void setBackColor(const QColor& c);

    // Erases the drawing; only the back colour shows.
    void clearDrawing();
    // Draws the whole of `picture` stretched over the whole panel (the aspect
    // ratio is not kept), replacing what was drawn there.
    void drawStretched(const QImage& picture);
    void drawStretched(const Picture& picture);
    bool hasDrawing() const { return drawn_; }
    // The drawing as shown, in device pixels; null when cleared. Stretches a
    // drawing still pending (the first call after a draw does that work).
    const QImage& render() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    // The stretching, and the decoding of a picture not decoded yet, is done
    // when the drawing is first needed (painted or rendered), not at the draw
    // call: a hidden panel, such as the report thumbnails laid out at every
    // resize, then costs only the reading of its file. What it is stretched
    // from and over is fixed at the draw call; a new size of the panel
    // stretches it again.
    QColor back_{Qt::white};
    bool drawn_ = false;
    Picture picture_;  // kept to stretch again at a new size
    mutable QSize target_;  // what `drawing_` was made for
    QColor drawnBack_;
    mutable qreal drawnDpr_ = 1;
    mutable QImage drawing_;
};

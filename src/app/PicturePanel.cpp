#include "app/PicturePanel.h"

#include <QPainter>

PicturePanel::PicturePanel(const QString& name, QWidget* parent) : QWidget(parent)
{
    setObjectName(name);
    setAccessibleName(name);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PicturePanel::setBackColor(const QColor& c)
{
    if (c == back_)
        return;
    back_ = c;
    update();
}

void PicturePanel::clearDrawing()
{
    if (!drawn_)
        return;
    drawn_ = false;
    picture_ = Picture();
    drawing_ = QImage();
    update();
}

void PicturePanel::drawStretched(const QImage& picture) { drawStretched(Picture(picture)); }

void PicturePanel::drawStretched(const Picture& picture)
{
    const qreal dpr = devicePixelRatioF();
    const QSize target(qRound(width() * dpr), qRound(height() * dpr));
    if (picture.isNull() || target.isEmpty()) {
        clearDrawing();
        return;
    }
    picture_ = picture;  // shared, not copied
    drawnBack_ = back_;
    drawn_ = true;
    drawing_ = QImage();
    update();
}

const QImage& PicturePanel::render() const
{
    // What is drawn is the whole picture over the whole panel at the size the
    // panel has now: a window manager may size the window once it has framed
    // it, after the first picture was drawn.
    const qreal dpr = devicePixelRatioF();
    const QSize target(qRound(width() * dpr), qRound(height() * dpr));
    if (target != target_ || dpr != drawnDpr_) {
        drawing_ = QImage();
        target_ = target;
        drawnDpr_ = dpr;
    }
    if (drawing_.isNull() && !picture_.isNull() && !target_.isEmpty()) {
        // The cleared panel shows through transparent pixels, so paint the
        // picture over the back colour once, not at every repaint.
        QImage canvas(target_, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(drawnBack_);
        {
            // A picture that fails to decode now leaves the back colour.
            QPainter p(&canvas);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRect(QPoint(0, 0), target_), picture_.image());
        }
        canvas.setDevicePixelRatio(drawnDpr_);
        drawing_ = std::move(canvas);
    }
    return drawing_;
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), back_);
    if (hasDrawing())
        p.drawImage(QPoint(0, 0), render());
}

void PicturePanel::resizeEvent(QResizeEvent*)
{
    // The drawing is stretched again to the new size when next painted.
    update();
}

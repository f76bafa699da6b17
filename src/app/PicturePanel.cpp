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
    if (drawing_.isNull())
        return;
    drawing_ = QImage();
    update();
}

void PicturePanel::drawStretched(const QImage& picture)
{
    const qreal dpr = devicePixelRatioF();
    const QSize target(qRound(width() * dpr), qRound(height() * dpr));
    if (picture.isNull() || target.isEmpty()) {
        clearDrawing();
        return;
    }
    // The cleared panel shows through transparent pixels, so paint the
    // picture over the back colour once, here, not at every repaint.
    QImage canvas(target, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(back_);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(QPoint(0, 0), target), picture);
    }
    canvas.setDevicePixelRatio(dpr);
    drawing_ = std::move(canvas);
    update();
}

void PicturePanel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), back_);
    if (!drawing_.isNull())
        p.drawImage(QPoint(0, 0), drawing_);
}

void PicturePanel::resizeEvent(QResizeEvent*)
{
    // A drawing is made for one size; the next draw call replaces it.
    update();
}

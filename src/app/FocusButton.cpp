#include "app/FocusButton.h"

#include <QPainter>
#include <QPen>

void FocusButton::paintEvent(QPaintEvent* e)
{
    QPushButton::paintEvent(e);
    if (!hasFocus() || focusPolicy() == Qt::NoFocus)
        return;
    // Three pixels of dark blue, inside the button: the style's own focus
    // hint is a faint line on these white buttons.
    constexpr int kWidth = 3;
    QPainter p(this);
    QPen pen(QColor(0x14, 0x3c, 0xb4), kWidth);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.drawRect(QRectF(rect()).adjusted(kWidth / 2.0, kWidth / 2.0, -kWidth / 2.0, -kWidth / 2.0));
}

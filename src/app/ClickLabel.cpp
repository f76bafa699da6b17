#include "app/ClickLabel.h"

#include <QMouseEvent>

ClickLabel::ClickLabel(const QString& name, QWidget* parent) : QLabel(parent)
{
    setObjectName(name);
    setTextFormat(Qt::PlainText);  // a script line holding "<b>" stays text
}

short ClickLabel::buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return Left;
    case Qt::RightButton: return Right;
    case Qt::MiddleButton: return Middle;
    default: return 0;
    }
}

void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button();
    emit MouseDown(buttonCode(e->button()));
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    const bool same = e->button() == pressed_;
    pressed_ = Qt::NoButton;
    if (same && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        && rect().contains(e->position().toPoint()))
        emit Click();
}

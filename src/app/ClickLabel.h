// A plain-text label with the two mouse events the text area needs:
// MouseDown on every press (with the button), and Click after the press,
// raised on release over the label for the left and the right button only.
#pragma once

#include "script/ScriptEngine.h"

#include <QLabel>

class ClickLabel : public QLabel {
    Q_OBJECT
public:
    // Button codes of MouseDown: the script engine's.
    static constexpr short Left = mouse::Left;
    static constexpr short Right = mouse::Right;
    static constexpr short Middle = mouse::Middle;

    ClickLabel(const QString& name, QWidget* parent);

    static short buttonCode(Qt::MouseButton b);

signals:
    void MouseDown(short button);
    void Click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
};

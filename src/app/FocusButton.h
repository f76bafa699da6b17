// A push button that shows keyboard focus with a frame no one can miss.
// Mouse play never gives a button the focus (its policy is NoFocus until a
// key moves the focus), so a mouse player sees the buttons as they always
// were.
#pragma once

#include <QPushButton>

class FocusButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* e) override;
};

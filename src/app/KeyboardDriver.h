// The window's keyboard and wheel: keys::decide says what a key means, and
// it is carried out by the same procedures the mouse reaches (a click on the
// text area is MouseDown then Click, a button is clicked). Also the keyboard
// focus on the buttons: they take it only while a key moves it, and it
// stays with the panel in front.
#pragma once

#include "app/Controls.h"
#include "game/Keys.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>
#include <vector>

class BacklogView;
class Game;
class QKeyEvent;
class QPushButton;
class QTimer;
class QWheelEvent;
class QWidget;

class KeyboardDriver : public QObject {
public:
    // `window` holds `controls`; `help` shows the keys' help as a message.
    KeyboardDriver(QWidget& window, const Controls& controls, Game& game, BacklogView& backlog,
                   std::function<void(const QString&)> help);

    // Keys and clicks on `w` (a button or the text area) come here first.
    void watch(QWidget* w);

    // The window's own events: true when a key was used.
    bool keyPressed(const QKeyEvent& e);
    void keyReleased(const QKeyEvent& e);
    void wheel(QWheelEvent& e);
    void mousePressed();
    // A panel came or went; `focusedBefore` had the focus before.
    void panelChanged(QWidget* focusedBefore);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    keys::Situation situation() const;
    void perform(const keys::Decision& d);
    // Ctrl let go: decided a moment later, when no press of it followed at
    // once (a held key's repeat can come as a release and a press).
    void ctrlReleased();
    // The buttons of the panel in front, top to bottom, left to right.
    std::vector<QPushButton*> focusOrder() const;
    QPushButton* focusedButton() const;
    void moveFocus(int step);
    void setKeyboardFocus(bool on);

    QWidget& window_;
    const Controls& c_;
    Game& game_;
    BacklogView& backlog_;
    std::function<void(const QString&)> help_;
    keys::Phase pressedIn_ = keys::Phase::Script;
    keys::HeldKeys held_;
    QElapsedTimer keyClock_;
    keys::WheelNotches wheel_;
    long long ctrlDownAt_ = -1;  // when Ctrl went down; -1 while it is up
    QTimer* ctrlUp_ = nullptr;
    bool keyboardFocus_ = false;
};

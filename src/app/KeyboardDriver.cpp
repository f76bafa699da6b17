/*
 * Turns key, wheel and mouse input into game, button and backlog actions. Key presses, Ctrl's
 * delayed release and wheel notches are judged by the keys functions against a fresh situation(),
 * and the decision goes to perform to be carried out. Watched widgets send their keys through
 * eventFilter to the same keyPressed and keyReleased that serve the window. Keyboard focus is a
 * mode held in keyboardFocus_: a key that moves the focus switches it on, a mouse press switches
 * it off, and panelChanged acts only while it is on.
 */
#include "app/KeyboardDriver.h"

#include "app/BacklogView.h"
#include "app/ClickLabel.h"
#include "app/PicturePanel.h"
#include "game/Game.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cstdlib>

namespace {

// LblClick takes no argument, so the button has to be given to LblMouseDown first.
void clickTextArea(Game& game, short button)
{
    game.LblMouseDown(button);
    game.LblClick();
}

bool isKey(QEvent::Type t) { return t == QEvent::KeyPress || t == QEvent::KeyRelease; }

}  // namespace

KeyboardDriver::KeyboardDriver(QWidget& window, const Controls& controls, Game& game, BacklogView& backlog,
                               std::function<void(const QString&)> help)
    : QObject(&window), window_(window), c_(controls), game_(game), backlog_(backlog), help_(std::move(help))
{
    keyClock_.start();
    ctrlUp_ = new QTimer(this);
    ctrlUp_->setSingleShot(true);
    // A little longer than kRepeatPairMs, so a press that comes as late as that still finds the
    // timer running and stops it.
    ctrlUp_->setInterval(int(keys::kRepeatPairMs) + 5);
    connect(ctrlUp_, &QTimer::timeout, this, [this] { ctrlReleased(); });
}

keys::Situation KeyboardDriver::situation() const
{
    const GameState& s = game_.state;
    return {keys::phaseOf(s), keys::atPageEnd(s), pressedIn_, !s.PageStop, backlog_.isOpen()};
}

void KeyboardDriver::watch(QWidget* w) { w->installEventFilter(this); }

bool KeyboardDriver::keyPressed(const QKeyEvent& e)
{
    const bool repeat = held_.repeats(e.key(), keyClock_.elapsed(), e.isAutoRepeat());
    if (e.key() == Qt::Key_Control) {
        // A release just before was half of a repeat: the key is still down.
        ctrlUp_->stop();
        // A repeat keeps the first time, so the hold is measured from its start; -1 means the last
        // hold was already closed by ctrlReleased.
        if (!repeat || ctrlDownAt_ < 0)
            ctrlDownAt_ = keyClock_.elapsed();
    }
    // Repeats leave the phase of the first press in place, which lets a decision tell a key held
    // over from an earlier phase.
    if (!repeat)
        pressedIn_ = keys::phaseOf(game_.state);
    const keys::Decision d = keys::decide({e.key(), e.modifiers(), repeat}, situation());
    perform(d);
    return d.action != keys::Action::None;
}

void KeyboardDriver::keyReleased(const QKeyEvent& e)
{
    if (e.isAutoRepeat())
        return;
    held_.released(e.key(), keyClock_.elapsed());
    if (e.key() == Qt::Key_Control && ctrlDownAt_ >= 0)
        ctrlUp_->start();
}

void KeyboardDriver::ctrlReleased()
{
    // The timer fires one interval after the release, so that wait is taken off: with an interval
    // of 45, down at 1000 and up at 1200 fires at 1245, and 1245 - 1000 - 45 = 200.
    const long long held = keyClock_.elapsed() - ctrlDownAt_ - ctrlUp_->interval();
    ctrlDownAt_ = -1;
    perform(keys::decideRelease(Qt::Key_Control, held, situation()));
}

void KeyboardDriver::mousePressed()
{
    setKeyboardFocus(false);
    backlog_.close();
}

void KeyboardDriver::perform(const keys::Decision& d)
{
    using keys::Action;
    switch (d.action) {
    case Action::None: return;
    case Action::LeftClick: clickTextArea(game_, mouse::Left); return;
    case Action::RightClick: clickTextArea(game_, mouse::Right); return;
    case Action::Answer: {
        // Counted as the player sees them, whatever order the array has.
        std::vector<QPushButton*> answers(c_.Com.begin(), c_.Com.end());
        // Row 0 is the topmost button: with y of 80, 20 and 50 in the array, row 0 is the second
        // one. Equal heights keep the array's order.
        std::stable_sort(answers.begin(), answers.end(), [](QPushButton* a, QPushButton* b) {
            return a->y() < b->y();
        });
        // Hidden buttons are counted too, so a row that falls on one does nothing instead of
        // moving on to the next.
        if (d.row >= 0 && d.row < int(answers.size()) && answers[d.row]->isVisible())
            answers[d.row]->click();
        return;
    }
    case Action::Board:
        (game_.state.PicRepBakShown ? c_.ComRepSee[1] : c_.ComRepSee[0])->click();
        return;
    case Action::Activate:
        if (QPushButton* b = focusedButton())
            b->click();
        return;
    case Action::FocusNext: moveFocus(+1); return;
    case Action::FocusPrevious: moveFocus(-1); return;
    case Action::ToggleMute: game_.bgm().BgmMute(!game_.bgm().muted()); return;
    case Action::Help: help_(keys::helpText()); return;
    case Action::BacklogOlder: backlog_.older(); return;
    case Action::BacklogNewer: backlog_.newer(); return;
    case Action::BacklogClose: backlog_.close(); return;
    }
}

std::vector<QPushButton*> KeyboardDriver::focusOrder() const
{
    std::vector<QPushButton*> order;
    const keys::Phase phase = keys::phaseOf(game_.state);
    if (phase == keys::Phase::Script)
        return order;
    const QWidget* panel = phase == keys::Phase::Board ? static_cast<QWidget*>(c_.PicRepBak) : c_.PicCom;
    for (QPushButton* b : panel->findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        if (b->isVisible())
            order.push_back(b);
    // Compares y first and x only within the same y, so a button at y 10, x 50 comes before one at
    // y 20, x 0.
    std::stable_sort(order.begin(), order.end(), [](QPushButton* a, QPushButton* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return order;
}

QPushButton* KeyboardDriver::focusedButton() const
{
    // A focused widget outside the front panel's order gives null, so Activate cannot click a
    // button of another panel.
    const auto order = focusOrder();
    const auto it = std::find(order.begin(), order.end(), QApplication::focusWidget());
    return it == order.end() ? nullptr : *it;
}

void KeyboardDriver::moveFocus(int step)
{
    const auto order = focusOrder();
    if (order.empty())
        return;
    const int n = int(order.size());
    const auto it = std::find(order.begin(), order.end(), QApplication::focusWidget());
    // With no button focused, forward starts at the first and backward at the last. Otherwise it
    // wraps, and adding n keeps the sum from going negative: of 3 buttons, back from 0 is (0 - 1 +
    // 3) % 3 = 2.
    int i = it == order.end() ? (step > 0 ? 0 : n - 1) : (int(it - order.begin()) + step + n) % n;
    setKeyboardFocus(true);
    order[i]->setFocus(step > 0 ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void KeyboardDriver::setKeyboardFocus(bool on)
{
    if (on == keyboardFocus_)
        return;
    keyboardFocus_ = on;
    // TabFocus, unlike a policy that includes clicks, keeps a mouse click from giving a button the
    // focus.
    for (QPushButton* b : window_.findChildren<QPushButton*>())
        b->setFocusPolicy(on ? Qt::TabFocus : Qt::NoFocus);
    if (!on)
        c_.Lbl->setFocus(Qt::OtherFocusReason);
}

// Opening the board from the keyboard gives the focus to 研究所, the way
// back, and closing it to レポート (not to where the toolkit moved it from a
// hidden button); a script takes the focus away.
void KeyboardDriver::panelChanged(QWidget* focusedBefore)
{
    if (!keyboardFocus_)
        return;
    const auto order = focusOrder();
    if (order.empty()) {
        setKeyboardFocus(false);
        return;
    }
    // The old pointer is only compared until it is found among the front panel's buttons, so null
    // or a widget of another panel falls through to the choice below.
    if (std::find(order.begin(), order.end(), focusedBefore) != order.end()) {
        if (QApplication::focusWidget() != focusedBefore)
            focusedBefore->setFocus(Qt::OtherFocusReason);
        return;
    }
    QPushButton* to = keys::phaseOf(game_.state) == keys::Phase::Board ? c_.ComRepSee[1] : c_.ComRepSee[0];
    (std::find(order.begin(), order.end(), to) != order.end() ? to : order.front())->setFocus(Qt::OtherFocusReason);
}

bool KeyboardDriver::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress)
        mousePressed();
    // A focused button would click itself on Space and move the focus on
    // the arrows; here the keys mean what they mean everywhere else.
    if (e->type() == QEvent::KeyPress) {
        keyPressed(*static_cast<QKeyEvent*>(e));
        return true;
    }
    if (e->type() == QEvent::KeyRelease)
        keyReleased(*static_cast<QKeyEvent*>(e));
    // Presses have returned above, so this consumes releases: the watched widget sees neither half
    // of a key, whether or not it had a meaning.
    if (isKey(e->type()))
        return true;
    return QObject::eventFilter(watched, e);
}

void KeyboardDriver::wheel(QWheelEvent& e)
{
    // A touchpad's glide after the fingers left turns no page; nor does
    // turning where the wheel does nothing gather towards a notch.
    const int delta = e.angleDelta().y();
    e.accept();
    if (e.phase() == Qt::ScrollMomentum || delta == 0
        || keys::wheelAction(delta < 0, situation()) == keys::Action::None) {
        wheel_.reset();
        return;
    }
    const int notches = wheel_.add(delta);
    // The situation is read again for each notch, because the action before may have changed the
    // phase, the page or the backlog.
    for (int n = std::abs(notches); n > 0; --n)
        perform({keys::wheelAction(notches > 0, situation())});
}

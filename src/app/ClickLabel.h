// A plain-text label with the two mouse events the text area needs:
// MouseDown on every press (with the button), and Click after the press,
// raised on release over the label for the left and the right button only.
// A screen reader reads it as text that grows by lines (app/SpokenText.h)
// under the fixed name 本文; what is new is said through the Announcer. It
// paints its background itself, opaque, in the colour of what lies under it.
#pragma once

#include "app/SpokenText.h"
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

    // What a screen reader gets: the text as last told, and telling a
    // change (an event of the lines removed and one of the lines added).
    const QString& spokenText() const { return spoken_; }
    void tell(const SpokenText::Change& change, const QString& now);

signals:
    void MouseDown(short button);
    void Click();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The text area holds the focus for a screen reader's sake only: a
    // QLabel given the focus makes itself a text control, whose own events
    // would tell the whole page again.
    void focusInEvent(QFocusEvent* e) override { QWidget::focusInEvent(e); }
    void focusOutEvent(QFocusEvent* e) override { QWidget::focusOutEvent(e); }

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
    QString spoken_;
};

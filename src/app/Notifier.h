// What a screen reader speaks whatever has the focus. Orca (43) passes over
// text inserted without a key as its cause and over this Qt's name changes,
// but speaks a notification as it is shown. So each thing to say becomes a
// hidden object of role Notification, named with the text, under one hidden
// status bar in the window (a status bar's notification is read without a
// role word), and is announced shown.
//
// A reader reads the name a little after the event (about 60 ms, more
// under load); an object deleted by then is dropped and a reused one loses
// or doubles lines, so each announcement has an object of its own and the
// last kKept stay alive. Nothing is said while the window is not active
// (the reader would speak it over whatever the player turned to): what
// comes then is said when the window is active again, after the reader has
// told the window and its focus (at start-up, the first line comes before
// the window is active).
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <deque>

class QWidget;

class Notifier : public QObject {
    Q_OBJECT
public:
    // More than the most said at once (the board's ten slots and its score).
    static constexpr int kKept = 16;

    // The status bar becomes a child of `window`, which must outlive this.
    explicit Notifier(QWidget* window);

    // Has a screen reader speak `text` once, after what it is saying (or,
    // while the window is not active, once it is); an empty text says
    // nothing. Anything the player should hear that no control tells on
    // its own comes through here.
    void say(const QString& text);

    // The status bar the notifications are children of (for tests).
    QWidget* statusBar() const { return bar_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void announce(const QString& text);

    QWidget* window_;
    QWidget* bar_;
    std::deque<QWidget*> kept_;  // oldest first; owned by bar_
    QStringList waiting_;        // said while the window was not active
};

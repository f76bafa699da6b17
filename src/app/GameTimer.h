// A timer with the rules the game's pacing relies on: an interval of 0 never
// fires, a disabled timer never fires, and setting the interval restarts the
// count. QTimer alone would fire on every event-loop pass at interval 0.
//
// Ticks keep to a fixed schedule: the n-th tick is due n intervals after the
// count was last restarted, so a 1 ms timer really ticks 1000 times a second
// instead of losing the event loop's lateness at every period. While it is on
// time a periodic Qt timer keeps the schedule (Qt's precise timers add the
// interval to the last due time); only a tick that finds the schedule behind
// switches to one-shot waits until it has caught up, because arming a timer
// anew at every 1 ms tick is a measurable part of the tick's cost. The timer
// is the object's own (startTimer), not a QTimer, which would add a signal
// to every tick.
#pragma once

#include <QElapsedTimer>
#include <QObject>

class GameTimer : public QObject {
    Q_OBJECT
public:
    GameTimer(const QString& name, bool enabled, int intervalMs, QObject* parent);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);

    // True while ticks are actually being delivered (enabled and interval > 0).
    bool isTicking() const { return timerId_ != 0; }

    // Called from a tick's handler: the ticks due within the next `ms` (and
    // any that are overdue) have nothing to do and are not delivered; the
    // first due after that comes, in the schedule's phase, and the timer
    // then ticks on as before. Less than two intervals skips nothing.
    void skipFor(int ms);

    // The wait before the next tick, in ms, for the tick numbered `next`
    // (1 = the first after the restart) of a schedule that began at
    // `startNs`. Ticks that are behind come at once until the schedule is
    // kept again; when it has fallen more than one interval behind, and more
    // than kCatchUpNs (the program was busy), it begins anew at `nowNs`
    // rather than firing a long burst of ticks; `startNs` and `next` are
    // updated then.
    static int delayFor(qint64& startNs, qint64& next, int intervalMs, qint64 nowNs);

    // How far a 1 ms schedule may fall behind and still catch up: a short
    // hiccup of the machine (another process, a slow repaint) must not cost
    // skip mode its ticks, while a long stall must not end in a burst.
    static constexpr qint64 kCatchUpNs = 20'000'000;

signals:
    void Timer();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void rearm();
    void fire();
    // Arms the Qt timer anew, to fire every `ms` (periodic) or once after it.
    void arm(int ms, bool periodic);

    int timerId_ = 0;
    QElapsedTimer clock_;
    qint64 startNs_ = 0;
    qint64 next_ = 1;
    quint64 generation_ = 0;
    bool periodic_ = true;  // the Qt timer repeats by itself, in the schedule's phase
    bool resume_ = false;   // the one-shot wait now running ends the catch-up or a skip
    int skipMs_ = 0;        // asked for by the tick being delivered
    bool enabled_;
    int interval_;
};

// A timer with the rules the game's pacing relies on: an interval of 0 never
// fires, a disabled timer never fires, and setting the interval restarts the
// count. QTimer alone would fire on every event-loop pass at interval 0.
//
// Ticks keep to a fixed schedule: the n-th tick is due n intervals after the
// count was last restarted, so a 1 ms timer really ticks 1000 times a second
// instead of losing the event loop's lateness at every period.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class GameTimer : public QObject {
    Q_OBJECT
public:
    GameTimer(const QString& name, bool enabled, int intervalMs, QObject* parent);

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    int interval() const { return interval_; }
    void setInterval(int ms);

    // True while ticks are actually being delivered (enabled and interval > 0).
    bool isTicking() const { return timer_.isActive(); }

    // The wait before the next tick, in ms, for the tick numbered `next`
    // (1 = the first after the restart) of a schedule that began at
    // `startNs`. When the schedule has fallen more than one interval behind
    // (the program was busy), it begins anew at `nowNs` rather than firing a
    // burst of ticks to catch up; `startNs` and `next` are updated then.
    static int delayFor(qint64& startNs, qint64& next, int intervalMs, qint64 nowNs);

signals:
    void Timer();

private:
    void rearm();
    void fire();

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 startNs_ = 0;
    qint64 next_ = 1;
    quint64 generation_ = 0;
    bool enabled_;
    int interval_;
};

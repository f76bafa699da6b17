// A timer with the rules the game's pacing relies on: an interval of 0 never
// fires, a disabled timer never fires, and setting the interval restarts the
// count. QTimer alone would fire on every event-loop pass at interval 0.
#pragma once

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

signals:
    void Timer();

private:
    void rearm();

    QTimer timer_;
    bool enabled_;
    int interval_;
};

#include "app/GameTimer.h"

#include <algorithm>

GameTimer::GameTimer(const QString& name, bool enabled, int intervalMs, QObject* parent)
    : QObject(parent), enabled_(enabled), interval_(intervalMs < 0 ? 0 : intervalMs)
{
    setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &GameTimer::fire);
    clock_.start();
    rearm();
}

void GameTimer::setEnabled(bool on)
{
    if (on == enabled_)
        return;  // enabling a running timer must not restart its count
    enabled_ = on;
    rearm();
}

void GameTimer::setInterval(int ms)
{
    interval_ = ms < 0 ? 0 : ms;
    rearm();
}

void GameTimer::rearm()
{
    ++generation_;
    if (enabled_ && interval_ > 0) {
        startNs_ = clock_.nsecsElapsed();
        next_ = 1;
        periodic(true);
        timer_.start(interval_);
    } else {
        timer_.stop();
    }
}

void GameTimer::periodic(bool on)
{
    timer_.setSingleShot(!on);
    periodic_ = on;
    resume_ = false;
}

int GameTimer::delayFor(qint64& startNs, qint64& next, int intervalMs, qint64 nowNs)
{
    const qint64 period = qint64(intervalMs) * 1'000'000;
    qint64 due = startNs + next * period;
    if (nowNs - due > std::max(period, kCatchUpNs)) {
        startNs = nowNs;
        next = 1;
        due = nowNs + period;
    }
    const qint64 wait = due - nowNs;
    return wait <= 0 ? 0 : int((wait + 500'000) / 1'000'000);
}

void GameTimer::fire()
{
    const quint64 generation = generation_;
    emit Timer();
    // The handler may have stopped the timer or restarted its count.
    if (generation != generation_ || !enabled_ || interval_ <= 0)
        return;
    ++next_;
    const qint64 now = clock_.nsecsElapsed();
    const bool behind = now >= startNs_ + next_ * qint64(interval_) * 1'000'000;
    if (periodic_ && !behind)
        return;  // on time: Qt's periodic timer keeps the schedule by itself
    if (resume_ && !behind) {
        // Caught up and ticking on time again: back to a periodic timer, in
        // the schedule's phase give or take this tick's lateness.
        periodic(true);
        timer_.start(interval_);
        return;
    }
    // Behind (or catching up): one tick at a time, each when it is due.
    periodic(false);
    const int wait = delayFor(startNs_, next_, interval_, now);
    resume_ = wait > 0;
    timer_.start(wait);
}

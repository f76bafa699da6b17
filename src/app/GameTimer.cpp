#include "app/GameTimer.h"

#include <QTimerEvent>
#include <algorithm>

GameTimer::GameTimer(const QString& name, bool enabled, int intervalMs, QObject* parent)
    : QObject(parent), enabled_(enabled), interval_(intervalMs < 0 ? 0 : intervalMs)
{
    setObjectName(name);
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
        arm(interval_, true);
    } else if (timerId_) {
        killTimer(timerId_);
        timerId_ = 0;
    }
}

void GameTimer::arm(int ms, bool periodic)
{
    if (timerId_)
        killTimer(timerId_);
    timerId_ = startTimer(ms, Qt::PreciseTimer);
    periodic_ = periodic;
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

void GameTimer::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == timerId_)
        fire();
    else
        QObject::timerEvent(event);
}

void GameTimer::skipFor(int ms)
{
    skipMs_ = ms;
}

void GameTimer::fire()
{
    const quint64 generation = generation_;
    skipMs_ = 0;
    emit Timer();
    // The handler may have stopped the timer or restarted its count.
    if (generation != generation_ || !enabled_ || interval_ <= 0)
        return;
    ++next_;
    const qint64 now = clock_.nsecsElapsed();
    if (skipMs_ >= 2 * interval_) {
        // The first tick due once the skipped while is over, in the
        // schedule's phase: a whole number of intervals after the restart.
        const qint64 period = qint64(interval_) * 1'000'000;
        const qint64 until = now + qint64(skipMs_) * 1'000'000;
        next_ = std::max(next_, (until - startNs_ + period - 1) / period);
        arm(delayFor(startNs_, next_, interval_, now), false);
        resume_ = true;
        return;
    }
    const bool behind = now >= startNs_ + next_ * qint64(interval_) * 1'000'000;
    if (periodic_ && !behind)
        return;  // on time: Qt's periodic timer keeps the schedule by itself
    if (resume_ && !behind) {
        // Caught up and ticking on time again: back to a periodic timer, in
        // the schedule's phase give or take this tick's lateness.
        arm(interval_, true);
        return;
    }
    // Behind (or catching up): one tick at a time, each when it is due.
    const int wait = delayFor(startNs_, next_, interval_, now);
    arm(wait, false);
    resume_ = wait > 0;
}

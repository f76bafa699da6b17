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
        timer_.start(interval_);
    } else {
        timer_.stop();
    }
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
    timer_.start(delayFor(startNs_, next_, interval_, clock_.nsecsElapsed()));
}

#include "app/GameTimer.h"

GameTimer::GameTimer(const QString& name, bool enabled, int intervalMs, QObject* parent)
    : QObject(parent), enabled_(enabled), interval_(intervalMs < 0 ? 0 : intervalMs)
{
    setObjectName(name);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &GameTimer::Timer);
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
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);  // (re)starts the count from now
    else
        timer_.stop();
}

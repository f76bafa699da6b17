#include "app/FramePacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

FramePacer::FramePacer(QWidget* window) : QObject(window), window_(window)
{
    held_.setSingleShot(true);
    held_.setTimerType(Qt::PreciseTimer);
    connect(&held_, &QTimer::timeout, this, [this] { paintNow(); });
    window_->installEventFilter(this);
}

qint64 FramePacer::frameNs() const
{
    const QScreen* s = window_->screen();
    const double hz = s && s->refreshRate() >= 20 ? s->refreshRate() : 60.0;
    return qint64(1e9 / hz);
}

// Qt asks a window to repaint what was marked dirty with one posted
// UpdateRequest, and asks again only once that one was handled; held here,
// the dirty region keeps growing until the held request is delivered.
bool FramePacer::eventFilter(QObject* obj, QEvent* e)
{
    if (obj != window_ || e->type() != QEvent::UpdateRequest || painting_)
        return false;
    if (held_.isActive()) {
        // Qt posts no second request while one is held: this one is sent,
        // a repaint wanted now. It paints what the held one would have.
        held_.stop();
        sinceLast_.start();
        return false;
    }
    const qint64 wait = sinceLast_.isValid() ? frameNs() - sinceLast_.nsecsElapsed() : 0;
    if (wait > 0) {
        held_.start(int((wait + 999'999) / 1'000'000));
        return true;
    }
    sinceLast_.start();
    return false;
}

void FramePacer::paintNow()
{
    sinceLast_.start();
    painting_ = true;
    QEvent update(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &update);
    painting_ = false;
}

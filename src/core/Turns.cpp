#include "core/Turns.h"

#include <QCoreApplication>
#include <QEvent>

class EventLoopTurns::QuitWatch : public QObject {
public:
    bool quitting = false;

    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Quit)
            quitting = true;
        return false;
    }
};

EventLoopTurns::EventLoopTurns() : watch_(std::make_unique<QuitWatch>())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(watch_.get());
}

// The watch leaves the application's filters as it is destroyed.
EventLoopTurns::~EventLoopTurns() = default;

bool EventLoopTurns::giveTurn()
{
    if (watch_->quitting)
        return false;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return !watch_->quitting;
}

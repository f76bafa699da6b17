#include "core/Turns.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <deque>
#include <utility>

namespace {

// The player's input, which must not reach the game in the middle of its
// work.
bool heldBack(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

}  // namespace

// Watches the application's events: the request to quit, and during a turn
// the player's input, which it holds back and delivers, in order, once the
// work has returned to the event loop. The toolkit's own way to hold input
// back (ExcludeUserInputEvents) would hold back the close button too.
class EventLoopTurns::Watch : public QObject {
public:
    explicit Watch(const Turns& turns) : turns_(turns) {}

    bool quitting = false;

    bool eventFilter(QObject* receiver, QEvent* e) override
    {
        if (e->type() == QEvent::Quit) {
            quitting = true;
            return false;
        }
        // Held where the toolkit first delivers it, to the window, which picks
        // the control under the pointer or with the focus only when it is
        // delivered again: as input queued during a freeze reaches the
        // controls as they are after it.
        if (!turns_.inTurn() || !receiver->isWindowType() || !heldBack(e->type()))
            return false;
        held_.emplace_back(receiver, e->clone());
        if (held_.size() == 1)
            deliverLater();
        return true;
    }

private:
    void deliverLater()
    {
        QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
    }

    void deliver()
    {
        if (turns_.inTurn()) {  // still inside the work: after its next turn
            deliverLater();
            return;
        }
        // Delivering may start new work whose turns hold back more input:
        // that comes after what is held already.
        while (!held_.empty() && !quitting) {
            auto [receiver, event] = std::move(held_.front());
            held_.pop_front();
            if (receiver)
                QCoreApplication::sendEvent(receiver, event.get());
        }
    }

    const Turns& turns_;
    std::deque<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>> held_;
};

EventLoopTurns::EventLoopTurns() : watch_(std::make_unique<Watch>(*this))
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
    QCoreApplication::processEvents();
    // A close in this turn asks the application to quit by a posted event:
    // heard now rather than a slice later.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::Quit);
    return !watch_->quitting;
}

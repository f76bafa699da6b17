#include "app/Notifier.h"

#include <QAccessibleWidget>
#include <QEvent>
#include <QWidget>
#include <utility>

namespace {

// The hidden objects, told apart from every other widget by their class.
class NotificationBar final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class Notification final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

QAccessibleInterface* notifierFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("NotificationBar"))
        return new QAccessibleWidget(w, QAccessible::StatusBar);
    if (className == QLatin1String("Notification"))
        return new QAccessibleWidget(w, QAccessible::Notification);
    return nullptr;
}

}  // namespace

Notifier::Notifier(QWidget* window) : window_(window)
{
    static const bool factory = (QAccessible::installFactory(notifierFactory), true);
    Q_UNUSED(factory);
    bar_ = new NotificationBar(window);
    bar_->setObjectName(QStringLiteral("announcements"));
    bar_->hide();
    window->installEventFilter(this);
}

void Notifier::say(const QString& text)
{
    if (text.isEmpty())
        return;
    // Behind what waits, in order, until the window is active and they are
    // said.
    if (!window_->isActiveWindow() || !waiting_.isEmpty()) {
        // The lines of a page or two at most: nothing runs on by itself
        // past a page end but a skip, which says nothing.
        waiting_ << text;
        if (waiting_.size() > kKept)
            waiting_.removeFirst();
        return;
    }
    announce(text);
}

bool Notifier::eventFilter(QObject* watched, QEvent* e)
{
    // After the activation's own events, which the reader answers with the
    // window and the focus.
    if (watched == window_ && e->type() == QEvent::WindowActivate && !waiting_.isEmpty())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (window_->isActiveWindow())
                    for (const QString& text : std::exchange(waiting_, {}))
                        announce(text);
            },
            Qt::QueuedConnection);
    return false;
}

void Notifier::announce(const QString& text)
{
    auto* note = new Notification(bar_);
    note->hide();
    note->setAccessibleName(text);
    kept_.push_back(note);
    if (int(kept_.size()) > kKept) {
        kept_.front()->deleteLater();
        kept_.pop_front();
    }
    QAccessibleEvent shown(note, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}

#include "Notifier.moc"

#include "app/Announcer.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// The hidden objects, told apart from every other widget by their class.
class AnnouncementBar final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class Announcement final : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

QAccessibleInterface* announcerFactory(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("AnnouncementBar"))
        return new QAccessibleWidget(w, QAccessible::StatusBar);
    if (className == QLatin1String("Announcement"))
        return new QAccessibleWidget(w, QAccessible::Notification);
    return nullptr;
}

}  // namespace

Announcer::Announcer(QWidget* window) : QObject(window), window_(window)
{
    static const bool factory = (QAccessible::installFactory(announcerFactory), true);
    Q_UNUSED(factory);
    bar_ = new AnnouncementBar(window);
    bar_->setObjectName(QStringLiteral("announcements"));
    bar_->hide();
}

void Announcer::say(const QString& text)
{
    if (text.isEmpty() || !window_->isActiveWindow())
        return;
    auto* note = new Announcement(bar_);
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

#include "Announcer.moc"

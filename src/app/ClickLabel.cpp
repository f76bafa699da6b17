#include "app/ClickLabel.h"

#include <QAccessibleWidget>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {
QAccessibleInterface* textAreaFactory(const QString& className, QObject* object);
}

ClickLabel::ClickLabel(const QString& name, QWidget* parent) : QLabel(parent)
{
    static const bool factory = (QAccessible::installFactory(textAreaFactory), true);
    Q_UNUSED(factory);
    setObjectName(name);
    setTextFormat(Qt::PlainText);  // a script line holding "<b>" stays text
    // The label paints its own background (paintEvent), so a new line does
    // not repaint the window under it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ClickLabel::paintEvent(QPaintEvent* e)
{
    // What lies under the label: the nearest widget below it that fills its
    // background, as the window does.
    const QWidget* under = parentWidget();
    while (under && !under->autoFillBackground() && !under->isWindow())
        under = under->parentWidget();
    const QWidget* back = autoFillBackground() || !under ? this : under;
    {
        QPainter p(this);
        p.fillRect(e->rect(), back->palette().brush(back->backgroundRole()));
    }
    QLabel::paintEvent(e);
}

short ClickLabel::buttonCode(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return Left;
    case Qt::RightButton: return Right;
    case Qt::MiddleButton: return Middle;
    default: return 0;
    }
}

void ClickLabel::mousePressEvent(QMouseEvent* e)
{
    pressed_ = e->button();
    emit MouseDown(buttonCode(e->button()));
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* e)
{
    const bool same = e->button() == pressed_;
    pressed_ = Qt::NoButton;
    if (same && (e->button() == Qt::LeftButton || e->button() == Qt::RightButton)
        && rect().contains(e->position().toPoint()))
        emit Click();
}

// ---- what a screen reader gets ----

namespace {

// The text area as text: Qt's own face for a label has a name only, which
// would be the whole page again at every line. A paragraph, not a label:
// Orca passes over every change of a label.
class TextAreaAccessible final : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit TextAreaAccessible(ClickLabel* l) : QAccessibleWidget(l, QAccessible::Paragraph) {}

    void* interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Each line ends with a break and the caret stands after the last: a
    // reader given the focus reads the line at the caret, which is then
    // empty, and not a line the game says as it comes.
    QString text(int start, int end) const override
    {
        const QString s = readable();
        start = std::clamp(start, 0, int(s.size()));
        end = end < 0 ? int(s.size()) : std::clamp(end, start, int(s.size()));
        return s.mid(start, end - start);
    }
    int characterCount() const override { return int(readable().size()); }

    // Read only, with nothing selected; the caret is after the last line.
    void selection(int, int* start, int* end) const override { *start = *end = 0; }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return characterCount(); }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // One run without attributes: a reader splits the text it reads at
    // the runs, and empty ones lose the last character of a line.
    QString attributes(int, int* start, int* end) const override
    {
        *start = 0;
        *end = characterCount();
        return {};
    }

private:
    QString readable() const
    {
        const QString& s = static_cast<ClickLabel*>(widget())->spokenText();
        return s.isEmpty() ? s : s + QLatin1Char('\n');
    }
};

QAccessibleInterface* textAreaFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("ClickLabel") && object && object->isWidgetType())
        return new TextAreaAccessible(static_cast<ClickLabel*>(object));
    return nullptr;
}

}  // namespace

// The text as a reader gets it ends with a line break when there is any:
// the first line comes with it, and the last goes with it.
void ClickLabel::tell(const SpokenText::Change& change, const QString& now)
{
    const QChar lineEnd(QLatin1Char('\n'));
    if (!change.removed.isEmpty()) {
        spoken_ = spoken_.mid(change.removed.size());
        QAccessibleTextRemoveEvent removed(this, 0, change.removed + (spoken_.isEmpty() ? QString(lineEnd) : QString()));
        QAccessible::updateAccessibility(&removed);
    }
    const bool wasEmpty = spoken_.isEmpty();
    spoken_ = now;
    if (!change.inserted.isEmpty()) {
        QAccessibleTextInsertEvent inserted(this, change.insertedAt, change.inserted + (wasEmpty ? QString(lineEnd) : QString()));
        QAccessible::updateAccessibility(&inserted);
    }
}

#include "app/WindowPlacement.h"

#include "core/Layout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <cmath>

namespace {

// Calls `changed` at each event of the window that may come with a new frame.
class FrameWatch : public QObject {
public:
    FrameWatch(std::function<void()> changed, QObject* parent) : QObject(parent), changed_(std::move(changed)) {}

    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            changed_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
};

// Counts how deeply a procedure is nested in itself while it runs.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(++depth) {}
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// Setting the width may raise Resize inside Resize once; a window manager
// that keeps answering with another size must not recurse without end.
constexpr int kMaxResizeNesting = 3;

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window, std::function<void()> layOut)
    : QObject(&window), w_(window), layOut_(std::move(layOut))
{
}

void WindowPlacement::setStartHeight()
{
    startHeightTw_ = layout::windowHeightTw(ScreenWidthTw(), ScreenHeightTw());
    setHeightTw(startHeightTw_);
}

void WindowPlacement::resize()
{
    if (resizeDepth_ >= kMaxResizeNesting)
        return;
    const NestingGuard nesting(resizeDepth_);

    setWidthTw(static_cast<double>(layout::windowWidthTw(HeightTw())));
    setLeftTw((ScreenWidthTw() - WidthTw()) / 2);
    setTopTw((ScreenHeightTw() - HeightTw()) / 2);
    layOut_();
}

void WindowPlacement::shown()
{
    // A window manager that frames the window without moving its inside
    // raises no Move or Resize of the widget; its window hears of it.
    QWindow* w = w_.windowHandle();
    if (w && !frameWatch_) {
        frameWatch_ = new FrameWatch([this] { followFrame(); }, this);
        w->installEventFilter(frameWatch_);
    }
}

void WindowPlacement::resized()
{
    if (!followFrame())
        resize();
}

void WindowPlacement::moved() { followFrame(); }

// The Resize that setting the height raises then sizes and places the
// framed window (or, if the inside keeps its height, a layout run here
// does).
bool WindowPlacement::followFrame()
{
    const QMargins now = frame();
    if (now == frame_ || startHeightTw_ <= 0)
        return false;
    frame_ = now;
    const int before = w_.height();
    setHeightTw(startHeightTw_);
    if (w_.height() == before)
        resize();
    return true;
}

const QScreen* WindowPlacement::currentScreen() const
{
    return w_.screen() ? w_.screen() : QGuiApplication::primaryScreen();
}

double WindowPlacement::twipsPerPixel() const
{
    const QScreen* s = currentScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double WindowPlacement::ScreenWidthTw() const
{
    const QScreen* s = currentScreen();
    return s ? s->geometry().width() * twipsPerPixel() : 0;
}

double WindowPlacement::ScreenHeightTw() const
{
    const QScreen* s = currentScreen();
    return s ? s->geometry().height() * twipsPerPixel() : 0;
}

// The outer size includes the frame the window manager adds, as the platform
// tells it now (QWidget's own idea of the frame is brought up to date only
// by later events); before the window exists it has none.
QMargins WindowPlacement::frame() const
{
    const QWindow* w = w_.windowHandle();
    return w ? w->frameMargins() : QMargins();
}

double WindowPlacement::HeightTw() const
{
    const QMargins m = frame();
    return (w_.height() + m.top() + m.bottom()) * twipsPerPixel();
}

double WindowPlacement::WidthTw() const
{
    const QMargins m = frame();
    return (w_.width() + m.left() + m.right()) * twipsPerPixel();
}

void WindowPlacement::setHeightTw(double tw)
{
    const QMargins m = frame();
    w_.setFixedHeight(std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.top() - m.bottom()));
}

void WindowPlacement::setWidthTw(double tw)
{
    const QMargins m = frame();
    w_.setFixedWidth(std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.left() - m.right()));
}

// The window's left and top are its frame's; the inside is placed below and
// right of the frame.
void WindowPlacement::setLeftTw(double tw)
{
    const int left = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().left();
    w_.setGeometry(QRect(QPoint(left, w_.geometry().y()), w_.size()));
}

void WindowPlacement::setTopTw(double tw)
{
    const int top = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().top();
    w_.setGeometry(QRect(QPoint(w_.geometry().x(), top), w_.size()));
}

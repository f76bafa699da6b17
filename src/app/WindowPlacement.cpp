#include "app/WindowPlacement.h"

#include "app/FixedSize.h"
#include "core/Layout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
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

// How long after the last placement the window's place is asked for again,
// and how long a shown window's frame must keep still to be followed.
constexpr int kSettleMs = 150;
constexpr int kFrameSettleMs = 50;

}  // namespace

WindowPlacement::WindowPlacement(QWidget& window, std::function<void()> layOut)
    : QObject(&window), w_(window), layOut_(std::move(layOut))
{
    settle_ = new QTimer(this);
    settle_->setSingleShot(true);
    settle_->setInterval(kSettleMs);
    connect(settle_, &QTimer::timeout, this, [this] { placeAgain(); });
    frameSettle_ = new QTimer(this);
    frameSettle_->setSingleShot(true);
    frameSettle_->setInterval(kFrameSettleMs);
    connect(frameSettle_, &QTimer::timeout, this, [this] { applyFrame(); });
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
    if (w_.isVisible())
        settle_->start();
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

// While a window manager frames and sizes a shown window, requests for its
// size and place cross its answers, and one of those answers may put the
// window back where an earlier request had it: under openbox at
// QT_SCALE_FACTOR=1.5, where the frame's margins round to whole pixels in
// two steps and the window is sized twice, once in a few starts the window
// stood where it was placed before it was framed, a title bar's height
// above the centre, while Qt believed it centred (so asking for the same
// place again sends nothing). Once the requests have stopped, the frame's
// place is asked for once more, a request Qt always sends.
void WindowPlacement::placeAgain()
{
    QWindow* w = w_.windowHandle();
    if (!w || !w_.isVisible())
        return;
    const double tpp = twipsPerPixel();
    w->setFramePosition(QPoint(static_cast<int>(std::lround((ScreenWidthTw() - WidthTw()) / 2 / tpp)),
                               static_cast<int>(std::lround((ScreenHeightTw() - HeightTw()) / 2 / tpp))));
}

// A shown window's frame is followed once it has kept still for a moment:
// at scale factors that round, its margins come in two steps, and sizing
// and placing the window at each step crossed the window manager's answers
// (see placeAgain).
bool WindowPlacement::followFrame()
{
    const QMargins now = frame();
    if (now == frame_ || startHeightTw_ <= 0)
        return false;
    if (w_.isVisible()) {
        frameSettle_->start();
        return true;
    }
    return applyFrame();
}

// The Resize that setting the height raises then sizes and places the
// framed window (or, if the inside keeps its height, a layout run here
// does).
bool WindowPlacement::applyFrame()
{
    const QMargins now = frame();
    if (now == frame_ || startHeightTw_ <= 0)
        return false;
    frame_ = now;
    const int before = w_.minimumHeight();
    setHeightTw(startHeightTw_);
    if (w_.minimumHeight() == before)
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
// by later events); before the window exists it has none. The inside's size
// is the fixed size last set, not the widget's: a shown window takes a new
// size only once the window manager has answered, and a width reckoned from
// the old height, or a place set with the old size, asks for a size again
// that was already left behind. At scale factors that round (1.5) those
// requests and the window manager's answers crossed, and a window ended
// placed as if it had no title bar.
QMargins WindowPlacement::frame() const
{
    const QWindow* w = w_.windowHandle();
    return w ? w->frameMargins() : QMargins();
}

double WindowPlacement::HeightTw() const
{
    const QMargins m = frame();
    return (w_.minimumHeight() + m.top() + m.bottom()) * twipsPerPixel();
}

double WindowPlacement::WidthTw() const
{
    const QMargins m = frame();
    return (w_.minimumWidth() + m.left() + m.right()) * twipsPerPixel();
}

void WindowPlacement::setHeightTw(double tw)
{
    const QMargins m = frame();
    setFixedHeightSteadily(w_, std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.top() - m.bottom()));
}

void WindowPlacement::setWidthTw(double tw)
{
    const QMargins m = frame();
    setFixedWidthSteadily(w_, std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.left() - m.right()));
}

// The window's left and top are its frame's; the inside is placed below and
// right of the frame.
void WindowPlacement::setLeftTw(double tw)
{
    const int left = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().left();
    w_.setGeometry(QRect(QPoint(left, w_.geometry().y()), w_.minimumSize()));
}

void WindowPlacement::setTopTw(double tw)
{
    const int top = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().top();
    w_.setGeometry(QRect(QPoint(w_.geometry().x(), top), w_.minimumSize()));
}

// The window: its controls as the game creates them, start-up (Load) and
// the first new game (Activate), the view the game draws through, and the
// toolkit glue for window events and sizes.
#include "app/Fom.h"

#include "app/FocusButton.h"
#include "app/Layout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cmath>

namespace {

QString element(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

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

// The music starts after the first frame, or this long after the window
// was shown when no frame comes.
constexpr int kMusicAtTheLatestMs = 250;

}  // namespace

Fom::Fom(const QString& appDir, std::uint32_t seed, Mci& mci, QWidget* parent)
    : QWidget(parent), dataDir_(appDir), game_(std::make_unique<Game>(*this, seed, mci))
{
    setObjectName(QStringLiteral("Fom"));
    setWindowTitle(QStringLiteral("もけろさん"));
    // A fixed border with a close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    const double tpp = twipsPerPixel();
    setFixedSize(qRound(10215 / tpp), qRound(6870 / tpp));
    setAutoFillBackground(true);

    keyClock_.start();
    createControls();
    FormLoad();
}

Fom::~Fom() = default;

QPushButton* Fom::makeButton(const QString& name, QWidget* parent)
{
    auto* b = new FocusButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    b->installEventFilter(this);  // keys and focus: FomKeys.cpp
    return b;
}

QLabel* Fom::makeLabel(const QString& name, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(Qt::PlainText);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return l;
}

void Fom::createControls()
{
    TimSay = new GameTimer(QStringLiteral("TimSay"), false, 0, this);
    connect(TimSay, &GameTimer::Timer, this, [this] { game_->TimSayTimer(); });

    PicCom = new PicturePanel(QStringLiteral("PicCom"), this);

    E = new PicturePanel(QStringLiteral("E"), this);
    E->hide();

    Pic = new PicturePanel(QStringLiteral("Pic"), this);
    BgmTim = new GameTimer(QStringLiteral("BgmTim"), true, 1, Pic);
    // While the music has a while left to play, the poll's ticks could not
    // find it stopped: the timer skips them instead of waking the game a
    // thousand times a second for nothing.
    connect(BgmTim, &GameTimer::Timer, this, [this] { BgmTim->skipFor(game_->BgmTimTimer()); });
    TimMokero = new GameTimer(QStringLiteral("TimMokero"), false, 10000, Pic);
    connect(TimMokero, &GameTimer::Timer, this, [this] { game_->TimMokeroTimer(); });

    Lbl = new ClickLabel(QStringLiteral("Lbl"), this);
    Lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Lbl->setWordWrap(true);
    // A name of its own keeps the label from telling its whole text as its
    // name at every line; what a reader hears as the name is in ClickLabel.
    Lbl->setAccessibleName(QStringLiteral("本文"));
    Lbl->setAccessibleDescription(QStringLiteral("本文"));
    Lbl->installEventFilter(this);
    // The text area holds the focus whenever no button does, so that a
    // screen reader follows what it says.
    Lbl->setFocus();
    connect(Lbl, &ClickLabel::MouseDown, this, [this](short b) { game_->LblMouseDown(b); });
    connect(Lbl, &ClickLabel::Click, this, [this] { game_->LblClick(); });

    PicRepBak = new PicturePanel(QStringLiteral("PicRepBak"), this);
    PicRepBak->hide();
    ComRep = makeButton(QStringLiteral("ComRep"), PicRepBak);
    connect(ComRep, &QPushButton::clicked, this, [this] { game_->ComRepClick(); });

    // Element 0 of each control array; start-up creates the others.
    PicRep.push_back(new PicturePanel(element("PicRep", 0), PicRepBak));
    LblRep.push_back(makeLabel(element("LblRep", 0), PicRepBak));
    LblRep[0]->setAttribute(Qt::WA_TranslucentBackground);

    for (int i = 0; i < 2; ++i) {
        QWidget* on = i == 0 ? static_cast<QWidget*>(PicCom) : PicRepBak;
        auto* see = makeButton(element("ComRepSee", i), on);
        see->setText(QStringLiteral("レポート"));
        connect(see, &QPushButton::clicked, this, [this, i] { game_->ComRepSeeClick(i); });
        ComRepSee.push_back(see);
        LblSeikai.push_back(makeLabel(element("LblSeikai", i), on));
    }

    Com.push_back(makeButton(element("Com", 0), PicCom));
    connect(Com[0], &QPushButton::clicked, this, [this] { game_->ComClick(0); });
}

void Fom::FormLoad()
{
    // The controls that start-up creates come first, so that the captions
    // dealt below have their buttons.
    for (int n = 1; n <= 9; ++n) {
        auto* pic = new PicturePanel(element("PicRep", n), PicRepBak);
        pic->hide();
        PicRep.push_back(pic);
        auto* lbl = makeLabel(element("LblRep", n), PicRepBak);
        lbl->setAttribute(Qt::WA_TranslucentBackground);
        lbl->hide();
        LblRep.push_back(lbl);
    }
    for (int n = 1; n < kMoods; ++n) {
        auto* b = makeButton(element("Com", n), PicCom);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, n] { game_->ComClick(n); });
        Com.push_back(b);
    }

    game_->FormLoad(dataDir_, Game::Music::Later);

    loadHeightTw_ = layout::windowHeightTw(ScreenWidthTw(), ScreenHeightTw());
    setHeightTw(loadHeightTw_);
}

// The first new game starts when the window is first shown or first
// activated, whichever comes first; later activations (coming back from
// another program) start nothing.
void Fom::firstActivation()
{
    if (activatedOnce_)
        return;
    activatedOnce_ = true;
    FormActivate();
}

bool Fom::event(QEvent* e)
{
    // Before QWidget's own handling, which would move the focus on Tab.
    if (e->type() == QEvent::KeyPress && keyPressed(*static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::KeyRelease)
        keyReleased(*static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::Paint && !musicStarted_)
        startMusicSoon(0);  // after this first frame is on screen
    if (e->type() == QEvent::WindowActivate && !activatedOnce_) {
        QWidget::event(e);
        firstActivation();
        return true;
    }
    return QWidget::event(e);
}

// On Windows a window's first activation comes before its first paint. Qt
// on X11 paints first and activates later, or, with no window manager, not
// at all. Painting waits for the event loop, so a new game started as soon
// as the window is shown makes the first frame a player sees the opening's
// title picture; and a message box it opens stands over the shown window.
void Fom::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    if (visible) {
        firstActivation();
        // A window that is not painted (started minimised) still plays.
        startMusicSoon(kMusicAtTheLatestMs);
    }
}

void Fom::startMusicSoon(int ms)
{
    QTimer::singleShot(ms, this, [this] {
        if (musicStarted_)
            return;
        musicStarted_ = true;
        game_->startMusic();
    });
}

void Fom::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // A window manager that frames the window without moving its inside
    // raises no Move or Resize of the widget; its window hears of it.
    QWindow* w = windowHandle();
    if (w && !frameWatch_) {
        frameWatch_ = new FrameWatch([this] { followFrame(); }, this);
        w->installEventFilter(frameWatch_);
    }
    activateWindow();  // the keyboard's focus, also with no window manager
}

void Fom::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (!followFrame())
        FormResize();
}

void Fom::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    followFrame();
}

// The window's size rules are of its outer size, frame included. Some
// platforms tell the frame before the first show (Windows, Qt's offscreen
// platform), X11 window managers only once they have framed the shown
// window. Whenever the frame differs from the one the height was set for,
// start-up's outer height is set again; the Resize it raises then sizes and
// places the framed window (or, if the inside keeps its height, a layout
// run here does).
bool Fom::followFrame()
{
    const QMargins now = frame();
    if (now == frame_ || loadHeightTw_ <= 0)
        return false;
    frame_ = now;
    const int before = height();
    setHeightTw(loadHeightTw_);
    if (height() == before)
        FormResize();
    return true;
}

void Fom::showMessage(const QString& text)
{
    if (messageBox_) {
        messageBox_(text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

const QScreen* Fom::currentScreen() const
{
    return screen() ? screen() : QGuiApplication::primaryScreen();
}

double Fom::twipsPerPixel() const
{
    const QScreen* s = currentScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double Fom::ScreenWidthTw() const
{
    const QScreen* s = currentScreen();
    return s ? s->geometry().width() * twipsPerPixel() : 0;
}

double Fom::ScreenHeightTw() const
{
    const QScreen* s = currentScreen();
    return s ? s->geometry().height() * twipsPerPixel() : 0;
}

// The outer size includes the frame the window manager adds, as the platform
// tells it now (QWidget's own idea of the frame is brought up to date only
// by later events); before the window exists it has none.
QMargins Fom::frame() const
{
    const QWindow* w = windowHandle();
    return w ? w->frameMargins() : QMargins();
}

double Fom::HeightTw() const
{
    const QMargins m = frame();
    return (height() + m.top() + m.bottom()) * twipsPerPixel();
}

double Fom::WidthTw() const
{
    const QMargins m = frame();
    return (width() + m.left() + m.right()) * twipsPerPixel();
}

void Fom::setHeightTw(double tw)
{
    const QMargins m = frame();
    setFixedHeight(std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.top() - m.bottom()));
}

void Fom::setWidthTw(double tw)
{
    const QMargins m = frame();
    setFixedWidth(std::max(1, static_cast<int>(std::lround(tw / twipsPerPixel())) - m.left() - m.right()));
}

// The window's left and top are its frame's; the inside is placed below and
// right of the frame.
void Fom::setLeftTw(double tw)
{
    const int left = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().left();
    setGeometry(QRect(QPoint(left, geometry().y()), size()));
}

void Fom::setTopTw(double tw)
{
    const int top = static_cast<int>(std::lround(tw / twipsPerPixel())) + frame().top();
    setGeometry(QRect(QPoint(geometry().x(), top), size()));
}

// ---- the view ----

void Fom::showText(const QString& text)
{
    Lbl->setText(SpokenText::visible(text));
    spoken_.show(text);
    tellLater();
}

void Fom::showScore(const QString& text)
{
    for (QLabel* l : LblSeikai) {
        // The name first: a label with a name of its own then tells the new
        // name once, rather than its bare text as well.
        l->setAccessibleName(QStringLiteral("点数: ") + text);
        l->setText(text);
    }
    spoken_.showScore(text);
    tellLater();
}

void Fom::showReportSlot(int n, const QString& text)
{
    LblRep[n]->setAccessibleName(QStringLiteral("%1: %2").arg(n).arg(SpokenText::visible(text)));
    LblRep[n]->setText(text);
}
void Fom::showAnswerCaption(int n, const QString& text) { Com[n]->setText(text); }

void Fom::setPanelShown(Panel panel, bool shown)
{
    QWidget* w = panel == Panel::Pic ? static_cast<QWidget*>(Pic)
                 : panel == Panel::PicCom ? PicCom
                                          : PicRepBak;
    QWidget* focused = QApplication::focusWidget();
    w->setVisible(shown);
    keepFocusInPanel(focused);
}

void Fom::clearPic() { Pic->clearDrawing(); }
void Fom::drawPic(const QImage& picture)
{
    E->resize(picture.size());
    Pic->drawStretched(picture);
}
void Fom::clearPicRep(int n) { PicRep[n]->clearDrawing(); }
void Fom::drawPicRep(int n, const Picture& picture)
{
    E->resize(picture.size());
    PicRep[n]->drawStretched(picture);
}

void Fom::setTimerInterval(Timer t, int ms) { timer(t)->setInterval(ms); }
void Fom::setTimerEnabled(Timer t, bool on) { timer(t)->setEnabled(on); }

// The window: its controls as the game creates them, start-up (Load) and
// the first new game (Activate), the view the game draws through, and the
// toolkit's events passed on to the window's parts.
#include "app/Fom.h"

#include "app/Announcer.h"
#include "app/BacklogView.h"
#include "app/ClickLabel.h"
#include "app/FocusButton.h"
#include "app/FramePacer.h"
#include "app/GameTimer.h"
#include "app/KeyboardDriver.h"
#include "app/PicturePanel.h"
#include "app/StartUp.h"
#include "app/WindowPlacement.h"
#include "game/Keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTimer>

namespace {

QString element(const char* array, int index) { return Controls::element(array, index); }

}  // namespace

Fom::Fom(const QString& appDir, std::uint32_t seed, Mci& mci, QWidget* parent)
    : QWidget(parent), dataDir_(appDir), game_(std::make_unique<Game>(*this, seed, mci))
{
    setObjectName(QStringLiteral("Fom"));
    setWindowTitle(QStringLiteral("もけろさん"));
    // A fixed border with a close button only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    placement_ = new WindowPlacement(*this, [this] { layOut(); });
    const double tpp = placement_->twipsPerPixel();
    setFixedSize(qRound(10215 / tpp), qRound(6870 / tpp));
    setAutoFillBackground(true);
    // Skip mode's lines come every millisecond; the window paints at most
    // once a refresh of the screen.
    new FramePacer(this);

    backlog_ = new BacklogView(*this, c_, [this](const QString& text) { say(text); });
    keys_ = new KeyboardDriver(*this, c_, *game_, *backlog_, [this](const QString& help) { showMessage(help); });
    announcer_ = new Announcer(
        this,
        [this](const SpokenText::Change& change, const QString& now) {
            // A page of a script that the text area no longer shows has been
            // read: the backlog keeps it (not the hints of the choice phase).
            if (toldInScript_ && !change.removed.isEmpty())
                backlog_->add(change.removed);
            toldInScript_ = keys::phaseOf(state()) == keys::Phase::Script;
            c_.Lbl->tell(change, now);
        },
        [this] { return keys::phaseOf(state()) != keys::Phase::Script; },
        [this] { return keys::phaseOf(state()) == keys::Phase::Script && !state().PageStop; });
    startUp_ = new StartUp([this] { FormActivate(); }, [this] { game_->startMusic(); }, this);
    createControls();
    FormLoad();
}

Fom::~Fom() = default;

QPushButton* Fom::makeButton(const QString& name, QWidget* parent)
{
    auto* b = new FocusButton(parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    keys_->watch(b);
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
    c_.TimSay = new GameTimer(QStringLiteral("TimSay"), false, 0, this);
    connect(c_.TimSay, &GameTimer::Timer, this, [this] { game_->TimSayTimer(); });

    c_.PicCom = new PicturePanel(QStringLiteral("PicCom"), this);

    c_.Pic = new PicturePanel(QStringLiteral("Pic"), this);
    c_.BgmTim = new GameTimer(QStringLiteral("BgmTim"), true, 1, c_.Pic);
    // While the music has a while left to play, the poll's ticks could not
    // find it stopped: the timer skips them instead of waking the game a
    // thousand times a second for nothing.
    connect(c_.BgmTim, &GameTimer::Timer, this, [this] { c_.BgmTim->skipFor(game_->BgmTimTimer()); });
    c_.TimMokero = new GameTimer(QStringLiteral("TimMokero"), false, 10000, c_.Pic);
    connect(c_.TimMokero, &GameTimer::Timer, this, [this] { game_->TimMokeroTimer(); });

    c_.Lbl = new ClickLabel(QStringLiteral("Lbl"), this);
    c_.Lbl->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    c_.Lbl->setWordWrap(true);
    // A name of its own keeps the label from telling its whole text as its
    // name at every line; the lines are said by the Announcer.
    c_.Lbl->setAccessibleName(QStringLiteral("本文"));
    c_.Lbl->setAccessibleDescription(QStringLiteral("本文"));
    keys_->watch(c_.Lbl);
    // The text area holds the focus whenever no button does, so that a
    // screen reader follows what it says.
    c_.Lbl->setFocus();
    connect(c_.Lbl, &ClickLabel::MouseDown, this, [this](short b) { game_->LblMouseDown(b); });
    connect(c_.Lbl, &ClickLabel::Click, this, [this] { game_->LblClick(); });

    c_.PicRepBak = new PicturePanel(QStringLiteral("PicRepBak"), this);
    c_.PicRepBak->hide();
    c_.ComRep = makeButton(QStringLiteral("ComRep"), c_.PicRepBak);
    connect(c_.ComRep, &QPushButton::clicked, this, [this] { game_->ComRepClick(); });

    // Element 0 of each control array; start-up creates the others.
    c_.PicRep.push_back(new PicturePanel(element("PicRep", 0), c_.PicRepBak));
    c_.LblRep.push_back(makeLabel(element("LblRep", 0), c_.PicRepBak));
    c_.LblRep[0]->setAttribute(Qt::WA_TranslucentBackground);

    for (int i = 0; i < 2; ++i) {
        QWidget* on = i == 0 ? static_cast<QWidget*>(c_.PicCom) : c_.PicRepBak;
        auto* see = makeButton(element("ComRepSee", i), on);
        see->setText(QStringLiteral("レポート"));
        connect(see, &QPushButton::clicked, this, [this, i] { game_->ComRepSeeClick(i); });
        c_.ComRepSee.push_back(see);
        c_.LblSeikai.push_back(makeLabel(element("LblSeikai", i), on));
    }

    c_.Com.push_back(makeButton(element("Com", 0), c_.PicCom));
    connect(c_.Com[0], &QPushButton::clicked, this, [this] { game_->ComClick(0); });
}

void Fom::FormLoad()
{
    // The controls that start-up creates come first, so that the captions
    // dealt below have their buttons.
    for (int n = 1; n <= 9; ++n) {
        auto* pic = new PicturePanel(element("PicRep", n), c_.PicRepBak);
        pic->hide();
        c_.PicRep.push_back(pic);
        auto* lbl = makeLabel(element("LblRep", n), c_.PicRepBak);
        lbl->setAttribute(Qt::WA_TranslucentBackground);
        lbl->hide();
        c_.LblRep.push_back(lbl);
    }
    for (int n = 1; n < ::kMoods; ++n) {
        auto* b = makeButton(element("Com", n), c_.PicCom);
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, n] { game_->ComClick(n); });
        c_.Com.push_back(b);
    }

    game_->FormLoad(dataDir_, Game::Music::Later);

    placement_->setStartHeight();
}

void Fom::FormResize() { placement_->resize(); }

bool Fom::event(QEvent* e)
{
    // Before QWidget's own handling, which would move the focus on Tab.
    if (e->type() == QEvent::KeyPress && keys_->keyPressed(*static_cast<QKeyEvent*>(e)))
        return true;
    if (e->type() == QEvent::KeyRelease)
        keys_->keyReleased(*static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::Paint)
        startUp_->painting();
    if (e->type() == QEvent::WindowActivate && !startUp_->activated()) {
        QWidget::event(e);
        startUp_->activate();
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
    if (visible)
        startUp_->shown();
}

void Fom::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    placement_->shown();
    activateWindow();  // the keyboard's focus, also with no window manager
}

void Fom::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    placement_->resized();
}

void Fom::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    placement_->moved();
}

void Fom::wheelEvent(QWheelEvent* e) { keys_->wheel(*e); }

void Fom::mousePressEvent(QMouseEvent* e)
{
    keys_->mousePressed();
    QWidget::mousePressEvent(e);
}

void Fom::showMessage(const QString& text)
{
    if (messageBox_) {
        messageBox_(text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::NoIcon, windowTitle(), text, QMessageBox::Ok, this);
    // The message quotes a name from the data folder: as rich text,
    // "<img src=…>" would load a file and "<a href>" be a live link.
    box->setTextFormat(Qt::PlainText);
    // In the game's text size, not the desktop's: on a large screen the
    // game's own text is large, and the desktop's font would be tiny there.
    box->setFont(c_.Lbl->font());
    box->exec();
    // With a screen reader listening to keys, Qt holds each key until the
    // reader has answered, and never frees one whose widget is gone by then
    // (Qt 6.4): the box stays, hidden, until the key that closed it is
    // through (Qt waits 100 ms for an answer).
    QTimer::singleShot(1000, box, &QObject::deleteLater);
}

void Fom::say(const QString& text) { announcer_->say(text); }

// ---- the view ----

void Fom::showText(const QString& text)
{
    c_.Lbl->setText(SpokenText::visible(text));
    announcer_->textShown(text);
}

void Fom::showScore(const QString& text)
{
    for (QLabel* l : c_.LblSeikai) {
        // The name first: a label with a name of its own then tells the new
        // name once, rather than its bare text as well.
        l->setAccessibleName(QStringLiteral("点数: ") + text);
        l->setText(text);
    }
    announcer_->scoreShown(text);
}

void Fom::showReportSlot(int n, const QString& text)
{
    c_.LblRep[n]->setAccessibleName(Announcer::slotName(n, text));
    c_.LblRep[n]->setText(text);
}
void Fom::showAnswerCaption(int n, const QString& text) { c_.Com[n]->setText(text); }

void Fom::setPanelShown(Panel panel, bool shown)
{
    QWidget* w = panel == Panel::Pic ? static_cast<QWidget*>(c_.Pic)
                 : panel == Panel::PicCom ? c_.PicCom
                                          : c_.PicRepBak;
    QWidget* focused = QApplication::focusWidget();
    w->setVisible(shown);
    keys_->panelChanged(focused);
    if (panel == Panel::PicRepBak && shown)
        announcer_->boardShown(state().LblRepText, state().LblSeikaiText);
}

void Fom::clearPic() { c_.Pic->clearDrawing(); }
void Fom::drawPic(const QImage& picture) { c_.Pic->drawStretched(picture); }
void Fom::clearPicRep(int n) { c_.PicRep[n]->clearDrawing(); }
void Fom::drawPicRep(int n, const Picture& picture) { c_.PicRep[n]->drawStretched(picture); }

void Fom::setTimerInterval(Timer t, int ms) { timer(t)->setInterval(ms); }
void Fom::setTimerEnabled(Timer t, bool on) { timer(t)->setEnabled(on); }

// The game's one window, where the window's parts are put together: it
// creates the controls (named as the game names them, see app/Controls.h),
// shows the game's state through the view interface and forwards the
// toolkit's events to the game's procedures and to the parts that place the
// window (WindowPlacement), drive the keyboard (KeyboardDriver), tell the
// screen reader (Announcer) and order the first moments (StartUp). The
// layout is in FomLayout.cpp. Only app/ knows about widgets; the game lives
// in game/ (see core/GameState.h for the names).
#pragma once

#include "app/Controls.h"
#include "core/View.h"
#include "game/Game.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>

class Announcer;
class BacklogView;
class KeyboardDriver;
class Mci;
class QLabel;
class QPushButton;
class StartUp;
class WindowPlacement;

class Fom : public QWidget, public View {
    Q_OBJECT
public:
    // `appDir` is the folder that holds the data folder (the program's own
    // folder in the game); `seed` seeds the one random sequence; `mci` is the
    // command-string audio layer the music is played through.
    Fom(const QString& appDir, std::uint32_t seed, Mci& mci, QWidget* parent = nullptr);
    ~Fom() override;

    Game& game() { return *game_; }
    GameState& state() { return game_->state; }
    WindowPlacement& placement() { return *placement_; }

    // ---- window events ----
    void FormLoad();
    void FormResize();
    void FormActivate() { game_->FormActivate(); }

    // The modal message of a script that cannot be started. Tests replace it
    // so that nothing waits for a click.
    void setMessageBox(std::function<void(const QString&)> show) { messageBox_ = std::move(show); }

    // Showing the window first starts the first new game.
    void setVisible(bool visible) override;

    // ---- the view ----
    void showText(const QString& text) override;
    void showScore(const QString& text) override;
    void showReportSlot(int n, const QString& text) override;
    void showAnswerCaption(int n, const QString& text) override;
    void setPanelShown(Panel panel, bool shown) override;
    void clearPic() override;
    void drawPic(const QImage& picture) override;
    void clearPicRep(int n) override;
    void drawPicRep(int n, const Picture& picture) override;
    void setTimerInterval(Timer timer, int ms) override;
    void setTimerEnabled(Timer timer, bool on) override;
    void showMessage(const QString& text) override;

protected:
    bool event(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void createControls();
    QPushButton* makeButton(const QString& name, QWidget* parent);
    QLabel* makeLabel(const QString& name, QWidget* parent);
    GameTimer* timer(Timer t) const { return t == Timer::TimSay ? c_.TimSay : c_.TimMokero; }
    // Every control's place, colours and font, and the thumbnails
    // (FomLayout.cpp).
    void layOut();
    // Tells a screen reader a text that is not the text area's.
    void say(const QString& text);

    QString dataDir_;
    std::unique_ptr<Game> game_;
    std::function<void(const QString&)> messageBox_;
    Controls c_;
    // Children of the window, deleted with it.
    WindowPlacement* placement_ = nullptr;
    KeyboardDriver* keys_ = nullptr;
    BacklogView* backlog_ = nullptr;
    bool toldInScript_ = false;  // what the text area told last came from a script
    Announcer* announcer_ = nullptr;
    StartUp* startUp_ = nullptr;
};

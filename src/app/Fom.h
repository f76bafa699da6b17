// The game's one window: it creates the controls, lays them out, shows the
// game's state through the view interface and forwards the toolkit's events
// to the game's procedures. It is the only part of the program that knows
// about widgets; the game itself lives in game/ (see core/GameState.h for
// the names).
#pragma once

#include "app/ClickLabel.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"
#include "app/SpokenText.h"
#include "core/View.h"
#include "game/Game.h"
#include "game/Keys.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QMargins>
#include <QPushButton>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Mci;

class Fom : public QWidget, public View {
    Q_OBJECT
public:
    static constexpr int kMoods = ::kMoods;

    // `appDir` is the folder that holds the data folder (the program's own
    // folder in the game); `seed` seeds the one random sequence; `mci` is the
    // command-string audio layer the music is played through.
    Fom(const QString& appDir, std::uint32_t seed, Mci& mci, QWidget* parent = nullptr);
    ~Fom() override;

    Game& game() { return *game_; }
    GameState& state() { return game_->state; }

    // ---- controls (owned by their Qt parents) ----
    GameTimer* TimSay = nullptr;
    PicturePanel* PicCom = nullptr;
    std::vector<QPushButton*> ComRepSee;  // 0 on PicCom, 1 on PicRepBak
    std::vector<QPushButton*> Com;        // answer buttons on PicCom
    std::vector<QLabel*> LblSeikai;       // 0 on PicCom, 1 on PicRepBak
    PicturePanel* E = nullptr;            // hidden scratch picture
    PicturePanel* Pic = nullptr;
    GameTimer* BgmTim = nullptr;
    GameTimer* TimMokero = nullptr;
    PicturePanel* PicRepBak = nullptr;
    QPushButton* ComRep = nullptr;
    std::vector<PicturePanel*> PicRep;
    std::vector<QLabel*> LblRep;
    ClickLabel* Lbl = nullptr;

    // ---- window events ----
    void FormLoad();
    void FormResize();
    void FormActivate() { game_->FormActivate(); }

    // The modal message of a script that cannot be started. Tests replace it
    // so that nothing waits for a click.
    void setMessageBox(std::function<void(const QString&)> show) { messageBox_ = std::move(show); }

    // Showing the window first starts the first new game.
    void setVisible(bool visible) override;

    // Twips per pixel on this window's screen (15 at 96 dpi).
    double twipsPerPixel() const;
    // The window's outer size and place, and the screen's size, in twips.
    double HeightTw() const;
    double WidthTw() const;
    void setHeightTw(double tw);
    void setWidthTw(double tw);
    void setLeftTw(double tw);
    void setTopTw(double tw);
    double ScreenWidthTw() const;
    double ScreenHeightTw() const;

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
    // The keyboard and the wheel (FomKeys.cpp).
    bool eventFilter(QObject* watched, QEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

private:
    void createControls();
    QPushButton* makeButton(const QString& name, QWidget* parent);
    QLabel* makeLabel(const QString& name, QWidget* parent);
    GameTimer* timer(Timer t) const { return t == Timer::TimSay ? TimSay : TimMokero; }
    // The screen the window is on, or the primary one before it is placed.
    const QScreen* currentScreen() const;
    void firstActivation();
    // Start-up's music, `ms` from now unless it has started by then.
    void startMusicSoon(int ms);
    // The frame around the window, as far as the platform knows it.
    QMargins frame() const;
    // Sets start-up's outer height again when the window's frame has
    // changed; true when it did.
    bool followFrame();

    // ---- keys, focus and screen readers (FomKeys.cpp) ----
    bool keyPressed(const QKeyEvent& e);
    void keyReleased(const QKeyEvent& e);
    void perform(const keys::Decision& d);
    // The buttons of the panel in front, top to bottom, left to right.
    std::vector<QPushButton*> focusOrder() const;
    QPushButton* focusedButton() const;
    void moveFocus(int step);
    // Buttons take the focus only while a key moves it.
    void setKeyboardFocus(bool on);
    void keepFocusInPanel(QWidget* focusedBefore);
    void tellLater();

    QString dataDir_;
    std::unique_ptr<Game> game_;
    std::function<void(const QString&)> messageBox_;
    bool activatedOnce_ = false;
    bool musicStarted_ = false;
    double loadHeightTw_ = 0;  // the outer height start-up set
    QMargins frame_;           // the frame that height was set for
    QObject* frameWatch_ = nullptr;
    int resizeDepth_ = 0;

    keys::Phase pressedIn_ = keys::Phase::Script;
    keys::HeldKeys held_;
    QElapsedTimer keyClock_;
    keys::WheelNotches wheel_;
    bool keyboardFocus_ = false;
    SpokenText spoken_;
    bool tellPending_ = false;
};

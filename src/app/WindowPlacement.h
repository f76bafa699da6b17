// The window's size and place in twips, as the game reckons them: of the
// outer window, frame included. Start-up sets the outer height from the
// screen; each resize sets the width from the height and centres the
// window on its screen, then lays out the controls. Some platforms tell the
// frame before the first show (Windows, Qt's offscreen platform), X11
// window managers only once they have framed the shown window; whenever the
// frame differs from the one the height was set for, start-up's height is
// set again.
#pragma once

#include <QElapsedTimer>
#include <QMargins>
#include <QPoint>
#include <QObject>
#include <functional>

class QScreen;
class QTimer;
class QWidget;

class WindowPlacement : public QObject {
public:
    // `layOut` places the controls inside `window` once it has its size.
    WindowPlacement(QWidget& window, std::function<void()> layOut);

    // Twips per pixel on the window's screen (15 at 96 dpi).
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

    // Start-up: the outer height from the screen's size.
    void setStartHeight();
    // The Resize handler: the width from the height, the place, the layout.
    void resize();

    // The window's own events, passed on after its handling of them.
    void shown();
    void resized();
    void moved();

private:
    // The screen the window is on, or the primary one before it is placed.
    const QScreen* currentScreen() const;
    // The frame around the window, as far as the platform knows it.
    QMargins frame() const;
    // Sets start-up's outer height again when the window's frame has
    // changed (for a shown window, a moment later); true when it did.
    bool followFrame();
    bool applyFrame();
    // Asks for the centred place once more, once the window has settled.
    void placeAgain();

    QWidget& w_;
    std::function<void()> layOut_;
    double startHeightTw_ = 0;  // the outer height start-up set
    QMargins frame_;            // the frame that height was set for
    QObject* frameWatch_ = nullptr;
    int resizeDepth_ = 0;
    QTimer* settle_ = nullptr;
    QTimer* frameSettle_ = nullptr;
    QPoint placed_;             // where the last placement put the inside
    QElapsedTimer placedAt_;
    int replaced_ = 0;
};

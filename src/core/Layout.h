// The window layout as plain arithmetic: the window's width from its height,
// the base font size, the font families, and every control's rectangle in
// pixels. Controls are placed on grids: the window's inner area is 8 by 6
// units inside a margin of 0.1 unit, the report board is 8 by 6, the choice
// panel 1 by 12. FomLayout.cpp applies the results to the widgets.
#pragma once

#include <QRect>
#include <QSize>
#include <QStringList>
#include <array>
#include <cstdint>

namespace layout {

constexpr int kSlots = 10;    // report slots on the board
constexpr int kAnswers = 10;  // answer buttons on the choice panel

// Below this outer height (in twips) the controls are left as they are.
constexpr double kMinHeightTw = 800;

// The nearest integer; at exactly half, the even one.
std::int64_t roundHalfEven(double x);

// The window's outer height in twips that start-up sets on a screen of this
// size: 8/10 of the screen's height, in single precision. Where that would
// make the 4 : 3 window wider than the screen (portrait and narrow screens),
// the height that gives a width of 8/10 of the screen's width instead.
double windowHeightTw(double screenWidthTw, double screenHeightTw);

// The window's outer width in twips for its outer height: the sixth of the
// height rounded to an integer, times 8 (a 4 : 3 outer shape). Computed in
// 64 bits, so tall screens keep the shape too.
std::int64_t windowWidthTw(double heightTw);

// The base font size in points: the whole part of the height / 1000. The
// slot labels use twice this, every other text once.
int fontSize(double heightTw);

// Font families able to show Japanese, in order of preference; the system's
// own font is used when none is installed.
QStringList fontFamilies();

// Every control's rectangle relative to the panel it lies on, in pixels.
struct Places {
    // On the window.
    QRect picRepBak, pic, lbl, picCom;
    // On the report board.
    std::array<QRect, kSlots> picRep, lblRep;
    QRect comRep, comRepSee1, lblSeikai1;
    // On the choice panel.
    std::array<QRect, kAnswers> com;
    QRect comRepSee0, lblSeikai0;
};

// The places for a window whose inner area is `inner` pixels. Each edge is
// rounded on its own, so controls that meet on the grid meet on the screen.
Places places(QSize inner);

}  // namespace layout

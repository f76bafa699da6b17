#include "core/Layout.h"

#include <cmath>

namespace layout {

namespace {

// A grid over a panel, in tenths of a unit: `across` by `down` tenths over
// `px`, with the grid's 0 lying `margin` tenths in from the panel's corner.
struct Grid {
    QSize px;
    int across;
    int down;
    int margin;
};

// round(tenths * px / units), half up; all values are non-negative.
int edge(int tenths, int px, int units)
{
    const std::int64_t num = std::int64_t(tenths) * px;
    return int((2 * num + units) / (2 * std::int64_t(units)));
}

// A rectangle given in tenths of the grid's unit.
QRect cell(const Grid& g, int left, int top, int width, int height)
{
    const int x0 = edge(g.margin + left, g.px.width(), g.across);
    const int x1 = edge(g.margin + left + width, g.px.width(), g.across);
    const int y0 = edge(g.margin + top, g.px.height(), g.down);
    const int y1 = edge(g.margin + top + height, g.px.height(), g.down);
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

constexpr int kUnit = 10;                        // tenths in one unit
constexpr int kBoardAcross = 8, kBoardDown = 6;  // the board's own grid
constexpr int kChoiceDown = kAnswers + 2;        // answers, "report", score

}  // namespace

std::int64_t roundHalfEven(double x)
{
    const double lower = std::floor(x);
    const double frac = x - lower;
    auto n = static_cast<std::int64_t>(lower);
    if (frac > 0.5 || (frac == 0.5 && n % 2 != 0))
        ++n;
    return n;
}

std::int64_t windowWidthTw(double heightTw) { return roundHalfEven(heightTw / 6) * 8; }

double windowHeightTw(double screenWidthTw, double screenHeightTw)
{
    const float height = static_cast<float>(screenHeightTw) / 10.0f * 8.0f;
    if (static_cast<double>(windowWidthTw(height)) <= screenWidthTw)
        return height;
    return static_cast<float>(screenWidthTw) / 10.0f * 8.0f / 4.0f * 3.0f;
}

int fontSize(double heightTw) { return static_cast<int>(std::floor(heightTw / 100 / 10)); }

QStringList fontFamilies()
{
    return {
        QStringLiteral("Noto Sans CJK JP"), QStringLiteral("IPAGothic"),
        QStringLiteral("IPAPGothic"),       QStringLiteral("IPAexGothic"),
        QStringLiteral("VL Gothic"),        QStringLiteral("VL PGothic"),
        QStringLiteral("Yu Gothic UI"),     QStringLiteral("Meiryo"),
        QStringLiteral("MS UI Gothic"),
    };
}

Places places(QSize inner)
{
    Places p;
    // The window's scale is 8.2 by 6.2 units from -0.1, -0.1.
    const Grid window{inner, 82, 62, 1};
    p.picRepBak = cell(window, 0, 0, 82, 62);
    p.pic = cell(window, 0, 0, 40, 40);
    p.lbl = cell(window, 0, 40, 80, 20);
    p.picCom = cell(window, 60, 0, 20, 60);

    const Grid board{p.picRepBak.size(), kBoardAcross * kUnit, kBoardDown * kUnit, 0};
    for (int n = 0; n < kSlots; ++n) {
        const int col = 4 * (n % 2) * kUnit, row = (n / 2) * kUnit;
        p.picRep[n] = cell(board, col, row, kUnit, kUnit);
        // One unit wide and three tall: a slot's mood wraps down over the
        // label rows of the two slots below.
        p.lblRep[n] = cell(board, col + kUnit, row, kUnit, 3 * kUnit);
    }
    const int lastRow = (kBoardDown - 1) * kUnit;
    p.comRep = cell(board, 0, lastRow, kUnit, kUnit);
    p.comRepSee1 = cell(board, kUnit, lastRow, kUnit, kUnit);
    p.lblSeikai1 = cell(board, 2 * kUnit, lastRow, kUnit, kUnit);

    const Grid choice{p.picCom.size(), kUnit, kChoiceDown * kUnit, 0};
    for (int n = 0; n < kAnswers; ++n)
        p.com[n] = cell(choice, 0, n * kUnit, kUnit, kUnit);
    p.comRepSee0 = cell(choice, 0, kAnswers * kUnit, kUnit, kUnit);
    p.lblSeikai0 = cell(choice, 0, (kAnswers + 1) * kUnit, kUnit, kUnit);
    return p;
}

}  // namespace layout

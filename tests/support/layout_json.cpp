// Prints the game's own layout for a window's inner size, as JSON: every
// control's rectangle [x, y, width, height] in the window's pixels (the
// board's and the choice panel's controls moved by their panel's place), by
// the game's names. The tests that drive the real program read it rather
// than work the grid out again.
//   layout_json WIDTH HEIGHT
#include "core/Layout.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

QJsonArray rect(const QRect& r, QPoint on = {})
{
    return {r.x() + on.x(), r.y() + on.y(), r.width(), r.height()};
}

template <class Rects>
QJsonArray rects(const Rects& all, QPoint on)
{
    QJsonArray out;
    for (const QRect& r : all)
        out.append(rect(r, on));
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: layout_json WIDTH HEIGHT\n");
        return 2;
    }
    const layout::Places p = layout::places(QSize(args[1].toInt(), args[2].toInt()));
    const QPoint board = p.picRepBak.topLeft(), panel = p.picCom.topLeft();
    const QJsonObject places{
        {"PicRepBak", rect(p.picRepBak)},
        {"Pic", rect(p.pic)},
        {"Lbl", rect(p.lbl)},
        {"PicCom", rect(p.picCom)},
        {"PicRep", rects(p.picRep, board)},
        {"LblRep", rects(p.lblRep, board)},
        {"ComRep", rect(p.comRep, board)},
        {"Com", rects(p.com, panel)},
        {"ComRepSee", QJsonArray{rect(p.comRepSee0, panel), rect(p.comRepSee1, board)}},
        {"LblSeikai", QJsonArray{rect(p.lblSeikai0, panel), rect(p.lblSeikai1, board)}},
    };
    std::fputs(QJsonDocument(places).toJson(QJsonDocument::Compact).constData(), stdout);
    std::fputs("\n", stdout);
    return 0;
}

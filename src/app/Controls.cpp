/*
 * Finds the window's controls by object name and collects them in a record of plain pointers,
 * which owns none of them. Controls::of uses named for single controls and array for control
 * arrays, whose element names come from element.
 */
#include "app/Controls.h"

#include "app/ClickLabel.h"
#include "app/GameTimer.h"
#include "app/PicturePanel.h"

#include <QPushButton>

namespace {

// The search goes through the whole tree below the window, so buttons on a panel are found too;
// both name and type must match.
template <class T>
T* named(const QWidget& window, const QString& name)
{
    return window.findChild<T*>(name);
}

template <class T>
std::vector<T*> array(const QWidget& window, const char* name)
{
    std::vector<T*> out;
    // The size so far is the next index: with Com(0), Com(1) and Com(3) present, it stops at
    // Com(2) and returns two.
    while (T* c = named<T>(window, Controls::element(name, int(out.size()))))
        out.push_back(c);
    return out;
}

}  // namespace

QString Controls::element(const char* array, int index)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(array)).arg(index);
}

Controls Controls::of(const QWidget& w)
{
    Controls c;
    c.TimSay = named<GameTimer>(w, QStringLiteral("TimSay"));
    c.PicCom = named<PicturePanel>(w, QStringLiteral("PicCom"));
    c.ComRepSee = array<QPushButton>(w, "ComRepSee");
    c.Com = array<QPushButton>(w, "Com");
    c.LblSeikai = array<QLabel>(w, "LblSeikai");
    c.Pic = named<PicturePanel>(w, QStringLiteral("Pic"));
    c.BgmTim = named<GameTimer>(w, QStringLiteral("BgmTim"));
    c.TimMokero = named<GameTimer>(w, QStringLiteral("TimMokero"));
    c.PicRepBak = named<PicturePanel>(w, QStringLiteral("PicRepBak"));
    c.ComRep = named<QPushButton>(w, QStringLiteral("ComRep"));
    c.PicRep = array<PicturePanel>(w, "PicRep");
    c.LblRep = array<QLabel>(w, "LblRep");
    c.Lbl = named<ClickLabel>(w, QStringLiteral("Lbl"));
    return c;
}

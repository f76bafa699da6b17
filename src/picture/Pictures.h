// Picture drawing: a picture file is loaded into the scratch picture E at its
// natural size (held here; the game's E was a hidden control), then the
// whole of it is drawn stretched over the whole of its target panel. Every
// call decodes its file again; E keeps the last picture that loaded,
// whichever call loaded it.
#pragma once

#include "core/GameState.h"
#include "core/View.h"

#include "picture/GifFile.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <functional>
#include <future>

class Pictures {
public:
    // Larger pictures are held in E scaled down to this: the largest panel
    // the game lays out, the main picture on a 4K screen at twice the
    // density, is about 2300 pixels a side; an 8192 x 8192 picture held
    // whole would be 256 MiB.
    static constexpr QSize kHeldAtMost{2560, 2560};

    Pictures(GameState& state, View& view) : s_(state), view_(view) {}
    ~Pictures();

    // Starts reading and decoding img/NAME.gif on a thread of its own, for
    // a draw that comes soon: the title picture, before the window's first
    // frame. The next load of that file takes what it made, waiting for it
    // if need be, unless the file's size or time has changed since.
    void prefetch(const QString& name);

    // Draws img/NAME.gif on the main picture and shows it. An empty name
    // draws again what E holds.
    void PicDraw(const QString& name);
    void PicDraw(int number) { PicDraw(QString::number(number)); }
    // Draws img/Nm.gif on slot n's thumbnail. False when the file could not
    // be read or is no picture the game shows (the caller decides what
    // then); a file whose first image fails to decode later leaves the slot
    // blank.
    bool PicRepDraw(int n);

    // A layout pass draws the thumbnails slot by slot. A thumbnail that
    // cannot be loaded ends the first pass, which then starts once more; in
    // the repeat a thumbnail that fails again leaves its slot blank.
    enum class Pass { First, Repeat };
    // Runs `pass` by that rule; it returns false when a thumbnail ended it.
    static void layOutThumbnails(const std::function<bool(Pass)>& pass)
    {
        if (!pass(Pass::First))
            pass(Pass::Repeat);
    }
    // Slot n's thumbnail in a layout pass: false when the pass ends here.
    bool PicRepDraw(int n, Pass pass) { return PicRepDraw(n) || pass == Pass::Repeat; }

    // What E holds, at its natural size (null before the first load).
    const Picture& E() const { return E_; }

private:
    QString file(const QString& name) const { return s_.ImgPath + name + QStringLiteral(".gif"); }
    // Loads a picture into E; a failed load leaves E as it was.
    bool loadIntoE(const QString& path);
    // The picture at `path` as prefetched; null when none was or the file
    // has changed since.
    QImage takePrefetched(const QString& path);

    // A file written since the prefetch began has another size or time.
    struct Stamp {
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const QString& path);

    GameState& s_;
    View& view_;
    Picture E_;
    QString prefetchedPath_;
    Stamp prefetchedStamp_;
    std::future<gif::Result> prefetched_;
};

// Picture drawing: a picture file is loaded into the scratch picture E at its
// natural size, then the whole of it is drawn stretched over the whole of its
// target panel (E is held here; the game's E was a hidden control). E keeps
// the last picture that loaded, whichever call loaded it. A picture decoded once is used again while its file is unchanged, so a
// chain of script starts draws its title picture without decoding it each
// time; a large picture decodes in small pieces between which the window
// takes its turns (core/Turns.h).
#pragma once

#include "core/GameState.h"
#include "core/Picture.h"
#include "core/Turns.h"
#include "core/View.h"
#include "picture/GifFile.h"

#include <QDateTime>
#include <QSize>
#include <QString>
#include <array>
#include <functional>
#include <future>
#include <list>
#include <optional>

class Pictures {
public:
    // Larger pictures are held in E scaled down to this: the largest panel
    // the game lays out, the main picture on a 4K screen at twice the
    // density, is about 2300 pixels a side; an 8192 x 8192 picture held
    // whole would be 256 MiB.
    static constexpr QSize kHeldAtMost{2560, 2560};
    // And thumbnails to this: a report slot on that screen is under 300
    // pixels a side, and the board holds ten of them at once.
    static constexpr QSize kThumbnailHeldAtMost{512, 512};
    // The pictures kept for use again hold at most this much beside the one
    // just used: every picture of a usual story (a title, ten states and ten
    // thumbnails of a few hundred pixels a side) fits many times over.
    static constexpr qint64 kKeptBytes = 64 * 1024 * 1024;

    Pictures(GameState& state, View& view, Turns& turns) : s_(state), view_(view), turns_(turns) {}

    // Draws img/NAME.gif on the main picture and shows it. An empty name
    // draws again what E holds.
    void PicDraw(const QString& name);
    void PicDraw(int number) { PicDraw(QString::number(number)); }
    // Draws img/Nm.gif on slot n's thumbnail. False when the file could not
    // be read or is no picture the game shows (the caller decides what
    // then); a file whose first image fails to decode later leaves the slot
    // blank. The thumbnail is decoded when first looked at, or by
    // decodeThumbnails.
    bool PicRepDraw(int n);
    // A prefetch still running ends before the game goes.
    ~Pictures();

    // Starts reading and decoding img/NAME.gif on a thread of its own, for
    // a draw that comes soon: the title picture, before the window's first
    // frame. The next load of that file takes what it made, waiting for it
    // (the window taking its turns) if need be, unless the file has changed.
    void prefetch(const QString& name);
    // Decodes the thumbnails drawn last and not decoded yet, the window
    // taking its turns: done before the board is shown, so that painting it
    // never decodes.
    void decodeThumbnails();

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
    // What a file looked like when it was read: the same stamp, the same file.
    struct Stamp {
        bool file = false;
        qint64 size = 0;
        QDateTime modified;
        QDateTime changed;
        bool operator==(const Stamp&) const = default;
    };
    struct Kept {
        QString path;
        Stamp stamp;
        std::optional<Picture> picture;  // none: no picture the game shows
    };

    // The picture in the file at `path`, from what is kept while the file is
    // unchanged, else read (and, with `decode`, decoded) now; none when the
    // file is no picture the game shows.
    std::optional<Picture> fetch(const QString& path, bool decode);
    static Stamp stampOf(const QString& path);
    // What the prefetch of `path` made, if it was of the file as it is now.
    std::optional<gif::Result> takePrefetched(const QString& path, const Stamp& now);
    void keep(Kept kept);
    void decode(const Picture& picture);

    GameState& s_;
    View& view_;
    Turns& turns_;
    std::list<Kept> kept_;  // the most recently used first
    std::array<Picture, kMoods> thumbnails_;
    Picture E_;
    QString prefetchedPath_;
    Stamp prefetchedStamp_;
    std::future<gif::Result> prefetched_;
};

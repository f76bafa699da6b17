#include "picture/Pictures.h"

#include "core/FileNames.h"
#include "picture/GifFile.h"

#include <QFileInfo>

namespace {

QImage decodeAlone(const QByteArray& bytes, QSize target) { return gif::decode(bytes, target); }

}  // namespace

void Pictures::decode(const Picture& picture)
{
    picture.decodeWith([this](const QByteArray& b, QSize t) { return gif::decode(b, t, &turns_); });
}

Pictures::~Pictures() = default;

Pictures::Stamp Pictures::stampOf(const QString& path)
{
    // The file as the reader finds it (in another case, for a folder written on Windows).
    const QFileInfo info(filenames::resolve(path));
    Stamp stamp;
    stamp.file = info.isFile();
    if (stamp.file) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
        stamp.changed = info.metadataChangeTime();
    }
    return stamp;
}

void Pictures::prefetch(const QString& name)
{
    const QString path = s_.ImgPath + name + QStringLiteral(".gif");
    const Stamp stamp = stampOf(path);
    if (!stamp.file)
        return;  // not there as named: loaded as ever when drawn
    if (prefetched_.valid())
        prefetched_.wait();
    prefetchedPath_ = path;
    prefetchedStamp_ = stamp;
    prefetched_ = std::async(std::launch::async, [path] { return gif::read(path, kHeldAtMost); });
}

std::optional<gif::Result> Pictures::takePrefetched(const QString& path, const Stamp& now)
{
    if (!prefetched_.valid() || path != prefetchedPath_)
        return std::nullopt;
    // Waited for without turns: the first script start draws it before the
    // window's first frame, which must show it.
    gif::Result r = prefetched_.get();
    if (!(now == prefetchedStamp_))
        return std::nullopt;
    return r;
}

std::optional<Picture> Pictures::fetch(const QString& path, bool decoded)
{
    const Stamp stamp = stampOf(path);
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->path != path)
            continue;
        if (it->stamp == stamp) {
            kept_.splice(kept_.begin(), kept_, it);
            std::optional<Picture> p = kept_.front().picture;
            if (p && decoded)
                decode(*p);
            return p;
        }
        kept_.erase(it);
        break;
    }

    // The stamp is taken before the file is read: a file changed meanwhile
    // is read again next time.
    Kept k{path, stamp, std::nullopt};
    if (decoded) {
        std::optional<gif::Result> prefetched = takePrefetched(path, stamp);
        gif::Result r = prefetched ? std::move(*prefetched) : gif::read(path, kHeldAtMost, &turns_);
        if (r.outcome == gif::Outcome::Loaded)
            k.picture = Picture(std::move(r.image));
    } else {
        gif::Result r = gif::readUndecoded(path);
        if (r.outcome == gif::Outcome::Loaded)
            k.picture = Picture(std::move(r.bytes), r.size, kThumbnailHeldAtMost, &decodeAlone);
    }
    // A decoding cut short because the program is ending says nothing of the file.
    if (!turns_.ending())
        keep(k);
    return k.picture;
}

void Pictures::keep(Kept k)
{
    kept_.push_front(std::move(k));
    qint64 held = 0;
    for (auto it = std::next(kept_.begin()); it != kept_.end();) {
        held += it->picture ? it->picture->bytes() : 0;
        it = held > kKeptBytes ? kept_.erase(it) : std::next(it);
    }
}

void Pictures::PicDraw(const QString& name)
{
    view_.clearPic();
    // From here on a failure leaves Pic cleared, and its visibility as it was.
    if (!name.isEmpty()) {
        const std::optional<Picture> p = fetch(s_.ImgPath + name + QStringLiteral(".gif"), true);
        // A failed load leaves E as it was.
        if (!p || p->image().isNull())
            return;
        E_ = *p;
    }
    decode(E_);  // E may hold a thumbnail not decoded yet
    if (E_.image().isNull())
        return;  // E has never held a picture: nothing to draw
    view_.drawPic(E_.image());
    s_.PicShown = true;
    view_.setPanelShown(View::Panel::Pic, true);
}

bool Pictures::PicRepDraw(int n)
{
    view_.clearPicRep(n);
    // Read and checked now, decoded when the board is first shown: every
    // layout pass draws the thumbnails, and the board may never be opened.
    const std::optional<Picture> p = fetch(s_.ImgPath + QString::number(n) + QStringLiteral("m.gif"), false);
    if (!p)
        return false;
    E_ = *p;
    thumbnails_[n] = *p;
    view_.drawPicRep(n, *p);
    return true;
}

void Pictures::decodeThumbnails()
{
    for (const Picture& p : thumbnails_) {
        if (turns_.ending())
            return;
        decode(p);
    }
}

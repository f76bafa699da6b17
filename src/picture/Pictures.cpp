#include "picture/Pictures.h"

#include <QFileInfo>

// A prefetch still running ends before the game goes.
Pictures::~Pictures() = default;

Pictures::Stamp Pictures::stampOf(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() ? Stamp{info.size(), info.lastModified()} : Stamp{};
}

void Pictures::prefetch(const QString& name)
{
    const QString path = file(name);
    const Stamp stamp = stampOf(path);
    if (stamp.size < 0)
        return;  // not there as named: loaded as ever when drawn
    if (prefetched_.valid())
        prefetched_.wait();
    prefetchedPath_ = path;
    prefetchedStamp_ = stamp;
    prefetched_ = std::async(std::launch::async, [path] { return gif::read(path, kHeldAtMost); });
}

QImage Pictures::takePrefetched(const QString& path)
{
    if (!prefetched_.valid() || path != prefetchedPath_)
        return {};
    const gif::Result r = prefetched_.get();
    return stampOf(path) == prefetchedStamp_ ? r.image : QImage();
}

bool Pictures::loadIntoE(const QString& path)
{
    QImage img = takePrefetched(path);
    if (img.isNull())
        img = gif::load(path, kHeldAtMost);
    if (img.isNull())
        return false;
    E_ = Picture(std::move(img));
    return true;
}

void Pictures::PicDraw(const QString& name)
{
    view_.clearPic();
    // From here on a failure leaves Pic cleared, and its visibility as it was.
    if (!name.isEmpty() && !loadIntoE(file(name)))
        return;
    if (E_.image().isNull())
        return;  // E has never held a picture: nothing to draw
    view_.drawPic(E_.image());
    s_.PicShown = true;
    view_.setPanelShown(View::Panel::Pic, true);
}

bool Pictures::PicRepDraw(int n)
{
    view_.clearPicRep(n);
    // Read and checked now, decoded when the board first shows it: every
    // layout pass draws the thumbnails, and the board may never be opened.
    gif::Result file = gif::readUndecoded(s_.ImgPath + QString::number(n) + QStringLiteral("m.gif"));
    if (file.outcome != gif::Outcome::Loaded)
        return false;
    E_ = Picture(std::move(file.bytes), file.size, kHeldAtMost, &gif::decode);
    view_.drawPicRep(n, E_);
    return true;
}

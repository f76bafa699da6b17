#include "picture/Pictures.h"

#include "picture/GifFile.h"

bool Pictures::loadIntoE(const QString& path)
{
    QImage img = gif::load(path, kHeldAtMost);
    if (img.isNull())
        return false;
    E_ = Picture(std::move(img));
    return true;
}

void Pictures::PicDraw(const QString& name)
{
    view_.clearPic();
    // From here on a failure leaves Pic cleared, and its visibility as it was.
    if (!name.isEmpty() && !loadIntoE(s_.ImgPath + name + QStringLiteral(".gif")))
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

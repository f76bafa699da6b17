// Picture drawing: a picture file is loaded into the scratch picture E at its
// natural size, then the whole of it is drawn stretched over the whole of its
// target panel. Every call decodes its file again; E keeps the last picture
// that loaded, whichever call loaded it.
#include "app/Fom.h"

#include "picture/GifFile.h"

namespace {

// Loads a picture into E; a failed load leaves E as it was.
bool loadIntoE(Fom& fom, const QString& path)
{
    QImage img = gif::load(path);
    if (img.isNull())
        return false;
    fom.EPicture = std::move(img);
    fom.E->resize(fom.EPicture.size());
    return true;
}

}  // namespace

void Fom::PicDraw(const QString& name)
{
    Pic->clearDrawing();
    // From here on a failure leaves Pic cleared, and its visibility as it was.
    if (!name.isEmpty() && !loadIntoE(*this, ImgPath + name + QStringLiteral(".gif")))
        return;
    if (EPicture.isNull())
        return;  // E has never held a picture: nothing to draw
    Pic->drawStretched(EPicture);
    Pic->show();
}

bool Fom::PicRepDraw(int n)
{
    PicRep[n]->clearDrawing();
    // A thumbnail that cannot be loaded is the caller's to handle.
    if (!loadIntoE(*this, ImgPath + QString::number(n) + QStringLiteral("m.gif")))
        return false;
    PicRep[n]->drawStretched(EPicture);
    return true;
}

// Picture drawing: a picture file is loaded into the scratch picture E at its
// natural size, then drawn stretched over the whole of its target panel.
#include "app/Fom.h"

#include <QImageReader>

namespace {

// Loads the first frame of a picture file; null on any failure.
QImage loadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

}  // namespace

void Fom::PicDraw(const QString& name)
{
    Pic->clearDrawing();
    if (!name.isEmpty()) {
        QImage img = loadPicture(ImgPath + name + QStringLiteral(".gif"));
        if (img.isNull())
            return;
        EPicture = std::move(img);
    }
    if (EPicture.isNull())
        return;
    Pic->drawStretched(EPicture);
    Pic->show();
}

bool Fom::PicRepDraw(int n)
{
    PicRep[n]->clearDrawing();
    QImage img = loadPicture(ImgPath + QString::number(n) + QStringLiteral("m.gif"));
    if (img.isNull())
        return false;
    EPicture = std::move(img);
    PicRep[n]->drawStretched(EPicture);
    return true;
}

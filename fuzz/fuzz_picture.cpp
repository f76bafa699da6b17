// Arbitrary bytes as a picture file, drawn into the main picture (PicDraw)
// and into a report thumbnail (PicRepDraw) of a laid-out headless window.
// A picture that cannot be loaded leaves its panel cleared and the scratch
// picture E as it was; one that loads is within the decoder's size limits
// and is drawn.
#include "FuzzSupport.h"
#include "GameFixture.h"
#include "GifWriter.h"
#include "picture/GifFile.h"
#include "picture/Pictures.h"

namespace {

GameFixture& fixture()
{
    static GameFixture* g = [] {
        auto* f = new GameFixture;
        f->raw(QStringLiteral("img/good.gif"),
               testgif::encode({testgif::solid(QSize(3, 2), QColor(10, 200, 30))}));
        f->fom().FormResize();
        return f;
    }();
    return *g;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzApplication();
    fixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    GameFixture& g = fixture();
    Fom& fom = g.fom();

    if (const auto header = gif::readHeader(bytes)) {
        FUZZ_CHECK(header->screen.width() >= 0 && header->screen.height() >= 0);
        FUZZ_CHECK(header->firstFrame.width() >= 0 && header->firstFrame.height() >= 0);
    }

    g.raw(QStringLiteral("img/x.gif"), bytes);
    g.raw(QStringLiteral("img/3m.gif"), bytes);
    const QImage direct = gif::load(fom.state().ImgPath + QStringLiteral("x.gif"), Pictures::kHeldAtMost);
    if (!direct.isNull()) {
        FUZZ_CHECK(direct.width() <= gif::kMaxSide && direct.height() <= gif::kMaxSide);
        FUZZ_CHECK(qint64(direct.width()) * direct.height() <= gif::kMaxPixels);
    }

    fom.game().PicDraw(QStringLiteral("good"));
    FUZZ_CHECK(g.ui().Pic->hasDrawing());
    const QImage before = fom.state().EPicture.image();

    fom.game().PicDraw(QStringLiteral("x"));
    if (direct.isNull()) {
        FUZZ_CHECK(!g.ui().Pic->hasDrawing());
        FUZZ_CHECK(fom.state().EPicture.image() == before);
    } else {
        FUZZ_CHECK(g.ui().Pic->hasDrawing());
        FUZZ_CHECK(fom.state().EPicture.size() == direct.size());
        FUZZ_CHECK(g.ui().E->size() == direct.size());
    }

    fom.game().PicDraw(QStringLiteral("good"));
    // A thumbnail is read at once and decoded when first shown: one whose
    // first image fails to decode then shows the back colour only.
    const bool drawn = fom.game().PicRepDraw(3);
    if (!direct.isNull())
        FUZZ_CHECK(drawn);
    FUZZ_CHECK(g.ui().PicRep[3]->hasDrawing() == drawn);
    if (drawn)
        FUZZ_CHECK(!g.ui().PicRep[3]->render().isNull());
    else
        FUZZ_CHECK(fom.state().EPicture.image() == before);
    return 0;
}

// Arbitrary bytes as a picture file, drawn into the main picture (PicDraw)
// and into a report thumbnail (PicRepDraw) of the game without its window.
// A picture that cannot be loaded leaves its panel cleared and the scratch
// picture E as it was; one that loads is within the decoder's size limits
// and is drawn.
#include "FuzzSupport.h"
#include "EngineFixture.h"
#include "GifWriter.h"
#include "picture/GifFile.h"
#include "picture/Pictures.h"

namespace {

EngineFixture& fixture()
{
    static EngineFixture* g = [] {
        auto* f = new EngineFixture;
        f->raw(QStringLiteral("img/good.gif"),
               testgif::encode({testgif::solid(QSize(3, 2), QColor(10, 200, 30))}));
        f->game();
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
    EngineFixture& g = fixture();
    Game& game = g.game();
    const FakeView& view = g.view;

    if (const auto header = gif::readHeader(bytes)) {
        FUZZ_CHECK(header->screen.width() >= 0 && header->screen.height() >= 0);
        FUZZ_CHECK(header->firstFrame.width() >= 0 && header->firstFrame.height() >= 0);
    }

    g.raw(QStringLiteral("img/x.gif"), bytes);
    g.raw(QStringLiteral("img/3m.gif"), bytes);
    const QImage direct = gif::load(game.state.ImgPath + QStringLiteral("x.gif"), Pictures::kHeldAtMost);
    if (!direct.isNull()) {
        FUZZ_CHECK(direct.width() <= gif::kMaxSide && direct.height() <= gif::kMaxSide);
        FUZZ_CHECK(qint64(direct.width()) * direct.height() <= gif::kMaxPixels);
    }

    game.PicDraw(QStringLiteral("good"));
    FUZZ_CHECK(!view.pic.isNull());
    const QImage before = game.pictures().E().image();

    game.PicDraw(QStringLiteral("x"));
    if (direct.isNull()) {
        FUZZ_CHECK(!!view.pic.isNull());
        FUZZ_CHECK(game.pictures().E().image() == before);
    } else {
        FUZZ_CHECK(!view.pic.isNull());
        FUZZ_CHECK(game.pictures().E().size() == direct.size());
    }

    game.PicDraw(QStringLiteral("good"));
    // A thumbnail is read at once and decoded when first shown (the view
    // here shows it at once): one whose first image fails to decode then
    // shows the back colour only.
    const bool drawn = game.PicRepDraw(3);
    if (!direct.isNull())
        FUZZ_CHECK(drawn);
    FUZZ_CHECK(view.picRepDrawn[3] == drawn);
    if (!drawn)
        FUZZ_CHECK(game.pictures().E().image() == before);
    return 0;
}

// Picture drawing: GIF files loaded into the scratch picture E and stretched
// over their whole target, the limits on what is decoded, and the failure
// paths of the main picture and of the report thumbnails.
#include "EngineFixture.h"
#include "GameFixture.h"
#include "GifWriter.h"
#include "TestTurns.h"
#include "picture/GifFile.h"

#include <QApplication>
#include <QBuffer>
#include <QTest>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 160, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);

// A picture whose four quadrants have four colours.
QImage quadrants(QSize size)
{
    QImage img(size, QImage::Format_ARGB32);
    const int w = size.width() / 2, h = size.height() / 2;
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            img.setPixelColor(x, y, y < h ? (x < w ? kRed : kBlue) : (x < w ? kGreen : kYellow));
    return img;
}

QByteArray png(const QImage& img)
{
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

// The colour of a drawing at a point given in the panel's own pixels.
QColor at(const PicturePanel* p, QPoint logical)
{
    const QImage& d = p->render();
    return d.pixelColor((QPointF(logical) * d.devicePixelRatio()).toPoint());
}

}  // namespace

class TestPicture : public QObject {
    Q_OBJECT

    void writeGif(GameFixture& g, const QString& name, const QImage& img)
    {
        g.raw(QStringLiteral("img/") + name + QStringLiteral(".gif"), testgif::encode({img}));
    }

    // A window whose main picture is 30 pixels square, and a red picture "a".
    Fom& withPictureA(GameFixture& g)
    {
        writeGif(g, "a", testgif::solid(QSize(3, 3), kRed));
        Fom& fom = g.fom();
        g.ui().Pic->setGeometry(0, 0, 30, 30);
        return fom;
    }

private slots:
    // A run on a screen of twice the density says so, and must get it.
    void initTestCase()
    {
        const int dpr = qEnvironmentVariableIntValue("MOKERO_TEST_DPR");
        if (dpr != 0)
            QCOMPARE(qApp->devicePixelRatio(), qreal(dpr));
    }

    // Guards the stretch (aspect ratio not kept), the file names, and the
    // drawing being made in device pixels.
    void stretchesOverTheWholeTarget_data()
    {
        QTest::addColumn<bool>("thumbnail");
        QTest::newRow("state picture 4.gif into Pic") << false;
        QTest::newRow("thumbnail 4m.gif into PicRep(4)") << true;
    }
    void stretchesOverTheWholeTarget()
    {
        QFETCH(bool, thumbnail);
        GameFixture g;
        Fom& fom = g.fom();
        writeGif(g, thumbnail ? "4m" : "4", quadrants(QSize(100, 50)));
        writeGif(g, thumbnail ? "4" : "4m", testgif::solid(QSize(100, 50), Qt::black));
        PicturePanel* target = thumbnail ? g.ui().PicRep[4] : g.ui().Pic;
        target->setGeometry(0, 0, 200, 200);
        if (thumbnail)
            QVERIFY(fom.game().PicRepDraw(4));
        else
            fom.game().PicDraw(4);

        QCOMPARE(g.game().pictures().E().size(), QSize(100, 50));  // E takes the natural size
        QCOMPARE(target->render().size(), QSize(200, 200) * qApp->devicePixelRatio());
        QCOMPARE(at(target, {50, 40}), kRed);  // would be blank if the height were not doubled twice
        QCOMPARE(at(target, {150, 40}), kBlue);
        QCOMPARE(at(target, {50, 160}), kGreen);
        QCOMPARE(at(target, {150, 160}), kYellow);
    }

    // A window manager sizes the window once it has framed it, after the
    // first title was drawn: the drawing must cover the panel's new size,
    // not keep the old one and lose its bottom rows.
    void resizedPanelIsStretchedAgain()
    {
        GameFixture g;
        Fom& fom = g.fom();
        writeGif(g, "q", quadrants(QSize(100, 50)));
        g.ui().Pic->setGeometry(0, 0, 200, 200);
        fom.game().PicDraw(QStringLiteral("q"));
        QCOMPARE(at(g.ui().Pic, {50, 190}), kGreen);
        g.ui().Pic->setGeometry(0, 0, 160, 120);
        QCOMPARE(g.ui().Pic->render().size(), QSize(160, 120) * qApp->devicePixelRatio());
        QCOMPARE(at(g.ui().Pic, {40, 110}), kGreen);
        QCOMPARE(at(g.ui().Pic, {150, 110}), kYellow);
        QCOMPARE(at(g.ui().Pic, {150, 5}), kBlue);
    }

    void transparentPixelsShowTheBackColour()
    {
        GameFixture g;
        Fom& fom = g.fom();
        QImage img = testgif::solid(QSize(2, 1), Qt::transparent);
        img.setPixelColor(0, 0, kRed);
        writeGif(g, "t", img);
        g.ui().Pic->setGeometry(0, 0, 40, 40);
        g.ui().Pic->setBackColor(kBlue);
        fom.game().PicDraw(QStringLiteral("t"));
        QCOMPARE(at(g.ui().Pic, {5, 20}), kRed);
        QCOMPARE(at(g.ui().Pic, {35, 20}), kBlue);
    }

    // A repaint shows the kept drawing until it is cleared, then the back
    // colour alone.
    void panelRepaintsFromItsDrawing()
    {
        GameFixture g;
        Fom& fom = withPictureA(g);
        g.ui().Pic->setBackColor(kBlue);
        auto shown = [&] {
            const QImage shot = g.ui().Pic->grab().toImage();
            return shot.pixelColor((QPointF(15, 15) * shot.devicePixelRatio()).toPoint());
        };
        fom.game().PicDraw(QStringLiteral("a"));
        QCOMPARE(shown(), kRed);
        QCOMPARE(shown(), kRed);
        g.ui().Pic->clearDrawing();
        QCOMPARE(shown(), kBlue);
    }

    // Which files decode, and to what: the first frame only, nothing that is
    // not a whole GIF, nothing larger than the limits.
    void load_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");  // invalid: refused
        const QImage red = testgif::solid(QSize(8, 6), kRed);
        const QByteArray whole = testgif::encode({red});
        QTest::newRow("plain") << whole << QSize(8, 6);
        QTest::newRow("two frames: the first")
            << testgif::encode({red, testgif::solid(QSize(8, 6), kBlue)}) << QSize(8, 6);
        QTest::newRow("frame smaller than the screen") << testgif::encode({red}, QSize(20, 10)) << QSize(20, 10);
        QTest::newRow("without trailer") << whole.chopped(1) << QSize(8, 6);
        QTest::newRow("image data cut short") << whole.chopped(4) << QSize();
        QTest::newRow("cut in the colour table") << whole.left(100) << QSize();
        QTest::newRow("no image") << whole.left(13 + 768).append(char(0x3b)) << QSize();
        QTest::newRow("PNG named .gif") << png(red) << QSize();
        QTest::newRow("empty file") << QByteArray() << QSize();
        QTest::newRow("claims 60000 x 60000") << testgif::encode({red}, QSize(60000, 60000)) << QSize();
        QTest::newRow("claims 5000 x 5000") << testgif::encode({red}, QSize(5000, 5000)) << QSize();
        QTest::newRow("one side over 16384") << testgif::encode({red}, QSize(16385, 8)) << QSize();
        QTest::newRow("2048 x 2048: at the limit") << testgif::encode({red}, QSize(2048, 2048)) << QSize(2048, 2048);
        QTest::newRow("frame larger than the limit, screen empty")
            << testgif::encode({testgif::solid(QSize(16385, 1), kRed)}, QSize(0, 0)) << QSize();
    }
    void load()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        GameFixture g;
        g.raw(QStringLiteral("img/p.gif"), bytes);
        const QImage img = gif::load(g.path() + QStringLiteral("/img/p.gif"));
        if (!size.isValid()) {
            QVERIFY(img.isNull());
            return;
        }
        QCOMPARE(img.size(), size);
        QCOMPARE(img.pixelColor(0, 0), kRed);
    }

    void missingFileDoesNotLoad() { QVERIFY(gif::load(QStringLiteral("/nonexistent/x.gif")).isNull()); }

    // A named pipe where a picture should be: opening it to read would wait
    // for a writer for ever, and the game with it.
    void namedPipeDoesNotLoad()
    {
        GameFixture g;
        const QByteArray path = QFile::encodeName(g.path() + QStringLiteral("/img/p.gif"));
        QCOMPARE(mkfifo(path.constData(), 0600), 0);
        auto loaded = std::async(std::launch::async, [&] { return gif::load(QFile::decodeName(path)); });
        if (loaded.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ::close(::open(path.constData(), O_WRONLY | O_NONBLOCK));  // lets the reader go
            QFAIL("gif::load waits on a named pipe");
        }
        QVERIFY(loaded.get().isNull());
    }

    // A failed PicDraw leaves Pic cleared with its visibility as it was and
    // E as it was; the next good picture draws normally.
    void failedPicDrawLeavesPanelCleared_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("undecodable") << QByteArray("GIF89a garbage");
    }
    void failedPicDrawLeavesPanelCleared()
    {
        QFETCH(QByteArray, bytes);
        GameFixture g;
        Fom& fom = withPictureA(g);
        writeGif(g, "b", testgif::solid(QSize(5, 5), kGreen));
        if (!bytes.isEmpty())
            g.raw(QStringLiteral("img/bad.gif"), bytes);
        fom.game().PicDraw(QStringLiteral("a"));
        QVERIFY(g.ui().Pic->hasDrawing());
        g.ui().Pic->hide();

        fom.game().PicDraw(QStringLiteral("bad"));
        QVERIFY(!g.ui().Pic->hasDrawing());
        QVERIFY(g.ui().Pic->isHidden());
        QCOMPARE(fom.game().pictures().E().image().pixelColor(0, 0), kRed);
        QCOMPARE(g.game().pictures().E().size(), QSize(3, 3));

        fom.game().PicDraw(QStringLiteral("b"));
        QVERIFY(!g.ui().Pic->isHidden());
        QCOMPARE(at(g.ui().Pic, {15, 15}), kGreen);
    }

    // The empty name draws again what E holds; with nothing in E, nothing.
    void emptyNameRedrawsE()
    {
        GameFixture g;
        Fom& fom = withPictureA(g);
        g.ui().Pic->hide();
        fom.game().PicDraw(QString());
        QVERIFY(!g.ui().Pic->hasDrawing());
        QVERIFY(g.ui().Pic->isHidden());

        fom.game().PicDraw(QStringLiteral("a"));
        fom.game().PicDraw(QString());
        QCOMPARE(at(g.ui().Pic, {15, 15}), kRed);
    }

    // A thumbnail is decoded only when first shown, but from the file as it
    // was when it was drawn: a file changed in between does not show.
    void thumbnailShowsTheFileAsDrawn()
    {
        GameFixture g;
        Fom& fom = g.fom();
        writeGif(g, "3m", testgif::solid(QSize(2, 2), kBlue));
        g.ui().PicRep[3]->setGeometry(0, 0, 20, 20);
        QVERIFY(fom.game().PicRepDraw(3));
        QCOMPARE(g.game().pictures().E().size(), QSize(2, 2));
        writeGif(g, "3m", testgif::solid(QSize(2, 2), kRed));
        QCOMPARE(at(g.ui().PicRep[3], {10, 10}), kBlue);
    }

    // A picture decoded once is drawn again without decoding while its file
    // is unchanged (the same pixels, shared), and read anew once it changes.
    void decodedOnceWhileUnchanged()
    {
        EngineFixture g;
        g.raw("img/ttl.gif", testgif::encode({testgif::solid(QSize(3, 3), kRed)}));
        Game& f = g.game();
        f.PicDraw(QStringLiteral("ttl"));
        const qint64 first = g.view.pic.cacheKey();
        f.PicDraw(QStringLiteral("ttl"));
        QCOMPARE(g.view.pic.cacheKey(), first);

        g.raw("img/ttl.gif", testgif::encode({testgif::solid(QSize(3, 3), kBlue)}));
        QFile file(g.path() + "/img/ttl.gif");
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime));
        file.close();
        f.PicDraw(QStringLiteral("ttl"));
        QCOMPARE(g.view.pic.pixelColor(0, 0), kBlue);

        QFile::remove(g.path() + "/img/ttl.gif");
        f.PicDraw(QStringLiteral("ttl"));
        QVERIFY(g.view.pic.isNull());
    }

    // A large picture decodes in pieces with the window's turns between
    // them; if the program ends meanwhile, Pic stays cleared and E as it was.
    void largePictureDecodesInTurns_data()
    {
        QTest::addColumn<int>("endAt");
        QTest::newRow("decoded") << 0;
        QTest::newRow("the program ends") << 5;
    }
    void largePictureDecodesInTurns()
    {
        QFETCH(int, endAt);
        TestTurns turns(true);
        turns.endAt = endAt;
        EngineFixture g;
        g.turns = &turns;
        g.raw("img/a.gif", testgif::encode({testgif::solid(QSize(3, 3), kRed)}));
        g.raw("img/big.gif", testgif::encode({testgif::solid(QSize(400, 300), kBlue)}));
        Game& f = g.game();
        f.PicDraw(QStringLiteral("a"));
        const int before = turns.given;
        f.PicDraw(QStringLiteral("big"));
        QVERIFY(turns.given > before + 1);
        if (endAt == 0) {
            QCOMPARE(g.view.pic.size(), QSize(400, 300));
            QCOMPARE(g.view.pic.pixelColor(399, 299), kBlue);
        } else {
            QCOMPARE(turns.given, endAt);
            QVERIFY(g.view.pic.isNull());
            QCOMPARE(f.pictures().E().size(), QSize(3, 3));
        }
    }

    // The thumbnails are decoded when the board is to be shown, in turns,
    // before it shows: painting the board never decodes.
    void thumbnailsDecodeBeforeTheBoardShows()
    {
        TestTurns turns(true);
        EngineFixture g;
        g.turns = &turns;
        g.view.lazyThumbnails = true;
        for (int n = 0; n < kMoods; ++n)
            g.raw(QStringLiteral("img/%1m.gif").arg(n), testgif::encode({testgif::solid(QSize(40, 40), kGreen)}));
        Game& f = g.game();
        for (int n = 0; n < kMoods; ++n)
            QVERIFY(f.PicRepDraw(n));
        QVERIFY(!g.view.thumbnail[9].decoded());
        bool shownUndecoded = false;
        turns.during = [&] { shownUndecoded = shownUndecoded || f.state.PicRepBakShown && g.view.log.last() == "panel 2 1"; };
        const int before = turns.given;
        f.ComRepSeeClick(0);
        QVERIFY(turns.given > before);
        QVERIFY(!shownUndecoded);
        QCOMPARE(g.view.log.last(), QStringLiteral("panel 2 1"));
        for (const Picture& p : g.view.thumbnail)
            QVERIFY(p.decoded());
        QCOMPARE(g.view.thumbnail[4].image().pixelColor(0, 0), kGreen);
    }

    // A thumbnail that cannot be loaded is reported to the caller, with the
    // slot cleared and E untouched.
    void failedThumbnailIsPassedUp()
    {
        GameFixture g;
        Fom& fom = withPictureA(g);
        writeGif(g, "3m", testgif::solid(QSize(2, 2), kBlue));
        g.ui().PicRep[3]->setGeometry(0, 0, 20, 20);
        QVERIFY(fom.game().PicRepDraw(3));
        fom.game().PicDraw(QStringLiteral("a"));
        QFile::remove(g.path() + QStringLiteral("/img/3m.gif"));

        QVERIFY(!fom.game().PicRepDraw(3));
        QVERIFY(!g.ui().PicRep[3]->hasDrawing());
        QCOMPARE(fom.game().pictures().E().image().pixelColor(0, 0), kRed);
    }

    // A line naming several slots draws their pictures in increasing slot
    // order, wherever the tokens stand: the highest slot's picture stays.
    void tokenPicturesInSlotOrder_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("rep2 before rep7") << QStringLiteral("a rep2 b rep7 c");
        QTest::newRow("rep7 before rep2") << QStringLiteral("a rep7 b rep2 c");
    }
    void tokenPicturesInSlotOrder()
    {
        QFETCH(QString, line);
        GameFixture g;
        Fom& fom = g.fom();
        writeGif(g, "2", testgif::solid(QSize(2, 2), kRed));
        writeGif(g, "7", testgif::solid(QSize(2, 2), kBlue));
        writeGif(g, "ttl", testgif::solid(QSize(2, 2), kGreen));
        g.script("s", {line});
        g.ui().Pic->setGeometry(0, 0, 20, 20);
        fom.game().TxtOpen(QStringLiteral("s"));
        QCOMPARE(at(g.ui().Pic, {10, 10}), kBlue);
    }

    // Without the title picture a script still plays, over a blank Pic.
    void missingTitleLeavesPicBlank()
    {
        GameFixture g;
        Fom& fom = withPictureA(g);
        g.script("s", {"Hello"});
        fom.game().PicDraw(QStringLiteral("a"));
        fom.game().TxtOpen(QStringLiteral("s"));
        QVERIFY(!g.ui().Pic->hasDrawing());
        QCOMPARE(g.shown(), QStringLiteral("|Hello▼"));
        QVERIFY(g.messages.isEmpty());
    }

    // The title picture is decoded ahead, while the window is made; what a
    // script start draws is still the file as it is then.
    void titleDrawnAsTheFileIsThen_data()
    {
        QTest::addColumn<bool>("rewritten");
        QTest::newRow("as prefetched") << false;
        QTest::newRow("rewritten after the prefetch") << true;
    }
    void titleDrawnAsTheFileIsThen()
    {
        QFETCH(bool, rewritten);
        GameFixture g;
        writeGif(g, "ttl", testgif::solid(QSize(3, 3), kRed));
        g.script("s", {"Hello"});
        Fom& fom = g.fom();  // its start-up begins the title's decoding
        if (rewritten) {
            QTest::qWait(100);  // the decoding has most likely read the old file
            writeGif(g, "ttl", testgif::solid(QSize(5, 5), kBlue));
        }
        g.ui().Pic->setGeometry(0, 0, 30, 30);
        fom.game().TxtOpen(QStringLiteral("s"));
        QCOMPARE(g.game().pictures().E().size(), rewritten ? QSize(5, 5) : QSize(3, 3));
        QCOMPARE(at(g.ui().Pic, {15, 15}), rewritten ? kBlue : kRed);
    }

    // Without state pictures the choice phase still works.
    void missingStatePicturesLeavePicBlank()
    {
        GameFixture g;
        Fom& fom = g.fom();
        writeGif(g, "ttl", testgif::solid(QSize(3, 3), kRed));
        g.script("s", {"Hello"});
        g.ui().Pic->setGeometry(0, 0, 30, 30);
        fom.game().FormActivate();
        fom.game().TxtOpen(QStringLiteral("s"));
        QVERIFY(g.ui().Pic->hasDrawing());
        g.click();
        QVERIFY(g.choicePhase());
        QVERIFY(!g.ui().Pic->hasDrawing());
        fom.game().ComClick(0);
        QVERIFY(fom.state().Score != 0);
        QCOMPARE(g.ui().Lbl->text(), fom.state().MoodHint[fom.state().StateNo]);
    }
};

QTEST_MAIN(TestPicture)
#include "test_picture.moc"

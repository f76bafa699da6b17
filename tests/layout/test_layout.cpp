// The layout arithmetic: the window's width from its height (rounding and
// tall screens), the base font size, and controls that meet on the grid
// meeting on the screen.
#include "core/Layout.h"

#include <QTest>

// Pins the sizes layout computes, from plain numbers. Window heights and widths are in twips, and
// the height test feeds its result to windowWidthTw, so the two functions must agree on the
// window's shape. neighboursMeet works in pixels and compares the edges of adjoining rectangles
// instead of fixed coordinates, so its checks serve for each inner size in its table.
class TestLayout : public QObject {
    Q_OBJECT

private slots:
    void windowWidth_data()
    {
        QTest::addColumn<double>("heightTw");
        QTest::addColumn<qint64>("widthTw");
        // The screen is 768 x 15 = 11520 twips high, and 8/10 of that is 9216. A sixth of it,
        // rounded to a whole number, times 8 is the width: 1536 x 8 = 12288.
        QTest::newRow("768-pixel screen") << 9216.0 << qint64(12288);
        QTest::newRow("1080-pixel screen") << 12960.0 << qint64(17280);
        QTest::newRow("a third rounds down") << 9218.0 << qint64(12288);
        QTest::newRow("two thirds round up") << 9220.0 << qint64(12296);
        // 9219 / 6 = 1536.5 goes to the even 1536, giving 12288; in the next row 9225 / 6 = 1537.5
        // goes to 1538, giving 12304. Rounding halves up would break this row, rounding them down
        // the next.
        QTest::newRow("half to even, down") << 9219.0 << qint64(12288);
        QTest::newRow("half to even, up") << 9225.0 << qint64(12304);
        // 4096 x 8 overflowed 16 bits; the window keeps its shape.
        QTest::newRow("2048-pixel screen") << 24576.0 << qint64(32768);
        QTest::newRow("2160-pixel screen") << 25920.0 << qint64(34560);
        QTest::newRow("4320-pixel screen") << 51840.0 << qint64(69120);
    }
    void windowWidth()
    {
        QFETCH(double, heightTw);
        QFETCH(qint64, widthTw);
        QCOMPARE(qint64(layout::windowWidthTw(heightTw)), widthTw);
    }

    // 8/10 of the screen's height, unless the 4 : 3 window would then be
    // wider than the screen: then 8/10 of its width sets the width.
    void windowHeight_data()
    {
        QTest::addColumn<QSize>("screen");  // pixels, 15 twips each
        QTest::addColumn<double>("heightTw");
        QTest::addColumn<qint64>("widthTw");
        QTest::newRow("1366 x 768") << QSize(1366, 768) << 9216.0 << qint64(12288);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << 12960.0 << qint64(17280);
        QTest::newRow("1280 x 1024, 5 : 4") << QSize(1280, 1024) << 12288.0 << qint64(16384);
        QTest::newRow("1024 x 768, 4 : 3") << QSize(1024, 768) << 9216.0 << qint64(12288);
        // By height the window would be 23040 twips high and 30720 wide, over the screen's 16200.
        // So the width is 8/10 of 16200 = 12960, and the height three quarters of that, 9720.
        QTest::newRow("1080 x 1920, portrait") << QSize(1080, 1920) << 9720.0 << qint64(12960);
        QTest::newRow("768 x 1024, portrait tablet") << QSize(768, 1024) << 6912.0 << qint64(9216);
        QTest::newRow("1024 x 1024, square") << QSize(1024, 1024) << 9216.0 << qint64(12288);
    }
    void windowHeight()
    {
        QFETCH(QSize, screen);
        QFETCH(double, heightTw);
        QFETCH(qint64, widthTw);
        const double h = layout::windowHeightTw(screen.width() * 15.0, screen.height() * 15.0);
        QCOMPARE(h, heightTw);
        QCOMPARE(qint64(layout::windowWidthTw(h)), widthTw);
        QVERIFY(widthTw <= screen.width() * 15);
    }

    void fontSize_data()
    {
        QTest::addColumn<double>("heightTw");
        QTest::addColumn<int>("points");
        QTest::newRow("9216") << 9216.0 << 9;
        QTest::newRow("12960") << 12960.0 << 12;
        // The size is the height's whole thousands, cut off and not rounded: 9999 stays 9, and
        // 25920 gives 25.
        QTest::newRow("just under 10000") << 9999.0 << 9;
        QTest::newRow("10000") << 10000.0 << 10;
        QTest::newRow("25920") << 25920.0 << 25;
    }
    void fontSize()
    {
        QFETCH(double, heightTw);
        QFETCH(int, points);
        QCOMPARE(layout::fontSize(heightTw), points);
    }

    // Rounding each edge on its own leaves no gap and no overlap between
    // neighbours, whatever the window's size.
    void neighboursMeet_data()
    {
        QTest::addColumn<QSize>("inner");
        QTest::newRow("819 x 614") << QSize(819, 614);
        QTest::newRow("1152 x 864") << QSize(1152, 864);
        QTest::newRow("odd 1001 x 757") << QSize(1001, 757);
    }
    void neighboursMeet()
    {
        QFETCH(QSize, inner);
        const layout::Places p = layout::places(inner);
        QCOMPARE(p.pic.bottom() + 1, p.lbl.top());
        QCOMPARE(p.picCom.bottom(), p.lbl.bottom());
        QCOMPARE(p.picCom.right(), p.lbl.right());
        // Answers lie in the panel's own coordinates, so they start at 0 and the last label ends
        // at the panel's height less 1. QRect's bottom() is the last row inside, hence the + 1
        // between neighbours.
        QCOMPARE(p.com[0].top(), 0);
        for (int n = 1; n < layout::kAnswers; ++n)
            QCOMPARE(p.com[n].top(), p.com[n - 1].bottom() + 1);
        QCOMPARE(p.comRepSee0.top(), p.com[9].bottom() + 1);
        QCOMPARE(p.lblSeikai0.top(), p.comRepSee0.bottom() + 1);
        QCOMPARE(p.lblSeikai0.bottom(), p.picCom.height() - 1);
        // Slots fill two columns, even numbers in one and odd in the other, so the slot above n is
        // n - 2.
        for (int n = 2; n < layout::kSlots; ++n)
            QCOMPARE(p.picRep[n].top(), p.picRep[n - 2].bottom() + 1);
        for (int n = 0; n < layout::kSlots; ++n) {
            QCOMPARE(p.lblRep[n].left(), p.picRep[n].right() + 1);
            QCOMPARE(p.lblRep[n].top(), p.picRep[n].top());
        }
        QCOMPARE(p.comRep.top(), p.picRep[8].bottom() + 1);
        QCOMPARE(p.comRepSee1.left(), p.comRep.right() + 1);
        QCOMPARE(p.lblSeikai1.left(), p.comRepSee1.right() + 1);
        QCOMPARE(p.comRep.bottom(), p.picRepBak.height() - 1);
    }
};

QTEST_GUILESS_MAIN(TestLayout)
#include "test_layout.moc"

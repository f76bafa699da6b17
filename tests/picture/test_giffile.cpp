// The picture reader's size rules: large artwork is shown, scaled on reading
// to the size it is drawn at; headers that claim more than the file could
// ever fill, or more than the limits, are refused without decoding; the
// reason for a refusal is told, for the data checker.
#include "DataFolder.h"
#include "picture/GifFile.h"

#include <QFile>
#include <QTest>
#include <vector>

namespace {

// A real LZW encoder (GifWriter.h stores codes uncompressed, which would make
// an 8000 x 8000 picture 72 MB): a two-colour picture whose left half is red
// and right half blue, on a logical screen of `screen` (default: the frame).
QByteArray stripes(QSize frame, QSize screen = {}, int minCodeSize = 2)
{
    if (!screen.isValid())
        screen = frame;
    QByteArray out("GIF89a");
    auto put16 = [&](int v) {
        out.append(char(v & 0xff));
        out.append(char((v >> 8) & 0xff));
    };
    put16(screen.width());
    put16(screen.height());
    out.append(char(0x81));  // a global table of 4 colours
    out.append(2, '\0');
    out.append(QByteArray::fromHex("ff0000" "0000ff" "000000" "000000"));
    out.append(char(0x2c));
    put16(0);
    put16(0);
    put16(frame.width());
    put16(frame.height());
    out.append('\0');
    out.append(char(minCodeSize));

    const int clear = 4, end = 5;
    int width = 3, next = 6;
    std::vector<int> dict(4096 * 4, -1);  // prefix code * 4 + pixel -> code
    std::vector<int> used;
    QByteArray block;
    quint32 acc = 0;
    int bits = 0;
    auto byte = [&](char b) {
        block.append(b);
        if (block.size() == 255) {
            out.append(char(255));
            out.append(block);
            block.clear();
        }
    };
    auto code = [&](int c) {
        acc |= quint32(c) << bits;
        bits += width;
        for (; bits >= 8; bits -= 8, acc >>= 8)
            byte(char(acc & 0xff));
    };
    code(clear);
    int prefix = -1;
    const int half = frame.width() / 2;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int k = x < half ? 0 : 1;
            if (prefix < 0) {
                prefix = k;
                continue;
            }
            int& entry = dict[prefix * 4 + k];
            if (entry >= 0) {
                prefix = entry;
                continue;
            }
            code(prefix);
            if (next < 4096) {
                entry = next++;
                used.push_back(prefix * 4 + k);
                if (next > (1 << width) && width < 12)
                    ++width;
            } else {
                code(clear);
                for (int i : used)
                    dict[i] = -1;
                used.clear();
                next = 6;
                width = 3;
            }
            prefix = k;
        }
    }
    if (prefix >= 0)
        code(prefix);
    code(end);
    if (bits > 0)
        byte(char(acc & 0xff));
    if (!block.isEmpty()) {
        out.append(char(block.size()));
        out.append(block);
    }
    out.append('\0');
    out.append(char(0x3b));
    return out;
}

// A comment extension of `n` bytes before the trailer: a file that is
// larger without holding more picture.
QByteArray padded(QByteArray gif, qsizetype n)
{
    QByteArray comment("\x21\xfe", 2);
    for (; n > 0; n -= 255) {
        const int len = int(std::min<qsizetype>(n, 255));
        comment.append(char(len));
        comment.append(len, 'x');
    }
    comment.append('\0');
    gif.insert(gif.size() - 1, comment);
    return gif;
}

}  // namespace

class TestGifFile : public QObject {
    Q_OBJECT

    DataFolder dir_{DataFolder::Start::Empty};

    QString write(const QByteArray& bytes) { return dir_.raw(QStringLiteral("p.gif"), bytes); }

private slots:
    void sizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("target");    // invalid: natural size
        QTest::addColumn<QSize>("expected");  // invalid: refused as too large
        QTest::addColumn<QSize>("claimed");   // the size a refusal reports

        QTest::newRow("2100 x 2100 title picture")
            << stripes({2100, 2100}) << QSize() << QSize(2100, 2100) << QSize(2100, 2100);
        QTest::newRow("2100 x 2100 drawn at 600 x 500")
            << stripes({2100, 2100}) << QSize(600, 500) << QSize(600, 500) << QSize(2100, 2100);
        QTest::newRow("smaller than its target: natural size")
            << stripes({300, 200}) << QSize(600, 100) << QSize(300, 100) << QSize(300, 200);
        QTest::newRow("8000 x 8000 drawn at 2300 x 2300")
            << stripes({8000, 8000}) << QSize(2300, 2300) << QSize(2300, 2300) << QSize(8000, 8000);
        QTest::newRow("8192 x 8192: the largest")
            << stripes({8192, 8192}) << QSize(1000, 1000) << QSize(1000, 1000) << QSize(8192, 8192);
        QTest::newRow("a side of 16384") << stripes({16384, 4}) << QSize() << QSize(16384, 4) << QSize(16384, 4);
        QTest::newRow("a side over 16384") << stripes({16385, 4}) << QSize() << QSize() << QSize(16385, 4);
        QTest::newRow("frame over 16384, screen empty")
            << stripes({16385, 4}, {0, 0}) << QSize() << QSize() << QSize(16385, 4);
        QTest::newRow("header claims 60000 x 60000")
            << stripes({8, 8}, {60000, 60000}) << QSize() << QSize() << QSize(60000, 60000);
        QTest::newRow("8192 x 8192 claimed by a file of 50 bytes")
            << stripes({8, 8}, {8192, 8192}) << QSize() << QSize() << QSize(8192, 8192);
        QTest::newRow("2048 x 2048 screen of a small frame: any file may")
            << stripes({2048, 8}, {2048, 2048}) << QSize(100, 100) << QSize(100, 100) << QSize(2048, 2048);
        QTest::newRow("10000 x 10000 with the bytes to fill it: over the limit")
            << padded(stripes({8, 8}, {10000, 10000}), 10000 * 10000 / 4096 + 1) << QSize() << QSize()
            << QSize(10000, 10000);
    }
    void sizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, target);
        QFETCH(QSize, expected);
        QFETCH(QSize, claimed);
        const gif::Result r = gif::read(write(bytes), target);
        QCOMPARE(r.size, claimed);
        if (!expected.isValid()) {
            QCOMPARE(r.outcome, gif::Outcome::TooLarge);
            QVERIFY(r.image.isNull());
            return;
        }
        QCOMPARE(r.outcome, gif::Outcome::Loaded);
        QCOMPARE(r.image.size(), expected);
        if (!QByteArray(QTest::currentDataTag()).contains("small frame") && expected.height() >= 8) {
            // The picture itself, not a blank of its size.
            const int y = expected.height() / 2;
            QCOMPARE(r.image.pixelColor(expected.width() / 8, y), QColor(Qt::red));
            QCOMPARE(r.image.pixelColor(expected.width() * 7 / 8 - 1, y).blue(), 255);
        }
    }

    // The old call, with no target, still gives the natural size.
    void loadWithoutTarget()
    {
        const QImage img = gif::load(write(stripes({40, 30})));
        QCOMPARE(img.size(), QSize(40, 30));
        QCOMPARE(img.pixelColor(0, 0), QColor(Qt::red));
    }

    // Why a file is not shown, as the data checker reports it.
    void refusals_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // null: no file
        QTest::addColumn<int>("outcome");
        const QByteArray good = stripes({4, 4});
        QTest::newRow("no file") << QByteArray() << int(gif::Outcome::Missing);
        QTest::newRow("PNG bytes") << QByteArray("\x89PNG\r\n\x1a\n....", 12) << int(gif::Outcome::NotGif);
        QTest::newRow("cut inside the image") << good.chopped(4) << int(gif::Outcome::NotGif);
        QTest::newRow("empty first frame") << stripes({0, 0}, {4, 4}) << int(gif::Outcome::TooLarge);
        // A complete file whose first image the decoder cannot read: its LZW
        // code size is far outside 2..8.
        QTest::newRow("code size out of range") << stripes({2, 2}, {}, 255) << int(gif::Outcome::Undecodable);
    }
    void refusals()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, outcome);
        const QString path = bytes.isNull() ? dir_.filePath(QStringLiteral("none.gif")) : write(bytes);
        const gif::Result r = gif::read(path);
        QCOMPARE(int(r.outcome), outcome);
        QVERIFY(r.image.isNull());
        if (r.outcome == gif::Outcome::Undecodable)
            QVERIFY(!r.error.isEmpty());
    }

    // A file over the byte limit is not read at all (a sparse file: no disk).
    void hugeFileIsNotRead()
    {
        const QString path = write(stripes({4, 4}));
        QVERIFY(QFile::resize(path, gif::kMaxFileBytes + 1));
        const gif::Result r = gif::read(path);
        QCOMPARE(r.outcome, gif::Outcome::FileTooLarge);
        QCOMPARE(r.fileBytes, gif::kMaxFileBytes + 1);
    }
};

QTEST_GUILESS_MAIN(TestGifFile)
#include "test_giffile.moc"

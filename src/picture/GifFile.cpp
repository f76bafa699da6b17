#include "picture/GifFile.h"

#include "core/Guards.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace gif {

namespace {

class Cursor {
public:
    explicit Cursor(const QByteArray& b) : b_(b) {}
    bool has(qsizetype n) const { return pos_ + n <= b_.size(); }
    int byte() { return static_cast<unsigned char>(b_[pos_++]); }
    int word()
    {
        const int lo = byte();
        return lo | (byte() << 8);
    }
    void skip(qsizetype n) { pos_ += n; }

    // Skips a chain of data sub-blocks up to and including its terminator.
    bool skipSubBlocks()
    {
        for (;;) {
            if (!has(1))
                return false;
            const int n = byte();
            if (n == 0)
                return true;
            if (!has(n))
                return false;
            skip(n);
        }
    }

private:
    const QByteArray& b_;
    qsizetype pos_ = 0;
};

qsizetype colourTableBytes(int flags) { return (flags & 0x80) ? 3 * (qsizetype(2) << (flags & 7)) : 0; }

bool fits(QSize s)
{
    return s.width() <= kMaxSide && s.height() <= kMaxSide
           && qint64(s.width()) * s.height() <= kMaxPixels;
}

}  // namespace

std::optional<Header> readHeader(const QByteArray& bytes)
{
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return std::nullopt;
    Cursor c(bytes);
    c.skip(6);
    if (!c.has(7))
        return std::nullopt;
    Header h;
    const int sw = c.word();
    h.screen = QSize(sw, c.word());
    const int flags = c.byte();
    c.skip(2);
    if (!c.has(colourTableBytes(flags)))
        return std::nullopt;
    c.skip(colourTableBytes(flags));

    for (;;) {
        if (!c.has(1))
            return std::nullopt;
        switch (c.byte()) {
        case 0x21:  // extension: a label, then sub-blocks
            if (!c.has(1))
                return std::nullopt;
            c.skip(1);
            if (!c.skipSubBlocks())
                return std::nullopt;
            break;
        case 0x2c: {  // the first image
            if (!c.has(9))
                return std::nullopt;
            c.skip(4);
            const int fw = c.word();
            h.firstFrame = QSize(fw, c.word());
            const int imageFlags = c.byte();
            const qsizetype table = colourTableBytes(imageFlags);
            if (!c.has(table + 1))
                return std::nullopt;
            c.skip(table + 1);  // and the code size
            if (!c.skipSubBlocks())
                return std::nullopt;
            return h;
        }
        default:  // the trailer before any image, or not a block at all
            return std::nullopt;
        }
    }
}

bool withinLimits(const Header& h)
{
    return fits(h.screen) && fits(h.firstFrame) && !h.firstFrame.isEmpty();
}

QImage load(const QString& path)
{
    if (!isRegularFile(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes)
        return {};
    QByteArray bytes = file.readAll();
    const auto header = readHeader(bytes);
    if (!header || !withinLimits(*header))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    QImage img = reader.read();
    if (img.isNull() || !fits(img.size()))
        return {};
    return img;
}

}  // namespace gif

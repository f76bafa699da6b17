#include "picture/GifFile.h"

#include "core/FileNames.h"
#include "core/Turns.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <mutex>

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

qint64 pixels(QSize s) { return qint64(s.width()) * s.height(); }

bool fits(QSize s) { return s.width() <= kMaxSide && s.height() <= kMaxSide && pixels(s) <= kMaxPixels; }

// The allocation limit Qt's readers apply, in MiB, raised so that the
// largest picture we accept can be decoded (Qt's default is 128 MiB).
// Once, whichever thread decodes first.
void allowLargestPicture()
{
    static std::once_flag once;
    std::call_once(once, [] {
        constexpr int kNeededMiB = int(kMaxPixels * 4 / (1024 * 1024));
        if (QImageReader::allocationLimit() < kNeededMiB)
            QImageReader::setAllocationLimit(kNeededMiB);
    });
}

}  // namespace

QSize Header::canvas() const
{
    if (!screen.isEmpty())
        return screen;
    return QSize(frameOffset.x() + firstFrame.width(), frameOffset.y() + firstFrame.height());
}

std::optional<Header> readHeader(const QByteArray& bytes)
{
    if (!bytes.startsWith("GIF87a") && !bytes.startsWith("GIF89a"))
        return std::nullopt;
    Cursor c(bytes);
    c.skip(6);
    if (!c.has(7))
        return std::nullopt;
    Header h;
    h.fileBytes = bytes.size();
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
            const int left = c.word();
            h.frameOffset = QPoint(left, c.word());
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
    const QSize canvas = h.canvas();
    const bool fillable = pixels(canvas) <= std::max(kFreePixels, kPixelsPerByte * h.fileBytes);
    return fits(canvas) && fillable && fits(h.firstFrame) && !h.firstFrame.isEmpty();
}

Result readUndecoded(const QString& given)
{
    Result r;
    // A folder written on Windows names its files in any case.
    const QString path = filenames::resolve(given);
    if (!filenames::isRegularFile(path))
        return r;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return r;
    r.fileBytes = file.size();
    if (r.fileBytes > kMaxFileBytes) {
        r.outcome = Outcome::FileTooLarge;
        return r;
    }
    QByteArray bytes = file.readAll();
    const auto header = readHeader(bytes);
    if (!header) {
        r.outcome = Outcome::NotGif;
        return r;
    }
    r.size = header->canvas();
    r.firstFrame = header->firstFrame;
    if (!withinLimits(*header)) {
        r.outcome = Outcome::TooLarge;
        return r;
    }
    r.outcome = Outcome::Loaded;
    r.bytes = std::move(bytes);
    return r;
}

namespace {

// The file's bytes handed to the decoder a small piece at a time, the window
// given its turns between pieces: Qt's GIF reader decodes as its input comes,
// and a few hundred bytes of a file can stand for a million pixels. When the
// program is ending the input stops short, and the decoding with it.
class PacedBytes : public QIODevice {
public:
    static constexpr qint64 kPiece = 512;

    PacedBytes(const QByteArray& bytes, Turns& turns) : bytes_(bytes), turns_(turns) {}
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return bytes_.size() - pos_ + QIODevice::bytesAvailable(); }
    bool stopped() const { return stopped_; }

protected:
    qint64 readData(char* to, qint64 max) override
    {
        if (pos_ >= bytes_.size())
            return -1;
        if (!turns_.pace()) {
            stopped_ = true;
            return -1;
        }
        const qint64 n = std::min({max, kPiece, bytes_.size() - pos_});
        std::copy_n(bytes_.constData() + pos_, n, to);
        pos_ += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray bytes_;  // shared, not copied
    Turns& turns_;
    qint64 pos_ = 0;
    bool stopped_ = false;
};

// Decodes the first image; null, with the reader's reason, when that fails.
QImage decodeFirst(const QByteArray& bytes, QSize target, QString* error, Turns* turns)
{
    allowLargestPicture();
    QByteArray data = bytes;  // shared, not copied
    QBuffer buffer(&data);
    std::optional<PacedBytes> paced;
    QIODevice* input = &buffer;
    if (turns)
        input = &paced.emplace(bytes, *turns);
    // Unbuffered: a buffer would read ahead many pieces at once.
    input->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    QImageReader reader(input, "gif");
    // Qt's GIF reader cannot decode scaled: it decodes whole, then scales,
    // and the whole picture is let go at once.
    const auto header = readHeader(bytes);
    const QSize size = header ? header->canvas() : QSize();
    if (target.isValid() && !target.isEmpty() && size.isValid()
        && (size.width() > target.width() || size.height() > target.height()))
        reader.setScaledSize(size.boundedTo(target));
    QImage img = reader.read();
    // Input stopped short gives the part decoded so far: not the picture.
    if (paced && paced->stopped()) {
        if (error)
            *error = QStringLiteral("decoding stopped: the program is ending");
        return {};
    }
    if (img.isNull() || !fits(img.size())) {
        if (error)
            *error = reader.errorString();
        return {};
    }
    return img;
}

}  // namespace

QImage decode(const QByteArray& bytes, QSize target, Turns* turns)
{
    return decodeFirst(bytes, target, nullptr, turns);
}

Result read(const QString& path, QSize target, Turns* turns)
{
    Result r = readUndecoded(path);
    if (r.outcome != Outcome::Loaded)
        return r;
    r.image = decodeFirst(r.bytes, target, &r.error, turns);
    r.bytes = QByteArray();
    if (r.image.isNull())
        r.outcome = Outcome::Undecodable;
    return r;
}

QImage load(const QString& path, QSize target, Turns* turns) { return read(path, target, turns).image; }

}  // namespace gif

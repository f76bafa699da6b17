// A small GIF writer for test fixtures (Qt reads GIF but cannot write it).
// Codes are stored uncompressed: every pixel is one 9-bit literal code and a
// clear code comes often enough that the code width never grows. Pixels with
// alpha 0 become the transparent colour. The logical screen may be given a
// size other than the frames', to make files that claim to be huge.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QString>

namespace testgif {

namespace detail {

inline void put16(QByteArray& out, int v)
{
    out.append(char(v & 0xff));
    out.append(char((v >> 8) & 0xff));
}

// Appends 9-bit codes, least significant bit first, in sub-blocks.
class CodeWriter {
public:
    explicit CodeWriter(QByteArray& out) : out_(out) {}
    void code(int c)
    {
        acc_ |= unsigned(c) << bits_;
        bits_ += 9;
        while (bits_ >= 8) {
            byte(char(acc_ & 0xff));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void finish()
    {
        if (bits_ > 0)
            byte(char(acc_ & 0xff));
        flushBlock();
        out_.append('\0');
    }

private:
    void byte(char b)
    {
        block_.append(b);
        if (block_.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (block_.isEmpty())
            return;
        out_.append(char(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    unsigned acc_ = 0;
    int bits_ = 0;
};

}  // namespace detail

// Encodes the frames (at most 255 opaque colours in all) as one GIF file.
// Each frame is placed at the top left corner of the logical screen.
inline QByteArray encode(const QList<QImage>& frames, QSize screen = {})
{
    constexpr int kTransparent = 255, kClear = 256, kEnd = 257;
    QList<QRgb> palette;
    auto indexOf = [&](QRgb c) {
        if (qAlpha(c) == 0)
            return kTransparent;
        c |= 0xff000000u;
        int i = int(palette.indexOf(c));
        if (i < 0) {
            i = int(palette.size());
            palette.append(c);
        }
        return i;
    };
    QList<QList<int>> indices;
    for (const QImage& f : frames) {
        const QImage img = f.convertToFormat(QImage::Format_ARGB32);
        QList<int> idx;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                idx.append(indexOf(img.pixel(x, y)));
        indices.append(idx);
    }
    Q_ASSERT(palette.size() <= kTransparent);
    if (!screen.isValid())
        screen = frames.value(0).size();

    QByteArray out("GIF89a");
    detail::put16(out, screen.width());
    detail::put16(out, screen.height());
    out.append(char(0xf7));  // a global table of 256 colours
    out.append('\0');
    out.append('\0');
    for (int i = 0; i < 256; ++i) {
        const QRgb c = palette.value(i, qRgb(0, 0, 0));
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    for (qsizetype n = 0; n < frames.size(); ++n) {
        // Graphic control: keep the frame, 0.1 s delay, transparent index 255.
        out.append("\x21\xf9\x04\x05", 4);
        detail::put16(out, 10);
        out.append(char(kTransparent));
        out.append('\0');
        out.append(char(0x2c));
        detail::put16(out, 0);
        detail::put16(out, 0);
        detail::put16(out, frames[n].width());
        detail::put16(out, frames[n].height());
        out.append('\0');
        out.append(char(8));  // minimum code size
        detail::CodeWriter w(out);
        int sinceClear = 0;
        w.code(kClear);
        for (int i : indices[n]) {
            if (sinceClear == 128) {
                w.code(kClear);
                sinceClear = 0;
            }
            w.code(i);
            ++sinceClear;
        }
        w.code(kEnd);
        w.finish();
    }
    out.append(char(0x3b));
    return out;
}

inline QImage solid(QSize size, QColor colour)
{
    QImage img(size, QImage::Format_ARGB32);
    img.fill(colour);
    return img;
}

}  // namespace testgif

// Reading picture files: GIF only, first frame only, and only files whose
// size we can afford. A GIF header can claim a picture far larger than the
// file (the decoder then allocates the whole logical screen), and a file cut
// short decodes to a partly black picture; both count as unreadable here.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class Turns;

namespace gif {

// The largest picture decoded: no side above 16384 pixels and at most
// 8192 x 8192 pixels, which the decoder holds as 256 MiB of 32-bit pixels
// for as long as it decodes; what is kept afterwards is at most the size
// the picture is drawn at (see load).
constexpr int kMaxSide = 16384;
constexpr qint64 kMaxPixels = qint64(8192) * 8192;
// A GIF code stands for at most 4096 pixels, so a file cannot fill more than
// that many pixels a byte; a picture above kFreePixels (16 MiB decoded, what
// any file may cost) must have that many bytes behind it.
constexpr qint64 kPixelsPerByte = 4096;
constexpr qint64 kFreePixels = qint64(2048) * 2048;
// Files above this are not read at all; an 8192 x 8192 drawing of flat
// colours is a few megabytes.
constexpr qint64 kMaxFileBytes = 64 * 1024 * 1024;

struct Header {
    QSize screen;        // the logical screen (may be 0 x 0: the frame decides)
    QSize firstFrame;    // the first image's own size
    QPoint frameOffset;  // and its place on the screen
    qint64 fileBytes = 0;

    // The picture the decoder makes: the logical screen, or where that is
    // empty, the screen's corner to the first frame's far corner.
    QSize canvas() const;
};

// Walks the file's blocks up to the end of the first image's data. Empty
// when the bytes are not a GIF or end before the first image is complete.
std::optional<Header> readHeader(const QByteArray& bytes);

// True when a picture of this header is within the limits above: its canvas
// and its first frame, which must not be empty.
bool withinLimits(const Header& h);

enum class Outcome {
    Loaded,
    Missing,      // no such regular file, or it cannot be opened
    FileTooLarge, // over kMaxFileBytes
    NotGif,       // not a GIF, or it ends before the first image is whole
    TooLarge,     // beyond the size limits: `size` says how large
    Undecodable,  // the decoder fails on the first image: `error` says why
};

struct Result {
    QImage image;  // null unless Loaded
    Outcome outcome = Outcome::Missing;
    QSize size;    // the canvas, when the header could be read
    QSize firstFrame;
    qint64 fileBytes = 0;
    QString error;
    QByteArray bytes;  // the file, from readUndecoded only
};

// The first frame of the GIF file at `path`. With a valid `target`, a
// picture larger than it is decoded scaled down to at most its width and at
// most its height (each side on its own: the picture is stretched to its
// target anyway); without one, at its natural size. With `turns`, the window
// takes its turns while a large picture decodes (core/Turns.h); if the
// program ends meanwhile the picture is Undecodable.
Result read(const QString& path, QSize target = {}, Turns* turns = nullptr);

// read() up to the decoding: the file read and its header checked against
// the limits. Loaded here means ready to decode, with `bytes` holding the
// file and no image yet.
Result readUndecoded(const QString& path);

// The decoding of read(), on bytes that readUndecoded accepted; a null image
// when the decoder fails.
QImage decode(const QByteArray& bytes, QSize target = {}, Turns* turns = nullptr);

// The image of read(), or a null image when the file is missing, not a
// regular file, not a complete GIF, or too large.
QImage load(const QString& path, QSize target = {}, Turns* turns = nullptr);

}  // namespace gif

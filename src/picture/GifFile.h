// Reading picture files: GIF only, first frame only, and only files whose
// size we can afford. A GIF header can claim a picture far larger than the
// file (the decoder then allocates the whole logical screen), and a file cut
// short decodes to a partly black picture; both count as unreadable here.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace gif {

// The largest picture decoded: no side above 4096 pixels and at most
// 4 Mi pixels (16 MiB as 32-bit pixels, e.g. 2048 x 2048). The game's
// largest target, the main picture on a 4K screen at twice the density, is
// about 2300 pixels square, so nothing the game can show is refused.
constexpr int kMaxSide = 4096;
constexpr qint64 kMaxPixels = 4 * 1024 * 1024;
// Files above this are not read at all; an uncompressed 2048 x 2048 GIF is
// well under it.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

struct Header {
    QSize screen;      // the logical screen (may be 0 x 0: the frame decides)
    QSize firstFrame;  // the first image's own size
};

// Walks the file's blocks up to the end of the first image's data. Empty
// when the bytes are not a GIF or end before the first image is complete.
std::optional<Header> readHeader(const QByteArray& bytes);

// True when a picture of this header is within the limits above. The
// decoded size is the logical screen, or the frame when the screen is empty,
// so both are checked.
bool withinLimits(const Header& h);

// The first frame of the GIF file at `path`, at its natural size; a null
// image when the file is missing, not a regular file, not a complete GIF, or
// too large.
QImage load(const QString& path);

}  // namespace gif

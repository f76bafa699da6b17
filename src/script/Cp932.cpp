#include "script/Cp932.h"

#include "script/Cp932Table.h"

namespace cp932 {
namespace {

using table::isLead;
using table::isTrail;
using table::kNone;

constexpr char16_t kBad = 0xFFFD;

// Single bytes that ICU's table leaves out and Windows decodes all the same;
// scripts written on Windows may hold them.
constexpr char16_t windowsOnly(unsigned char b)
{
    switch (b) {
    case 0x80: return 0x0080;
    case 0xA0: return 0xF8F0;
    case 0xFD: return 0xF8F1;
    case 0xFE: return 0xF8F2;
    case 0xFF: return 0xF8F3;
    default: return kNone;
    }
}

// Decodes the character at `i`; returns its length in bytes and whether it
// was valid. An invalid code takes one byte, except a structurally complete
// pair whose trail is not ASCII, which is one bad character of two bytes; so
// a bad byte never swallows the ASCII byte after it.
struct Step { char16_t ch; int len; bool ok; };

Step step(QByteArrayView b, qsizetype i)
{
    const auto c = static_cast<unsigned char>(b[i]);
    if (!isLead(c)) {
        char16_t u = table::single[c];
        if (u == kNone)
            u = windowsOnly(c);
        return u != kNone ? Step{u, 1, true} : Step{kBad, 1, false};
    }
    if (i + 1 >= b.size())
        return {kBad, 1, false};
    const auto d = static_cast<unsigned char>(b[i + 1]);
    if (!isTrail(d))
        return {kBad, 1, false};
    const char16_t u = table::pair[table::pairIndex(c, d)];
    if (u != kNone)
        return {u, 2, true};
    return {kBad, d >= 0x80 ? 2 : 1, false};
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const Step s = step(bytes, i);
        out.append(QChar(s.ch));
        i += s.len;
    }
    return out;
}

qsizetype firstInvalid(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size();) {
        const Step s = step(bytes, i);
        if (!s.ok)
            return i;
        i += s.len;
    }
    return -1;
}

bool isValid(QByteArrayView bytes) { return firstInvalid(bytes) < 0; }

}  // namespace cp932

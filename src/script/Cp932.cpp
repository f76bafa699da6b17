#include "script/Cp932.h"

#include <QStringDecoder>
#include <array>

namespace cp932 {
namespace {

constexpr char16_t kBad = 0xFFFD;

constexpr bool isLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The code page as two lookup tables, filled once from ICU: every single byte
// and every lead/trail pair decoded on its own, so no state or swallowing of
// ICU's leaks into a line. 0 marks an invalid or unassigned code.
struct Tables {
    std::array<char16_t, 256> single{};
    std::array<char16_t, 256 * 256> pair{};

    Tables()
    {
        QStringDecoder dec("Shift_JIS", QStringConverter::Flag::Stateless);
        const bool haveIcu = dec.isValid();
        auto one = [&](const char* bytes, int n) -> char16_t {
            if (!haveIcu)
                return 0;
            const QString s = dec.decode(QByteArrayView(bytes, n));
            if (s.size() != 1)
                return 0;
            const char16_t c = s.at(0).unicode();
            // ICU's substitutes for an unassigned code.
            if (c == kBad || (c == 0x1A && !(n == 1 && bytes[0] == 0x1A)))
                return 0;
            return c;
        };
        for (int b = 0; b < 0x80; ++b)
            single[b] = static_cast<char16_t>(b);  // ASCII as it stands
        single[0] = 0;                             // NUL is a char of its own below
        for (int b = 0xA1; b <= 0xDF; ++b) {       // half-width katakana
            const char c = static_cast<char>(b);
            single[b] = one(&c, 1);
        }
        for (int lead = 0x81; lead <= 0xFC; ++lead) {
            if (!isLead(lead))
                continue;
            for (int trail = 0x40; trail <= 0xFC; ++trail) {
                if (!isTrail(trail))
                    continue;
                const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
                pair[lead * 256 + trail] = one(bytes, 2);
            }
        }
    }
};

const Tables& tables()
{
    static const Tables t;
    return t;
}

// Decodes the character at `i`; returns its length in bytes and whether it
// was valid. An invalid code takes one byte, except a structurally complete
// pair whose trail is not ASCII, which is one bad character of two bytes.
struct Step { char16_t ch; int len; bool ok; };

Step step(const Tables& t, QByteArrayView b, qsizetype i)
{
    const auto c = static_cast<unsigned char>(b[i]);
    if (c == 0)
        return {0, 1, true};
    if (!isLead(c)) {
        const char16_t u = t.single[c];
        return u ? Step{u, 1, true} : Step{kBad, 1, false};
    }
    if (i + 1 >= b.size())
        return {kBad, 1, false};
    const auto d = static_cast<unsigned char>(b[i + 1]);
    if (!isTrail(d))
        return {kBad, 1, false};
    const char16_t u = t.pair[c * 256 + d];
    if (u)
        return {u, 2, true};
    return {kBad, d >= 0x80 ? 2 : 1, false};
}

}  // namespace

QString decode(QByteArrayView bytes)
{
    const Tables& t = tables();
    QString out;
    out.reserve(bytes.size());
    for (qsizetype i = 0; i < bytes.size();) {
        const Step s = step(t, bytes, i);
        out.append(QChar(s.ch));
        i += s.len;
    }
    return out;
}

qsizetype firstInvalid(QByteArrayView bytes)
{
    const Tables& t = tables();
    for (qsizetype i = 0; i < bytes.size();) {
        const Step s = step(t, bytes, i);
        if (!s.ok)
            return i;
        i += s.len;
    }
    return -1;
}

bool isValid(QByteArrayView bytes) { return firstInvalid(bytes) < 0; }

}  // namespace cp932

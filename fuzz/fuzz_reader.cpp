// Bytes as a script file through the reader and the code page 932 decoder.
// The reader's lines are compared with a plain splitter written here: a line
// ends at CR LF or a lone CR, a break at the very end adds no line, and each
// line is cut to the reader's cap. The decoder must keep every byte below
// 0x40 as its own character (a bad lead byte never swallows one), and must
// mark a line bad exactly when it decodes a replacement character.
#include "FuzzSupport.h"
#include "script/Cp932.h"
#include "script/ScriptReader.h"

#include <QFile>
#include <QTemporaryDir>
#include <vector>

namespace {

// Overlong lines and lines across the reader's 64 KiB chunks need inputs
// far beyond what the fuzzer grows by itself: a first byte below 16 inserts
// a run of one byte of these lengths.
constexpr qsizetype kRuns[16] = {1,     255,   4096,  8191,  8192,  8193,  16385, 65535,
                                 65536, 65537, 73727, 73728, 73729, 131072, 131073, 200000};

QByteArray expand(const uint8_t* data, size_t size)
{
    QByteArray in(reinterpret_cast<const char*>(data), qsizetype(size));
    if (size < 3 || data[0] >= 16)
        return in;
    QByteArray rest = in.mid(3);
    const qsizetype at = qsizetype(data[2]) * (rest.size() + 1) / 256;
    rest.insert(at, QByteArray(kRuns[data[0]], char(data[1])));
    return rest;
}

std::vector<QByteArray> referenceLines(const QByteArray& bytes)
{
    std::vector<QByteArray> out;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype cr = bytes.indexOf('\r', start);
        const qsizetype end = cr < 0 ? bytes.size() : cr;
        out.push_back(bytes.mid(start, std::min(end - start, ScriptReader::kMaxLineBytes)));
        if (cr < 0)
            break;
        start = cr + 1;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
    }
    return out;
}

qsizetype lowBytes(QByteArrayView b)
{
    qsizetype n = 0;
    for (char c : b)
        n += static_cast<unsigned char>(c) < 0x40;
    return n;
}

qsizetype lowChars(const QString& s)
{
    qsizetype n = 0;
    for (QChar c : s)
        n += c.unicode() < 0x40;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    static const QString path = dir.filePath(QStringLiteral("s.txt"));
    const QByteArray bytes = expand(data, size);
    {
        QFile f(path);
        FUZZ_CHECK(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(f.write(bytes) == bytes.size());
    }

    const std::vector<QByteArray> expected = referenceLines(bytes);
    ScriptReader reader;
    FUZZ_CHECK(reader.open(path));
    size_t n = 0;
    for (;;) {
        const bool atEnd = reader.atEnd();
        const auto raw = reader.readRawLine();
        FUZZ_CHECK(atEnd == !raw.has_value());
        if (!raw)
            break;
        FUZZ_CHECK(n < expected.size());
        FUZZ_CHECK(*raw == expected[n]);
        ++n;

        const QString text = cp932::decode(*raw);
        FUZZ_CHECK(text.size() <= raw->size());
        FUZZ_CHECK(lowChars(text) == lowBytes(*raw));
        FUZZ_CHECK(cp932::isValid(*raw) == !text.contains(QChar(0xFFFD)));
    }
    FUZZ_CHECK(n == expected.size());
    FUZZ_CHECK(!reader.readLine().has_value());
    return 0;
}

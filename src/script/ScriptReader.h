// Sequential reading of a script file, one line at a time, never rewound and
// never held whole. A line ends at CR LF or at a lone CR; a lone LF is an
// ordinary character of the line. A break at the very end of the file adds
// no empty line, and a file of zero bytes has no line at all.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <optional>

class ScriptReader {
public:
    // A line is kept up to this many bytes; the rest of it is read past
    // without being held, so a file with no line break cannot fill memory.
    static constexpr qsizetype kMaxLineBytes = 8192;

    // Raw line splitting over any byte source; the file reader and the tests
    // share it.
    class Splitter {
    public:
        // Takes the next line's bytes from `buf` starting at `pos`; `more`
        // says whether more bytes may follow the buffer. Returns false when
        // the buffer holds no complete line yet (and more may follow).
        // `scan` remembers how far a line without a break was searched, so
        // a long line read in chunks is searched once, not once per chunk.
        static bool take(const QByteArray& buf, qsizetype& pos, qsizetype& scan, bool more,
                         QByteArray& line);
    };

    // Opens `path` for reading, or the file Windows would open for it
    // (filenames::find); false when that is not a readable regular file.
    bool open(const QString& path);
    void close();

    // True when no line is left to read.
    bool atEnd();
    // Reads and decodes the next line; nullopt at the end of the file.
    std::optional<QString> readLine();
    // The next line's bytes, undecoded; nullopt at the end of the file.
    std::optional<QByteArray> readRawLine();

private:
    bool fill();

    QFile file_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    qsizetype scan_ = 0;
    bool eof_ = false;
};

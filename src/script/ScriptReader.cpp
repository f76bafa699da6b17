#include "script/ScriptReader.h"

#include "core/FileNames.h"
#include "script/Cp932.h"

#include <QFileInfo>
#include <algorithm>

namespace {
constexpr qint64 kChunk = 64 * 1024;
}

bool ScriptReader::Splitter::take(const QByteArray& buf, qsizetype& pos, qsizetype& scan, bool more,
                                  QByteArray& line)
{
    const qsizetype cr = buf.indexOf('\r', std::max(pos, scan));
    if (cr < 0) {
        scan = buf.size();
        if (more || pos >= buf.size())
            return false;
        line = buf.mid(pos);  // the last line, with no break after it
        pos = buf.size();
        return true;
    }
    // A CR as the buffer's last byte may be the first half of CR LF.
    if (cr + 1 >= buf.size() && more) {
        scan = cr;
        return false;
    }
    line = buf.mid(pos, cr - pos);
    pos = cr + 1;
    if (pos < buf.size() && buf[pos] == '\n')
        ++pos;
    scan = pos;
    return true;
}

bool ScriptReader::open(const QString& given)
{
    close();
    // A folder written on Windows names its files in any case.
    const QString path = filenames::resolve(given);
    // A folder or a pipe of the same name is "not found".
    if (!filenames::isRegularFile(path))
        return false;
    file_.setFileName(path);
    if (!file_.open(QIODevice::ReadOnly))
        return false;
    return true;
}

void ScriptReader::close()
{
    file_.close();
    buf_.clear();
    pos_ = 0;
    scan_ = 0;
    eof_ = false;
}

bool ScriptReader::fill()
{
    if (eof_ || !file_.isOpen())
        return false;
    if (pos_ > 0) {
        buf_.remove(0, pos_);
        scan_ = std::max<qsizetype>(0, scan_ - pos_);
        pos_ = 0;
    }
    const QByteArray chunk = file_.read(kChunk);
    if (chunk.isEmpty()) {
        eof_ = true;
        return false;
    }
    buf_.append(chunk);
    return true;
}

bool ScriptReader::atEnd()
{
    if (!file_.isOpen())
        return true;
    while (pos_ >= buf_.size()) {
        if (!fill())
            return true;
    }
    return false;
}

std::optional<QByteArray> ScriptReader::readRawLine()
{
    if (atEnd())
        return std::nullopt;
    QByteArray line;
    std::optional<QByteArray> head;  // set once the line is known to be too long
    while (!Splitter::take(buf_, pos_, scan_, !eof_, line)) {
        if (!head && buf_.size() - pos_ > kMaxLineBytes)
            head = buf_.mid(pos_, kMaxLineBytes);
        if (head) {
            // Drop what was read of the line, but keep a CR that may be the
            // first half of its CR LF.
            pos_ = buf_.endsWith('\r') ? buf_.size() - 1 : buf_.size();
            scan_ = pos_;
        }
        if (!fill() && !eof_)
            return std::nullopt;
        if (head && eof_ && pos_ >= buf_.size())
            return head;  // the overlong line was the last, with no break
    }
    if (head)
        return head;
    if (line.size() > kMaxLineBytes)
        line.truncate(kMaxLineBytes);
    return line;
}

std::optional<QString> ScriptReader::readLine()
{
    auto raw = readRawLine();
    if (!raw)
        return std::nullopt;
    return cp932::decode(*raw);
}

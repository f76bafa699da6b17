/*
 * Owns the script readers in a map by number, so erasing an entry destroys its reader.
 */
#include "script/FileTable.h"

short FileTable::freeFile() const
{
    short n = 1;
    // Keys come in ascending order, so the first mismatch is the lowest gap: with 1, 2 and 4 open,
    // n stops at 3.
    for (const auto& [no, file] : files_) {
        if (no != n)
            break;
        ++n;
    }
    return n;
}

bool FileTable::open(short no, const QString& path)
{
    auto reader = std::make_unique<ScriptReader>();
    if (!reader->open(path))
        return false;
    // A failed open never gets here and leaves the table unchanged; a reader already under this
    // number is destroyed.
    files_[no] = std::move(reader);
    return true;
}

void FileTable::close(short no) { files_.erase(no); }

std::optional<bool> FileTable::eof(short no)
{
    auto it = files_.find(no);
    if (it == files_.end())
        return std::nullopt;
    return it->second->atEnd();
}

std::optional<QString> FileTable::lineInput(short no)
{
    auto it = files_.find(no);
    if (it == files_.end())
        return std::nullopt;
    return it->second->readLine();
}

// Script files open under small numbers, the way the game's engine names
// them: the next free number, open, read a line, end-of-file test, close.
// Closing a number that is not open does nothing.
#pragma once

#include "script/ScriptReader.h"

#include <map>
#include <memory>

class FileTable {
public:
    // The lowest number from 1 up that is not open.
    short freeFile() const;
    bool open(short no, const QString& path);
    void close(short no);
    int openCount() const { return static_cast<int>(files_.size()); }

    // nullopt when the number is not open (a failure for the caller).
    std::optional<bool> eof(short no);
    // nullopt when the number is not open or the file is at its end.
    std::optional<QString> lineInput(short no);

private:
    std::map<short, std::unique_ptr<ScriptReader>> files_;
};

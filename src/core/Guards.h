// Small guards shared by the game's parts.
#pragma once

#include <QFileInfo>
#include <QString>

// Counts how deeply a procedure is nested in itself while it runs.
class NestingGuard {
public:
    explicit NestingGuard(int& depth) : depth_(++depth) {}
    ~NestingGuard() { --depth_; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& depth_;
};

// Only regular files are read from the data folder: opening a named pipe
// would wait for a writer for ever, and a folder is not a file.
inline bool isRegularFile(const QString& path) { return QFileInfo(path).isFile(); }

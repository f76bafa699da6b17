// Finding a data folder's files the way Windows does, for folders written
// there: a name that does not exist as it stands is looked for in another
// case within its folder (OPN.TXT for opn.txt, Img/1.GIF for img/1.gif), and
// a '\' in it separates folders (">ive ..\common\intro"). The exact name
// always comes first, so a folder made here reads as before.
#pragma once

#include <QFileInfo>
#include <QString>
#include <optional>

namespace filenames {

struct Found {
    QString path;
    bool exact = true;  // false: found only as Windows finds names
};

// The file or folder at `path`, or nothing when it exists neither as it
// stands nor as Windows would find it. Of several names that differ in case
// only, the first in the order of their characters is taken.
std::optional<Found> find(const QString& path);

// The path to open for `path`: what find() finds, or `path` itself.
QString resolve(const QString& path);

// Only regular files are read from the data folder: opening a named pipe
// would wait for a writer for ever, and a folder is not a file.
inline bool isRegularFile(const QString& path) { return QFileInfo(path).isFile(); }

}  // namespace filenames

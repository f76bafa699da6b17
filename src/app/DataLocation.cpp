/*
 * Turns a folder's bytes into a path Qt can open and a name the player can read. On Unix,
 * programDataLocation finds the program's folder and hands it to dataLocationAt, which tries the
 * name as UTF-8, then a descriptor's path under /proc, then the working folder.
 */
#include "app/DataLocation.h"

#include "script/Cp932.h"

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

QString shownFileName(const QByteArray& name)
{
    const QString utf8 = QString::fromUtf8(name);
    // Decoding puts a replacement mark for bad bytes, so the same bytes come back only from valid
    // UTF-8.
    if (utf8.toUtf8() == name)
        return utf8;
    return cp932::isValid(name) ? cp932::decode(name) : utf8;
}

#ifdef Q_OS_UNIX

std::optional<DataLocation> dataLocationAt(const QByteArray& folder)
{
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return std::nullopt;
    const QString text = QString::fromUtf8(folder);
    if (text.toUtf8() == folder)
        return DataLocation{text, text};
    // Qt names files by text, in UTF-8, and cannot name this folder; a
    // descriptor of it can, and lives as long as the game.
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const QByteArray viaFd = "/proc/self/fd/" + QByteArray::number(fd);
    struct stat seen {};
    // Device and inode together show that the /proc path leads to this very folder. The descriptor
    // stays open here because the returned path goes through it.
    if (::stat(viaFd.constData(), &seen) == 0 && seen.st_dev == st.st_dev && seen.st_ino == st.st_ino)
        return DataLocation{QString::fromLatin1(viaFd), shownFileName(folder)};
    // Without /proc, the working folder names it.
    const bool entered = ::fchdir(fd) == 0;
    ::close(fd);
    if (!entered)
        return std::nullopt;
    return DataLocation{QStringLiteral("."), shownFileName(folder)};
}

std::optional<DataLocation> programDataLocation()
{
    QByteArray exe(4096, '\0');
    const ssize_t n = ::readlink("/proc/self/exe", exe.data(), exe.size());
    // readlink cuts a longer path silently, so a full buffer counts as failure.
    if (n <= 0 || n >= exe.size())
        return std::nullopt;
    exe.truncate(n);
    const qsizetype slash = exe.lastIndexOf('/');
    if (slash < 0)
        return std::nullopt;
    // For a program directly under the root, left(0) would be empty, so "/" is given instead.
    return dataLocationAt(slash == 0 ? QByteArray("/") : exe.left(slash));
}

#else

std::optional<DataLocation> dataLocationAt(const QByteArray& folder)
{
    const QString text = QString::fromUtf8(folder);  // main.cpp takes it wide
    if (!QFileInfo(text).isDir())
        return std::nullopt;
    return DataLocation{text, text};
}

std::optional<DataLocation> programDataLocation() { return std::nullopt; }

#endif

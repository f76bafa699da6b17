/*
 * Looks a path up as it stands first; only when that fails does it walk the path from the left,
 * one part at a time. Each part is looked up in the folder reached so far, so a corrected spelling
 * carries into the next lookup. The first part with no match ends the search.
 */
#include "core/FileNames.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace filenames {

namespace {

// The entry of `folder` that is `name` in another case.
std::optional<QString> otherCase(const QString& folder, const QString& name)
{
    const QStringList entries = QDir(folder.isEmpty() ? QStringLiteral(".") : folder)
                                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                   | QDir::NoDotAndDotDot,
                                               QDir::Name);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return std::nullopt;
}

QString joined(const QString& folder, const QString& name)
{
    // Without this, the first part of a relative path would gain a leading '/' and be sought at
    // the root.
    if (folder.isEmpty())
        return name;
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

std::optional<Found> find(const QString& path)
{
    if (path.isEmpty() || path.contains(QChar(0)))
        return std::nullopt;
    if (QFileInfo::exists(path))
        return Found{path, true};

    QStringList todo = path.split(QLatin1Char('/'));
    QString at = path.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < todo.size(); ++i) {
        const QString part = todo[i];
        if (part.isEmpty())
            continue;
        const QString exact = joined(at, part);
        // "." and ".." pass unchecked, as otherCase() leaves them out of its listing.
        if (part == QLatin1String(".") || part == QLatin1String("..") || QFileInfo::exists(exact)) {
            at = exact;
            continue;
        }
        if (part.contains(QLatin1Char('\\'))) {
            // Windows' own separator: the parts go in its place.
            const QStringList pieces = part.split(QLatin1Char('\\'));
            todo.erase(todo.begin() + i);
            for (qsizetype k = 0; k < pieces.size(); ++k)
                todo.insert(i + k, pieces[k]);
            // Cancels the loop's ++i, so the first piece is looked up next: "Img\1.gif" at index 0
            // becomes "Img" at 0 and "1.gif" at 1.
            --i;
            continue;
        }
        const auto other = otherCase(at, part);
        if (!other)
            return std::nullopt;
        at = joined(at, *other);
    }
    // Empty parts were skipped, so doubled or trailing slashes are gone from this path.
    return Found{at, false};
}

QString resolve(const QString& path)
{
    const auto found = find(path);
    return found ? found->path : path;
}

}  // namespace filenames

// The rules of script lines that need no window: which key a line starts
// with, the report tokens, the page-end decision and the name of a jump.
#pragma once

#include <QString>
#include <functional>
#include <vector>

namespace lines {

inline const QString kEnd = QStringLiteral("tugi");
inline const QString kJump = QStringLiteral(">ive");
inline const QString kJudge = QStringLiteral(">jdg");
inline const QString kRestart = QStringLiteral(">end");
inline const QString kGame = QStringLiteral(">game");
// The keys that make a line a directive (the end key included); a page
// ends before any of them.
inline const QString kDirectiveKeys[] = {kEnd, kJump, kJudge, kRestart};

inline const QString kPageEnd = QStringLiteral("▼");
inline const QString kMidPage = QStringLiteral("▽");

// True when the line's first characters are exactly `key` (case-sensitive,
// no blanks skipped); a shorter line never starts with it.
inline bool startsWithKey(const QString& line, const QString& key) { return line.startsWith(key); }

// What a line does, decided on the line after token substitution (the end
// line is tested before substitution, by the caller).
enum class Kind { Jump, Judge, Restart, Empty, Text };
Kind kindOf(const QString& substituted);

struct Substituted {
    QString text;
    std::vector<int> named;  // slots whose token occurred, in increasing order
};

// Replaces "rep0".."rep9" by the slots' texts (slot by slot, so a slot's
// token is looked for after the lower slots were replaced), then "repten"
// by the score text.
Substituted substituteTokens(const QString& line, const std::function<QString(int)>& slotText,
                             const QString& scoreText);

// Whether a text line shown with `lineCnt` lines before it on the page, and
// followed by the look-ahead line `next` (as read), ends its page.
bool endsPage(int lineCnt, const QString& next);

// The script named by a jump line: from its sixth character on.
inline QString jumpTarget(const QString& line) { return line.mid(5); }

// Whether a script name can be opened at all: it is used as it stands,
// leading wherever it leads, but a NUL would cut the path short.
inline bool openableName(const QString& name) { return !name.contains(QChar(0)); }

// Whether a script's path stays inside the script folder: the data checker
// warns of a name that leads out of it (or holds a NUL).
bool insideFolder(const QString& folder, const QString& path);

}  // namespace lines

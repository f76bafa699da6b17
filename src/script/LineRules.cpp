/*
 * Works on strings alone and keeps no state: the engine substitutes a line's tokens, classifies
 * the result, and then checks the raw next line for a page end.
 */
#include "script/LineRules.h"

#include <QDir>
#include <algorithm>
#include <iterator>

namespace lines {

Kind kindOf(const QString& s)
{
    if (startsWithKey(s, kJump))
        return Kind::Jump;
    if (startsWithKey(s, kJudge))
        return Kind::Judge;
    if (startsWithKey(s, kRestart))
        return Kind::Restart;
    if (s.isEmpty())
        return Kind::Empty;
    // A `>game` line lands here too, as does a `tugi` that only substitution produced.
    return Kind::Text;
}

Substituted substituteTokens(const QString& line, const std::function<QString(int)>& slotText,
                             const QString& scoreText)
{
    Substituted out{line, {}};
    for (int i = 0; i <= 9; ++i) {
        const QString token = QStringLiteral("rep") + QChar(u'0' + i);
        if (out.text.contains(token)) {
            out.named.push_back(i);
            out.text.replace(token, slotText(i));
        }
    }
    out.text.replace(QStringLiteral("repten"), scoreText);
    return out;
}

bool endsPage(int lineCnt, const QString& next)
{
    // The engine restarts its count at 1 after a page end, so the fourth line closes a page.
    if (lineCnt >= 4 || next.isEmpty() || next.startsWith(kGame))
        return true;
    return std::any_of(std::begin(kDirectiveKeys), std::end(kDirectiveKeys),
                       [&](const QString& key) { return startsWithKey(next, key); });
}

bool insideFolder(const QString& folder, const QString& path)
{
    if (path.contains(QChar(0)))
        return false;
    // The closing slash keeps `txt2/a` from passing as inside `txt`.
    const QString root = QDir::cleanPath(folder) + QLatin1Char('/');
    return QDir::cleanPath(path).startsWith(root);
}

}  // namespace lines

/*
 * Maps a way of leaving a script to the names that may start next.
 */
#include "script/Story.h"

#include "script/LineRules.h"

namespace story {

QStringList successors(Leave how, const QString& line, std::optional<short> score)
{
    switch (how) {
    case Leave::End:
        return {};
    case Leave::Jump:
        return {lines::jumpTarget(line)};
    case Leave::Judge:
        if (!score)
            return {kPassed, kFailed};
        // The mark itself passes: 50 gives `end0`, 49 gives `end1`.
        return {*score < kPassMark ? kFailed : kPassed};
    case Leave::Restart:
        return {kOpening};
    }
    return {};
}

}  // namespace story

#include "script/ScriptEngine.h"

#include "core/Timers.h"
#include "picture/Pictures.h"
#include "script/LineRules.h"
#include "script/Story.h"

#include <QDir>
#include <utility>

namespace {

// The path as the player reads it in a message, with the data folder under
// the name it has for the player. Only a name too long for a message box to
// show well is shortened, in the middle: its start and its file name stay. A
// box wraps a name of Japanese characters some sixty to a line, so a screen
// holds about two thousand, and laying out that many takes the box a
// noticeable moment; a thousand are shown whole.
QString shownPath(const GameState& s, const QString& path)
{
    constexpr qsizetype kKeep = 500;
    QString named = path;
    if (!s.AppPathShown.isEmpty() && path.startsWith(s.AppPath)) {
        QString folder = QDir::fromNativeSeparators(s.AppPathShown);
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        named = folder + path.mid(s.AppPath.size());
    }
    const QString native = QDir::toNativeSeparators(named);
    if (native.size() <= 2 * kKeep)
        return native;
    return native.left(kKeep) + QStringLiteral("…") + native.right(kKeep);
}

constexpr auto kSay = View::Timer::TimSay;

}  // namespace

void ScriptEngine::SaySet(const QString& text)
{
    s_.LblText = text;
    view_.showText(text);
}

void ScriptEngine::failStart(const QString& message)
{
    // Text-timer ticks still come while the box is up. A start that one of
    // them asks for (a stale look-ahead directive) belongs to that tick, not
    // to the chain this start is part of: it is made at once, inside the box,
    // before this start's return to the choice phase.
    const bool starting = std::exchange(starting_, false);
    auto pending = std::exchange(pending_, std::nullopt);
    view_.showMessage(message);
    starting_ = starting;
    pending_ = std::move(pending);
    TxtEnd();
}

void ScriptEngine::TxtOpen(const QString& name)
{
    // A start asked for while a start runs (a directive among the first lines
    // of the script being started) is made once that start has returned. The
    // calls it would have been nested in do nothing after it but enable the
    // text timer, which is done here at the end, so the effects come in the
    // same order; and a chain of starts of any length runs in this loop
    // instead of growing the stack, giving the window its turns.
    if (starting_) {
        pending_ = name;
        return;
    }
    starting_ = true;
    std::optional<QString> next = name;
    int starts = 0;
    bool chained = false;
    while (next) {
        if (starts > 0 && !turns_.pace())
            break;  // the program is ending
        // Every start after the first in this loop followed one that showed
        // no line.
        startScript(*next, ++starts > story::kMaxSilentStarts);
        next = std::exchange(pending_, std::nullopt);
        chained = chained || next.has_value();
    }
    starting_ = false;
    if (chained)
        setTimerEnabled(s_, view_, kSay, true);
}

void ScriptEngine::startScript(const QString& name, bool refuse)
{
    files_.close(s_.TxtNo);
    setTimerEnabled(s_, view_, View::Timer::TimMokero, false);
    pictures_.PicDraw(story::kTitlePicture);
    s_.PicComShown = false;
    view_.setPanelShown(View::Panel::PicCom, false);
    s_.PageStop = true;
    setTimerInterval(s_, view_, kSay, kNormalPaceMs);
    SaySet(QString());
    s_.LineCnt = 1;
    s_.TxtNo = files_.freeFile();

    // The name is used as it stands, "../" and all.
    const QString path = s_.TxtPath + name + QStringLiteral(".txt");
    const QString shown = shownPath(s_, path);
    if (refuse) {
        failStart(shown
                  + QStringLiteral(" not started: %1 scripts in a row started the next without showing a line")
                        .arg(story::kMaxSilentStarts));
        return;
    }
    if (!lines::openableName(name) || !files_.open(s_.TxtNo, path)) {
        failStart(shown + QStringLiteral(" not found"));
        return;
    }
    const auto first = files_.lineInput(s_.TxtNo);
    if (!first) {
        // An empty file stays open until the next script start closes it.
        failStart(shown + QStringLiteral(" not found"));
        return;
    }
    s_.NextLine = *first;
    LblClick();
}

void ScriptEngine::TxtEnd()
{
    s_.PicComShown = true;
    view_.setPanelShown(View::Panel::PicCom, true);
    host_.TimMokeroTimer();
    SaySet(QString());
    setTimerEnabled(s_, view_, kSay, false);
}

void ScriptEngine::TxtNext()
{
    // Empty lines go on with the next line in this loop, not by recursion, so
    // a long run of them cannot exhaust the stack; the window takes its turns
    // during a long run.
    for (;;) {
        const QString line = s_.NextLine;

        // Reading ahead fails when no script is open: the call then does nothing.
        const auto atEnd = files_.eof(s_.TxtNo);
        if (!atEnd)
            return;
        if (*atEnd) {
            s_.NextLine = lines::kEnd;
        } else {
            auto next = files_.lineInput(s_.TxtNo);
            if (!next)
                return;
            s_.NextLine = std::move(*next);
        }

        if (lines::startsWithKey(line, lines::kEnd)) {
            files_.close(s_.TxtNo);
            TxtEnd();
            return;
        }

        const auto sub = lines::substituteTokens(
            line, [this](int i) { return s_.LblRepText[i]; }, s_.LblSeikaiText);
        for (int slot : sub.named)
            pictures_.PicDraw(slot);
        const QString& text = sub.text;

        switch (lines::kindOf(text)) {
        case lines::Kind::Jump:
            files_.close(s_.TxtNo);
            TxtEnd();
            TxtOpen(story::successors(story::Leave::Jump, text).front());
            return;
        case lines::Kind::Judge:
            files_.close(s_.TxtNo);
            TxtOpen(story::successors(story::Leave::Judge, text, s_.Score).front());
            return;
        case lines::Kind::Restart:
            files_.close(s_.TxtNo);
            host_.FormActivate();
            return;
        case lines::Kind::Empty:
            SaySet(QString());
            s_.LineCnt = 0;
            if (!turns_.pace())
                return;  // the program is ending
            continue;
        case lines::Kind::Text:
            break;
        }

        QString base;
        if (s_.LineMark != lines::kPageEnd) {
            base = s_.LblText;
            if (!base.isEmpty() && s_.LineMark == lines::kMidPage)
                base.chop(1);
        }
        if (lines::endsPage(s_.LineCnt, s_.NextLine)) {
            s_.LineMark = lines::kPageEnd;
            if (s_.PageStop)
                setTimerEnabled(s_, view_, kSay, false);
            s_.LineCnt = 0;
        } else {
            s_.LineMark = s_.TimSay.interval != 0 ? QString() : lines::kMidPage;
        }
        ++s_.LineCnt;
        SaySet(base + QStringLiteral("\r\n") + text + s_.LineMark);
        return;
    }
}

void ScriptEngine::TimSayTimer()
{
    // A tick while the window takes a turn in the middle of long work is
    // missed, as it would be by a window that is busy.
    if (turns_.inTurn())
        return;
    if (s_.LineMark != lines::kPageEnd || !s_.PageStop)
        TxtNext();
}

void ScriptEngine::LblMouseDown(short button)
{
    if (choicePhase())
        return;
    if (button == mouse::Right) {
        s_.PageStop = false;
        setTimerInterval(s_, view_, kSay, kSkipPaceMs);
    } else {
        s_.PageStop = true;
        setTimerInterval(s_, view_, kSay, kNormalPaceMs);
    }
}

void ScriptEngine::LblClick()
{
    if (choicePhase())
        return;
    TxtNext();
    // A start the line asked for comes first (see TxtOpen), then this.
    if (pending_)
        return;
    // The timer is enabled after the line: a page end reached by this click
    // leaves it running, and its ticks then wait at the mark.
    setTimerEnabled(s_, view_, kSay, true);
}

// The script engine of the window: starting a script, the line interpreter
// with its directives and paging, and the pacing of lines by the text timer
// and the mouse on the text area.
#include "app/Fom.h"

#include "script/LineRules.h"

#include <QDir>

namespace {

constexpr int kNormalPaceMs = 100;
constexpr int kSkipPaceMs = 1;

// The path as the player reads it in a message. A hostile name of thousands
// of characters is shortened in the middle so the message box still fits.
QString shownPath(const QString& path)
{
    constexpr qsizetype kKeep = 120;
    const QString native = QDir::toNativeSeparators(path);
    if (native.size() <= 2 * kKeep)
        return native;
    return native.left(kKeep) + QStringLiteral("…") + native.right(kKeep);
}

}  // namespace

void Fom::SaySet(const QString& text) { Lbl->setText(text); }

void Fom::failStart(const QString& message)
{
    showMessage(message);
    TxtEnd();
}

void Fom::TxtOpen(const QString& name)
{
    ++scriptNesting_;
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{scriptNesting_};

    files_.close(TxtNo);
    TimMokero->setEnabled(false);
    PicDraw(QStringLiteral("ttl"));
    PicCom->hide();
    PageStop = true;
    TimSay->setInterval(kNormalPaceMs);
    SaySet(QString());
    LineCnt = 1;
    TxtNo = files_.freeFile();

    const QString path = TxtPath + name + QStringLiteral(".txt");
    const QString shown = shownPath(path);
    if (scriptNesting_ > kMaxScriptNesting) {
        failStart(shown
                  + QStringLiteral(" not started: more than %1 scripts started one another in a row")
                        .arg(kMaxScriptNesting));
        return;
    }
    if (!lines::insideFolder(TxtPath, path) || !files_.open(TxtNo, path)) {
        failStart(shown + QStringLiteral(" not found"));
        return;
    }
    const auto first = files_.lineInput(TxtNo);
    if (!first) {
        // An empty file stays open until the next script start closes it.
        failStart(shown + QStringLiteral(" not found"));
        return;
    }
    NextLine = *first;
    LblClick();
}

void Fom::TxtEnd()
{
    PicCom->show();
    TimMokeroTimer();
    SaySet(QString());
    TimSay->setEnabled(false);
}

void Fom::TxtNext()
{
    // Empty lines go on with the next line in this loop, not by recursion, so
    // a long run of them cannot exhaust the stack.
    for (;;) {
        const QString line = NextLine;

        // Reading ahead fails when no script is open: the call then does nothing.
        const auto atEnd = files_.eof(TxtNo);
        if (!atEnd)
            return;
        if (*atEnd) {
            NextLine = lines::kEnd;
        } else {
            auto next = files_.lineInput(TxtNo);
            if (!next)
                return;
            NextLine = std::move(*next);
        }

        if (lines::startsWithKey(line, lines::kEnd)) {
            files_.close(TxtNo);
            TxtEnd();
            return;
        }

        const auto sub = lines::substituteTokens(
            line, [this](int i) { return LblRep[i]->text(); }, LblSeikai[0]->text());
        for (int slot : sub.named)
            PicDraw(slot);
        const QString& s = sub.text;

        switch (lines::kindOf(s)) {
        case lines::Kind::Jump:
            files_.close(TxtNo);
            TxtEnd();
            TxtOpen(lines::jumpTarget(s));
            return;
        case lines::Kind::Judge:
            files_.close(TxtNo);
            TxtOpen(Score < 50 ? QStringLiteral("end1") : QStringLiteral("end0"));
            return;
        case lines::Kind::Restart:
            files_.close(TxtNo);
            FormActivate();
            return;
        case lines::Kind::Empty:
            SaySet(QString());
            LineCnt = 0;
            continue;
        case lines::Kind::Text:
            break;
        }

        QString base;
        if (LineMark != lines::kPageEnd) {
            base = Lbl->text();
            if (!base.isEmpty() && LineMark == lines::kMidPage)
                base.chop(1);
        }
        if (lines::endsPage(LineCnt, NextLine)) {
            LineMark = lines::kPageEnd;
            if (PageStop)
                TimSay->setEnabled(false);
            LineCnt = 0;
        } else {
            LineMark = TimSay->interval() != 0 ? QString() : lines::kMidPage;
        }
        ++LineCnt;
        SaySet(base + QStringLiteral("\r\n") + s + LineMark);
        return;
    }
}

void Fom::TimSayTimer()
{
    if (LineMark != lines::kPageEnd || !PageStop)
        TxtNext();
}

void Fom::LblMouseDown(short button)
{
    if (!PicCom->isHidden())
        return;
    if (button == ClickLabel::Right) {
        PageStop = false;
        TimSay->setInterval(kSkipPaceMs);
    } else {
        PageStop = true;
        TimSay->setInterval(kNormalPaceMs);
    }
}

void Fom::LblClick()
{
    if (!PicCom->isHidden())
        return;
    TxtNext();
    TimSay->setEnabled(true);
}

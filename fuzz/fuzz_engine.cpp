// The line interpreter over arbitrary script files, in a headless window,
// driven by what a player can do: clicks and presses on the text area, text
// timer ticks, answers, the report board's buttons and the submission.
//
// Input: records "@@NAME\n" followed by that file's bytes, up to the next
// "@@". NAME is one of the scripts below; the record "@@!" holds the player's
// actions, one character each (see act()). Unknown names are ignored.
//
// After every action the window must keep its rules: at most one script file
// open, LineCnt within 0..4, the score within -100..100 and shown as it is,
// and never more than one page in the text area (5 lines when an empty line
// restarted the count, each after its own CR LF).
#include "FuzzSupport.h"
#include "GameFixture.h"

#include <QByteArrayView>

namespace {

const char* const kNames[] = {"opn", "rep", "end0", "end1", "a", "b", "sub/c"};
constexpr int kMaxActions = 4000;
constexpr int kBurst = 50;

// A control the player can reach: it and every panel it lies on are shown.
bool reachable(const QWidget* w, const Fom& fom)
{
    for (; w && w != &fom; w = w->parentWidget())
        if (w->isHidden())
            return false;
    return true;
}

void checkRules(GameFixture& g)
{
    Fom& fom = g.fom();
    FUZZ_CHECK(fom.game().files().openCount() <= 1);
    FUZZ_CHECK(fom.state().LineCnt <= 4);
    FUZZ_CHECK(fom.state().Score >= -100 && fom.state().Score <= 100);
    FUZZ_CHECK(g.ui().LblSeikai[0]->text() == QString::number(fom.state().Score));
    FUZZ_CHECK(g.ui().LblSeikai[1]->text() == QString::number(fom.state().Score));
    FUZZ_CHECK(g.ui().Lbl->text().count(QStringLiteral("\r\n")) <= 5);
}

void tick(GameFixture& g)
{
    if (g.ui().TimSay->isTicking())
        g.game().TimSayTimer();
}

void act(GameFixture& g, char what)
{
    Fom& fom = g.fom();
    const Controls& c = g.ui();
    const bool boardShown = !c.PicRepBak->isHidden();
    switch (what) {
    case 'L': if (!boardShown) g.click(ClickLabel::Left); break;
    case 'R': if (!boardShown) g.click(ClickLabel::Right); break;
    case 'M': if (!boardShown) g.click(ClickLabel::Middle); break;
    case 'T': tick(g); break;
    case 't': for (int i = 0; i < kBurst; ++i) tick(g); break;
    case 'B': if (reachable(c.ComRepSee[0], fom)) fom.game().ComRepSeeClick(0); break;
    case 'b': if (reachable(c.ComRepSee[1], fom)) fom.game().ComRepSeeClick(1); break;
    case 'S': if (reachable(c.ComRep, fom)) fom.game().ComRepClick(); break;
    case 'm': fom.game().BgmTimTimer(); if (c.TimMokero->isTicking()) fom.game().TimMokeroTimer(); break;
    case 'Z': fom.FormResize(); break;
    default:
        if (what >= '0' && what <= '9' && reachable(c.Com[what - '0'], fom))
            fom.game().ComClick(what - '0');
        break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView in(data, qsizetype(size));
    GameFixture g;
    QByteArrayView actions;
    for (qsizetype at = in.indexOf("@@"); at >= 0;) {
        const qsizetype next = in.indexOf("@@", at + 2);
        const QByteArrayView record = in.sliced(at + 2, (next < 0 ? in.size() : next) - at - 2);
        at = next;
        const qsizetype nl = record.indexOf('\n');
        if (nl < 0)
            continue;
        const QByteArrayView name = record.first(nl);
        const QByteArrayView body = record.sliced(nl + 1);
        if (name == "!") {
            actions = body;
            continue;
        }
        for (const char* known : kNames) {
            if (name == known) {
                QDir(g.path()).mkpath(QStringLiteral("txt/sub"));
                g.raw(QStringLiteral("txt/%1.txt").arg(QLatin1String(known)), body.toByteArray());
            }
        }
    }

    Fom& fom = g.fom();
    fom.FormResize();
    fom.FormActivate();
    checkRules(g);
    int done = 0;
    for (char c : actions) {
        if (++done > kMaxActions)
            break;
        act(g, c);
        checkRules(g);
    }
    return 0;
}

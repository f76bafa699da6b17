// The line interpreter over arbitrary script files, on the game without its
// window, driven by what a player can do (tests/support/Player.h): clicks
// and presses on the text area, text timer ticks, answers, the report
// board's buttons and the submission.
//
// Input: records "@@NAME\n" followed by that file's bytes, up to the next
// "@@". NAME is one of the scripts below; the record "@@!" holds the player's
// actions, one character each. Unknown names are ignored.
//
// After every action the game must keep the rules of player::brokenRule.
#include "EngineFixture.h"
#include "FuzzSupport.h"
#include "Player.h"

#include <QByteArrayView>

namespace {

const char* const kNames[] = {"opn", "rep", "end0", "end1", "a", "b", "sub/c"};
constexpr int kMaxActions = 4000;

void checkRules(Game& game)
{
    if (const char* broken = player::brokenRule(game)) {
        std::fprintf(stderr, "rule broken: %s\n", broken);
        std::abort();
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
    EngineFixture g;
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

    Game& game = g.game();
    player::layOut(game);
    game.FormActivate();
    checkRules(game);
    int done = 0;
    for (char c : actions) {
        if (++done > kMaxActions)
            break;
        player::act(game, c);
        checkRules(game);
    }
    return 0;
}

// The game without its window: a player on a recording view who makes
// random moves (Player.h) through a data folder for a number of actions and
// checks the game's rules after every one; it links the game's core alone,
// as every front end but the window would.
//   headless_player DATA_FOLDER [ACTIONS [SEED]]
// It prints what it played; a broken rule, or a long play that never came
// to an answer, ends it with status 1.
#include "FakeView.h"
#include "Player.h"
#include "music/Mci.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: headless_player DATA_FOLDER [ACTIONS [SEED]]\n");
        return 2;
    }
    const int actions = args.size() > 2 ? args[2].toInt() : 20000;
    const quint32 seed = args.size() > 3 ? args[3].toUInt() : 1;

    FakeView view;
    Mci mci;
    Game game(view, seed, mci);
    game.FormLoad(QDir(args[1]).absolutePath());
    player::layOut(game);
    game.FormActivate();

    // Mostly clicks and ticks, as a player reads; the rest now and then.
    const QByteArray often = "LLLLTTTTt";
    const QByteArray all(player::kActions);
    QRandomGenerator moves(seed);
    int answers = 0;
    for (int n = 0; n < actions; ++n) {
        const QByteArray& from = moves.bounded(3) ? often : all;
        const char a = from[moves.bounded(int(from.size()))];
        answers += a >= '0' && a <= '9' && game.state.PicComShown;
        player::act(game, a);
        if (const char* broken = player::brokenRule(game)) {
            std::fprintf(stderr, "after %d actions (last '%c'): %s\n", n + 1, a, broken);
            return 1;
        }
    }
    std::printf("actions %d answers %d score %d messages %d\n", actions, answers, int(game.state.Score),
                int(view.messages.size()));
    if (answers == 0 && actions >= 1000) {
        std::fprintf(stderr, "the choice phase never came\n");
        return 1;
    }
    return 0;
}

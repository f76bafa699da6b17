// A player without the window: what a player can do, one character an
// action, on a game that draws into a recording view, and the rules the game
// must keep after every action. The engine's fuzz target and the headless
// player play by it, and both test fixtures click as it does.
//   L R M  a click on the text area with the left, right or middle button
//          (not while the board covers it)
//   T t    one tick of the text timer, or fifty, while it runs
//   B b S  レポート, 研究所, 提出, while the panel each lies on is shown
//   m      a tick of the music poll, and of the creature's timer if it runs
//   Z      a layout pass, which draws the thumbnails
//   0..9   the answer button of that mood, while the choice panel is shown
#pragma once

#include "game/Game.h"
#include "picture/Pictures.h"

namespace player {

inline constexpr char kActions[] = "LRMTtBbSmZ0123456789";

// The text area's text with CR LF written as "|", to keep expectations short.
inline QString oneLine(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("|")); }

// A click on the text area as the mouse gives it: press, then click (for
// the left and the right button only).
inline void click(Game& game, short button)
{
    game.LblMouseDown(button);
    if (button == mouse::Left || button == mouse::Right)
        game.LblClick();
}

inline void tick(Game& game)
{
    if (game.state.TimSay.ticking())
        game.TimSayTimer();
}

inline void layOut(Game& game)
{
    Pictures::layOutThumbnails([&](Pictures::Pass pass) {
        for (int n = 0; n < kMoods; ++n)
            if (!game.PicRepDraw(n, pass))
                return false;
        return true;
    });
}

inline void act(Game& game, char action)
{
    const GameState& s = game.state;
    switch (action) {
    case 'L': if (!s.PicRepBakShown) click(game, mouse::Left); break;
    case 'R': if (!s.PicRepBakShown) click(game, mouse::Right); break;
    case 'M': if (!s.PicRepBakShown) click(game, mouse::Middle); break;
    case 'T': tick(game); break;
    case 't': for (int i = 0; i < 50; ++i) tick(game); break;
    case 'B': if (s.PicComShown) game.ComRepSeeClick(0); break;
    case 'b': if (s.PicRepBakShown) game.ComRepSeeClick(1); break;
    case 'S': if (s.PicRepBakShown) game.ComRepClick(); break;
    case 'm':
        game.BgmTimTimer();
        if (s.TimMokero.ticking())
            game.TimMokeroTimer();
        break;
    case 'Z': layOut(game); break;
    default:
        if (action >= '0' && action <= '9' && s.PicComShown)
            game.ComClick(action - '0');
        break;
    }
}

// The first rule the game breaks now, or null: at most one script file
// open, LineCnt within 0..4, the score within -100..100 and shown as it
// is, and never more than one page in the text area (5 lines when an empty
// line restarted the count, each after its own CR LF).
inline const char* brokenRule(Game& game)
{
    const GameState& s = game.state;
    if (game.files().openCount() > 1)
        return "more than one script open";
    if (s.LineCnt > 4)
        return "LineCnt above 4";
    if (s.Score < -100 || s.Score > 100)
        return "score out of -100..100";
    if (s.LblSeikaiText != QString::number(s.Score))
        return "score shown is not the score";
    if (s.LblText.count(QStringLiteral("\r\n")) > 5)
        return "more than a page in the text area";
    return nullptr;
}

}  // namespace player

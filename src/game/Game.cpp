#include "game/Game.h"

#include "core/FileNames.h"
#include "core/Timers.h"
#include "game/Scoring.h"
#include "script/Story.h"

#include <QDir>
#include <utility>

namespace {

const QString kMoodHints[kMoods] = {
    QStringLiteral("なにもしなかったらこんなになりました"),
    QStringLiteral("たたいたらこんなになりました"),
    QStringLiteral("深夜です"),
    QStringLiteral("怒ったらこんなになりました"),
    QStringLiteral("私を狙っています。助けて！"),
    QStringLiteral("ほおっておいたらこんなになりました"),
    QStringLiteral("構って欲しそうです"),
    QStringLiteral("なんだか沈んでいるようです"),
    QStringLiteral("貴方を狙っています。逃げて！"),
    QStringLiteral("頬が赤いです。"),
};

constexpr int kStateTimerMs = 10000;

}  // namespace

Game::Game(View& view, std::uint32_t seed, Mci& mci, Turns* turns)
    : view_(view),
      ownTurns_(turns ? nullptr : std::make_unique<EventLoopTurns>()),
      turns_(turns ? *turns : *ownTurns_),
      rnd_(seed),
      bgm_(mci),
      pictures_(state, view, turns_),
      script_(state, view, pictures_, *this, turns_)
{
}

void Game::FormLoad(const QString& dataDir, Music music)
{
    GameState& s = state;
    s.AppPath = QDir::fromNativeSeparators(dataDir);
    if (!s.AppPath.endsWith(QLatin1Char('/')))
        s.AppPath += QLatin1Char('/');
    s.ImgPath = s.AppPath + QStringLiteral("img/");
    s.TxtPath = s.AppPath + QStringLiteral("txt/");
    s.TxtNo = files().freeFile();
    // Every script start draws it, the first new game's before the window's
    // first frame: decoded meanwhile, while the window is made and shown.
    pictures_.prefetch(story::kTitlePicture);

    if (music == Music::Now)
        startMusic();

    // The generator was seeded when the game was made (from the clock in
    // the program); everything below continues that one sequence.
    for (int n = 0; n < kMoods; ++n)
        s.MoodName[n] = story::kMoodNames[n];
    for (int n = 0; n < kMoods; ++n)
        s.MoodHint[n] = kMoodHints[n];
    for (int n = 0; n < kMoods; ++n)
        s.ComText[n] = s.MoodName[n];

    // Four passes of swaps over the buttons' captions.
    for (int pass = 0; pass < 4; ++pass) {
        for (int n = 0; n < kMoods; ++n) {
            const int k = rnd_.below(kMoods);
            std::swap(s.ComText[k], s.ComText[n]);
        }
    }
    for (int n = 0; n < kMoods; ++n)
        view_.showAnswerCaption(n, s.ComText[n]);
}

void Game::startMusic()
{
    // BGM.WAV in a folder written on Windows is the music too.
    bgm_.BgmOpen(filenames::resolve(state.AppPath + QStringLiteral("bgm.wav")));
    bgm_.BgmOn = true;
    bgm_.BgmPlay();
}

void Game::FormActivate()
{
    state.Score = 0;
    state.LblSeikaiText = QStringLiteral("0");
    view_.showScore(state.LblSeikaiText);
    for (int n = 0; n < kMoods; ++n) {
        state.LblRepText[n] = story::kEmptySlot;
        view_.showReportSlot(n, story::kEmptySlot);
    }
    const QString first = std::exchange(firstScript_, QString());
    TxtOpen(first.isEmpty() ? story::kOpening : first);
}

void Game::TimMokeroTimer()
{
    // The state timer's tick while the window takes a turn in the middle of
    // long work is missed (the game's own calls never come then).
    if (turns_.inTurn())
        return;
    state.StateNo = static_cast<short>(rnd_.below(kMoods));
    pictures_.PicDraw(state.StateNo);
    if (state.PicComShown) {
        state.LblText = state.MoodHint[state.StateNo];
        view_.showText(state.LblText);
    }
}

void Game::ComClick(int index)
{
    GameState& s = state;
    const int n = s.StateNo;
    const QString answer = s.ComText[index];
    s.Score = scoring::clamp(s.Score + scoring::change(answer, s.LblRepText[n], s.MoodName[n]));
    s.LblSeikaiText = QString::number(s.Score);
    view_.showScore(s.LblSeikaiText);
    s.LblRepText[n] = answer;
    view_.showReportSlot(n, answer);
    TimMokeroTimer();
    setTimerInterval(s, view_, View::Timer::TimMokero, kStateTimerMs);
}

void Game::ComRepSeeClick(int)
{
    state.PicRepBakShown = !state.PicRepBakShown;
    // The thumbnails are decoded before the board shows, not while it paints.
    if (state.PicRepBakShown)
        pictures_.decodeThumbnails();
    view_.setPanelShown(View::Panel::PicRepBak, state.PicRepBakShown);
}

void Game::ComRepClick()
{
    TxtOpen(story::kReview);
    // Hidden after the review has started: its first lines are read while
    // the board still covers the window.
    state.PicRepBakShown = false;
    view_.setPanelShown(View::Panel::PicRepBak, false);
}

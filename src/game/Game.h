// The game without its window: the state record, the script engine, the
// pictures and the music, start-up and a new game, the creature's states,
// the scoring of answers and the report board's buttons. The window (app/)
// forwards the toolkit's events here and shows what the view is told.
#pragma once

#include "core/GameState.h"
#include "core/Turns.h"
#include "core/View.h"
#include "game/Rnd.h"
#include "music/Bgm.h"
#include "picture/Pictures.h"
#include "script/ScriptEngine.h"

#include <cstdint>
#include <memory>

class Mci;

class Game final : private ScriptHost {
public:
    // `seed` seeds the one random sequence; `mci` is the command-string
    // audio layer the music is played through; long work gives the window
    // its turns through `turns`, or through the application's event loop.
    Game(View& view, std::uint32_t seed, Mci& mci, Turns* turns = nullptr);

    GameState state;

    // Start-up: the paths into `dataDir`, the music, the mood table and the
    // answer buttons' captions, dealt in random order. With Music::Later the
    // music's steps wait for startMusic(): opening the sound device costs
    // more than a frame, so the window runs them once it is on screen.
    enum class Music { Now, Later };
    void FormLoad(const QString& dataDir, Music music = Music::Now);
    // Start-up's music steps: open bgm.wav, music on, play.
    void startMusic();
    // A new game: score 0, an empty report, the opening script.
    void FormActivate() override;
    // The next new game begins with the script `name` instead of the
    // opening, once; for authors trying an ending (mokero --start).
    void startAt(const QString& name) { firstScript_ = name; }

    // ---- the script engine's procedures ----
    void TxtOpen(const QString& name) { script_.TxtOpen(name); }
    void TxtEnd() { script_.TxtEnd(); }
    void TxtNext() { script_.TxtNext(); }
    void TimSayTimer() { script_.TimSayTimer(); }
    void LblMouseDown(short button) { script_.LblMouseDown(button); }
    void LblClick() { script_.LblClick(); }

    // ---- the observation game ----
    void TimMokeroTimer() override;
    void ComClick(int index);
    void ComRepSeeClick(int index);
    void ComRepClick();

    // ---- pictures and music ----
    void PicDraw(const QString& name) { pictures_.PicDraw(name); }
    void PicDraw(int number) { pictures_.PicDraw(number); }
    bool PicRepDraw(int n) { return pictures_.PicRepDraw(n); }
    bool PicRepDraw(int n, Pictures::Pass pass) { return pictures_.PicRepDraw(n, pass); }
    // The ms the music poll may rest after this tick (see Bgm).
    int BgmTimTimer() { return bgm_.BgmTimTimer(); }

    Bgm& bgm() { return bgm_; }
    const Pictures& pictures() const { return pictures_; }
    FileTable& files() { return script_.files(); }
    Rnd& rnd() { return rnd_; }

private:
    View& view_;
    std::unique_ptr<Turns> ownTurns_;
    Turns& turns_;
    Rnd rnd_;
    Bgm bgm_;
    Pictures pictures_;
    ScriptEngine script_;
    QString firstScript_;
};

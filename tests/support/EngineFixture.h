// The game without a window, on a data folder of its own: the procedures
// are driven directly, as the toolkit's events would drive them, and what
// they show is read from the state record and a recording view.
#pragma once

#include "DataFolder.h"
#include "FakeView.h"
#include "Player.h"
#include "game/Game.h"
#include "music/Mci.h"

#include <memory>

class EngineFixture : public DataFolder {
public:
    explicit EngineFixture(std::uint32_t seed = 1234) : seed_(seed) {}

    // The game, made and started up on first use.
    Game& game()
    {
        if (!game_) {
            game_ = std::make_unique<Game>(view, seed_, mci_, turns);
            game_->FormLoad(path());
        }
        return *game_;
    }
    GameState& state() { return game().state; }

    void click(short button = mouse::Left) { player::click(game(), button); }

    // A tick of the text timer; false when the timer does not run.
    bool tick()
    {
        if (!state().TimSay.ticking())
            return false;
        game().TimSayTimer();
        return true;
    }

    QString shown() { return player::oneLine(state().LblText); }
    bool choicePhase() { return state().PicComShown; }
    const QStringList& messages() const { return view.messages; }

    FakeView view;
    // How long work gives the window its turns; set before the game is made
    // (none: the application's event loop).
    Turns* turns = nullptr;

private:
    std::uint32_t seed_;
    Mci mci_;
    std::unique_ptr<Game> game_;
};

// The order of the window's first moments: the first new game starts when
// the window is first shown or first activated, whichever comes first, and
// later activations (coming back from another program) start nothing; the
// music starts after the first frame, or a little after the window was
// shown when no frame comes (a window started minimised still plays).
#pragma once

#include <QObject>
#include <functional>

class StartUp : public QObject {
public:
    // The music starts at the latest this long after the window was shown.
    static constexpr int kMusicAtTheLatestMs = 250;

    // `activate` starts the first new game, `startMusic` the music; each is
    // called once at most.
    StartUp(std::function<void()> activate, std::function<void()> startMusic, QObject* parent);

    bool activated() const { return activated_; }

    // The window was shown.
    void shown();
    // The window was activated.
    void activate();
    // A frame of the window is being painted.
    void painting();

private:
    // The music, `ms` from now unless it has started by then.
    void startMusicSoon(int ms);

    std::function<void()> activate_;
    std::function<void()> startMusic_;
    bool activated_ = false;
    bool musicStarted_ = false;
};

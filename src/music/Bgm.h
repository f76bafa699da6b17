// The background music loop: open and start the music file, and restart it
// whenever the poll finds it stopped. Every action is one command text.
#pragma once

#include <QString>

class Mci;

class Bgm {
public:
    explicit Bgm(Mci& mci) : mci_(mci) {}

    bool BgmOn = false;
    // Closes whatever is open under the music's alias, then opens `path`.
    void BgmOpen(const QString& path);
    void BgmPlay();
    // One tick of the music poll: restarts the music once it has stopped.
    // Returns how many ms of the following ticks cannot find it stopped (the
    // play has that much left to go, or there is no music to play), so that
    // the poll may rest meanwhile; 0 when the next tick matters.
    int BgmTimTimer();

    // The poll ticks every ms from this long before a play's end: more than
    // an output buffer, and than the refill of a sound server's buffer after
    // the device was lost, either of which brings the end nearer.
    static constexpr int kQuietBeforeEndMs = 250;
    // The longest rest, so that a play that ends before its length (a file
    // damaged past its header) is restarted within half a second.
    static constexpr int kQuietAtMostMs = 500;
    // The poll rests this long after each restart, so that music of a few
    // milliseconds loops at most fifty times a second, a silence after each
    // play, instead of costing an idle game a restart on every tick.
    static constexpr int kShortestLoopMs = 20;
    // Silences the music or gives it back. Muted, it plays on unheard, so
    // the poll and the loop go on and it comes back where it would be.
    void BgmMute(bool muted);
    bool muted() const { return muted_; }

private:
    // A "status" reply as a number, or -1 when there is none.
    long long statusNumber(const char* command);
    int quietMs();

    Mci& mci_;
    bool muted_ = false;
    // Until the game opens its music, the status says nothing of what is to
    // come: the poll does not rest on it, or the first restart of a short
    // file would wait for the end of that rest.
    bool opened_ = false;
};

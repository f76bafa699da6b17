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
    void BgmTimTimer();
    // Silences the music or gives it back. Muted, it plays on unheard, so
    // the poll and the loop go on and it comes back where it would be.
    void BgmMute(bool muted);
    bool muted() const { return muted_; }

private:
    Mci& mci_;
    bool muted_ = false;
};
